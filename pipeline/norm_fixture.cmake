# A small normaliser dictionary for the pipeline tests, packed at build time from its readable
# source. It is linked into the test binary only.
if(TARGET normdict_pack)
  set(NORM_FIXTURE_SOURCE ${CMAKE_SOURCE_DIR}/tests/pipeline/data/norm_fixture.txt)
  set(NORM_FIXTURE_PACKED ${CMAKE_CURRENT_BINARY_DIR}/norm_fixture_packed.cpp)
  add_custom_command(
    OUTPUT ${NORM_FIXTURE_PACKED}
    COMMAND normdict_pack ${NORM_FIXTURE_SOURCE} ${NORM_FIXTURE_PACKED} vlmr::test kFixtureLexicon
    DEPENDS normdict_pack ${NORM_FIXTURE_SOURCE}
    COMMENT "Packing the test normaliser dictionary"
    VERBATIM)
  add_library(vlmr_norm_fixture STATIC ${NORM_FIXTURE_PACKED})
  target_link_libraries(vlmr_norm_fixture PUBLIC vlmr_core)

  # The test binary is defined later, under tests/: link the fixture once everything is read.
  function(vlmr_link_norm_fixture)
    if(TARGET pipeline_tests)
      target_link_libraries(pipeline_tests PRIVATE vlmr_norm_fixture)
    endif()
  endfunction()
  cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL vlmr_link_norm_fixture)
endif()
