# The French normaliser's dictionary and rule programs, generated at build time from their
# readable sources.
set(FR_NORMDICT_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/norm_dictionary.txt)
set(FR_NORMDICT_PACKED ${CMAKE_CURRENT_BINARY_DIR}/norm_dictionary_packed.cpp)
add_custom_command(
  OUTPUT ${FR_NORMDICT_PACKED}
  COMMAND normdict_pack ${FR_NORMDICT_SOURCE} ${FR_NORMDICT_PACKED} fr kFrenchNormLexicon
  DEPENDS normdict_pack ${FR_NORMDICT_SOURCE}
  COMMENT "Packing the French normaliser dictionary"
  VERBATIM)

set(FR_NORMRULES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/norm_programs.fr)
set(FR_NORMRULES_ASSEMBLED ${CMAKE_CURRENT_BINARY_DIR}/norm_programs_assembled.cpp)
set(FR_NORMRULES_LISTING ${CMAKE_CURRENT_BINARY_DIR}/norm_programs.lst)
add_custom_command(
  OUTPUT ${FR_NORMRULES_ASSEMBLED} ${FR_NORMRULES_LISTING}
  COMMAND normrule_asm ${FR_NORMRULES_SOURCE} ${FR_NORMRULES_ASSEMBLED} fr kFrenchNormPrograms
          ${FR_NORMRULES_LISTING}
  DEPENDS normrule_asm ${FR_NORMRULES_SOURCE}
  COMMENT "Assembling the French normaliser rule programs"
  VERBATIM)

target_sources(vlmr_lang_fr PRIVATE ${FR_NORMDICT_PACKED} ${FR_NORMRULES_ASSEMBLED})
