# The German stage-1 program, assembled at build time from its readable source.
set(DE_TEXT_RULES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/text_rules.de)
set(DE_TEXT_RULES_CODE ${CMAKE_CURRENT_BINARY_DIR}/text_rules_code.cpp)
set(DE_TEXT_RULES_LISTING ${CMAKE_CURRENT_BINARY_DIR}/text_rules.lst)
add_custom_command(
  OUTPUT ${DE_TEXT_RULES_CODE} ${DE_TEXT_RULES_LISTING}
  COMMAND textrule_asm ${DE_TEXT_RULES_SOURCE} ${DE_TEXT_RULES_CODE} de kTextRule ${DE_TEXT_RULES_LISTING}
  DEPENDS textrule_asm ${DE_TEXT_RULES_SOURCE}
  COMMENT "Assembling the German stage-1 program"
  VERBATIM)
target_sources(vlmr_lang_de PRIVATE ${DE_TEXT_RULES_CODE})
