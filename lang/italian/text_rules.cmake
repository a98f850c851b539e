# The Italian stage-1 program, assembled at build time from its readable source.
set(IT_TEXT_RULES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/text_rules.it)
set(IT_TEXT_RULES_CODE ${CMAKE_CURRENT_BINARY_DIR}/text_rules_code.cpp)
set(IT_TEXT_RULES_LISTING ${CMAKE_CURRENT_BINARY_DIR}/text_rules.lst)
add_custom_command(
  OUTPUT ${IT_TEXT_RULES_CODE} ${IT_TEXT_RULES_LISTING}
  COMMAND textrule_asm ${IT_TEXT_RULES_SOURCE} ${IT_TEXT_RULES_CODE} it kTextRule ${IT_TEXT_RULES_LISTING}
  DEPENDS textrule_asm ${IT_TEXT_RULES_SOURCE}
  COMMENT "Assembling the Italian stage-1 program"
  VERBATIM)
target_sources(vlmr_lang_it PRIVATE ${IT_TEXT_RULES_CODE})
