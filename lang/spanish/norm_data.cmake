# The Spanish normaliser's dictionary and rule programs, generated at build time from their
# readable sources. The count reading and the tokeniser's classes are the Italian ones, the
# program selection the German one.
set(ES_NORMDICT_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/norm_dictionary.txt)
set(ES_NORMDICT_PACKED ${CMAKE_CURRENT_BINARY_DIR}/norm_dictionary_packed.cpp)
add_custom_command(
  OUTPUT ${ES_NORMDICT_PACKED}
  COMMAND normdict_pack ${ES_NORMDICT_SOURCE} ${ES_NORMDICT_PACKED} es kSpanishNormLexicon
  DEPENDS normdict_pack ${ES_NORMDICT_SOURCE}
  COMMENT "Packing the Spanish normaliser dictionary"
  VERBATIM)

set(ES_NORMRULES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/norm_programs.es)
set(ES_NORMRULES_ASSEMBLED ${CMAKE_CURRENT_BINARY_DIR}/norm_programs_assembled.cpp)
set(ES_NORMRULES_LISTING ${CMAKE_CURRENT_BINARY_DIR}/norm_programs.lst)
add_custom_command(
  OUTPUT ${ES_NORMRULES_ASSEMBLED} ${ES_NORMRULES_LISTING}
  COMMAND normrule_asm ${ES_NORMRULES_SOURCE} ${ES_NORMRULES_ASSEMBLED} es kSpanishNormPrograms
          ${ES_NORMRULES_LISTING}
  DEPENDS normrule_asm ${ES_NORMRULES_SOURCE}
  COMMENT "Assembling the Spanish normaliser rule programs"
  VERBATIM)

target_sources(vlmr_lang_es PRIVATE ${ES_NORMDICT_PACKED} ${ES_NORMRULES_ASSEMBLED})
target_link_libraries(vlmr_lang_es PUBLIC vlmr_lang_it)
