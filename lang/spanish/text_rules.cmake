# The Spanish stage-1 program, assembled at build time from its readable source.
set(ES_TEXT_RULES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/text_rules.es)
set(ES_TEXT_RULES_CODE ${CMAKE_CURRENT_BINARY_DIR}/text_rules_code.cpp)
set(ES_TEXT_RULES_LISTING ${CMAKE_CURRENT_BINARY_DIR}/text_rules.lst)
add_custom_command(
  OUTPUT ${ES_TEXT_RULES_CODE} ${ES_TEXT_RULES_LISTING}
  COMMAND textrule_asm ${ES_TEXT_RULES_SOURCE} ${ES_TEXT_RULES_CODE} es kTextRule ${ES_TEXT_RULES_LISTING}
  DEPENDS textrule_asm ${ES_TEXT_RULES_SOURCE}
  COMMENT "Assembling the Spanish stage-1 program"
  VERBATIM)
target_sources(vlmr_lang_es PRIVATE ${ES_TEXT_RULES_CODE})
