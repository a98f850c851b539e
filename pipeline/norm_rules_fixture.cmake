# Rule programs for the rule-engine tests, assembled at build time from their readable source and
# linked into the test binary only. The tests also run the assembler on malformed sources.
if(TARGET normrule_asm)
  set(NORM_RULES_FIXTURE_SOURCE ${CMAKE_SOURCE_DIR}/tests/pipeline/data/rules/fixture.nrs)
  set(NORM_RULES_FIXTURE_CODE ${CMAKE_CURRENT_BINARY_DIR}/norm_rules_fixture.cpp)
  set(NORM_RULES_FIXTURE_LISTING ${CMAKE_CURRENT_BINARY_DIR}/norm_rules_fixture.lst)
  add_custom_command(
    OUTPUT ${NORM_RULES_FIXTURE_CODE} ${NORM_RULES_FIXTURE_LISTING}
    COMMAND normrule_asm ${NORM_RULES_FIXTURE_SOURCE} ${NORM_RULES_FIXTURE_CODE} vlmr::test kFixturePrograms
            ${NORM_RULES_FIXTURE_LISTING}
    DEPENDS normrule_asm ${NORM_RULES_FIXTURE_SOURCE}
    COMMENT "Assembling the test rule programs"
    VERBATIM)
  add_library(vlmr_norm_rules_fixture STATIC ${NORM_RULES_FIXTURE_CODE})
  target_link_libraries(vlmr_norm_rules_fixture PUBLIC vlmr_core)

  # The test binary is defined later, under tests/: link the fixture once everything is read.
  function(vlmr_link_norm_rules_fixture)
    if(TARGET pipeline_tests)
      target_link_libraries(pipeline_tests PRIVATE vlmr_norm_rules_fixture)
      target_compile_definitions(pipeline_tests PRIVATE VLMR_NORMRULE_ASM="$<TARGET_FILE:normrule_asm>")
      add_dependencies(pipeline_tests normrule_asm)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vlmr_link_norm_rules_fixture)
endif()
