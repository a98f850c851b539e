# The German normaliser's dictionary and rule programs, generated at build time from their
# readable sources. The dictionary fold is the French one.
set(DE_NORMDICT_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/norm_dictionary.txt)
set(DE_NORMDICT_PACKED ${CMAKE_CURRENT_BINARY_DIR}/norm_dictionary_packed.cpp)
add_custom_command(
  OUTPUT ${DE_NORMDICT_PACKED}
  COMMAND normdict_pack ${DE_NORMDICT_SOURCE} ${DE_NORMDICT_PACKED} de kGermanNormLexicon
  DEPENDS normdict_pack ${DE_NORMDICT_SOURCE}
  COMMENT "Packing the German normaliser dictionary"
  VERBATIM)

set(DE_NORMRULES_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/norm_programs.de)
set(DE_NORMRULES_ASSEMBLED ${CMAKE_CURRENT_BINARY_DIR}/norm_programs_assembled.cpp)
set(DE_NORMRULES_LISTING ${CMAKE_CURRENT_BINARY_DIR}/norm_programs.lst)
add_custom_command(
  OUTPUT ${DE_NORMRULES_ASSEMBLED} ${DE_NORMRULES_LISTING}
  COMMAND normrule_asm ${DE_NORMRULES_SOURCE} ${DE_NORMRULES_ASSEMBLED} de kGermanNormPrograms
          ${DE_NORMRULES_LISTING}
  DEPENDS normrule_asm ${DE_NORMRULES_SOURCE}
  COMMENT "Assembling the German normaliser rule programs"
  VERBATIM)

target_sources(vlmr_lang_de PRIVATE ${DE_NORMDICT_PACKED} ${DE_NORMRULES_ASSEMBLED})
