# The Italian normaliser's dictionary and rule programs, generated at build time from their
# readable sources. The lookup folding is the French one.
set(IT_NORMDICT_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/norm_dictionary.txt)
set(IT_NORMDICT_PACKED ${CMAKE_CURRENT_BINARY_DIR}/norm_dictionary_packed.cpp)
add_custom_command(
  OUTPUT ${IT_NORMDICT_PACKED}
  COMMAND normdict_pack ${IT_NORMDICT_SOURCE} ${IT_NORMDICT_PACKED} it kItalianNormLexicon
  DEPENDS normdict_pack ${IT_NORMDICT_SOURCE}
  COMMENT "Packing the Italian normaliser dictionary"
  VERBATIM)

set(IT_NORMRULES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/norm_programs.it)
set(IT_NORMRULES_ASSEMBLED ${CMAKE_CURRENT_BINARY_DIR}/norm_programs_assembled.cpp)
set(IT_NORMRULES_LISTING ${CMAKE_CURRENT_BINARY_DIR}/norm_programs.lst)
add_custom_command(
  OUTPUT ${IT_NORMRULES_ASSEMBLED} ${IT_NORMRULES_LISTING}
  COMMAND normrule_asm ${IT_NORMRULES_SOURCE} ${IT_NORMRULES_ASSEMBLED} it kItalianNormPrograms
          ${IT_NORMRULES_LISTING}
  DEPENDS normrule_asm ${IT_NORMRULES_SOURCE}
  COMMENT "Assembling the Italian normaliser rule programs"
  VERBATIM)

target_sources(vlmr_lang_it PRIVATE ${IT_NORMDICT_PACKED} ${IT_NORMRULES_ASSEMBLED})
target_link_libraries(vlmr_lang_it PUBLIC vlmr_lang_fr)
