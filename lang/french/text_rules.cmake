# The French stage-1 program, assembled at build time from its readable source.
set(FR_TEXT_RULES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/text_rules.fr)
set(FR_TEXT_RULES_CODE ${CMAKE_CURRENT_BINARY_DIR}/text_rules_code.cpp)
set(FR_TEXT_RULES_LISTING ${CMAKE_CURRENT_BINARY_DIR}/text_rules.lst)
add_custom_command(
  OUTPUT ${FR_TEXT_RULES_CODE} ${FR_TEXT_RULES_LISTING}
  COMMAND textrule_asm ${FR_TEXT_RULES_SOURCE} ${FR_TEXT_RULES_CODE} fr kTextRule ${FR_TEXT_RULES_LISTING}
  DEPENDS textrule_asm ${FR_TEXT_RULES_SOURCE}
  COMMENT "Assembling the French stage-1 program"
  VERBATIM)
target_sources(vlmr_lang_fr PRIVATE ${FR_TEXT_RULES_CODE})
