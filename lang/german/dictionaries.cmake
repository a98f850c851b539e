# The German word stage's dictionaries, packed at build time from their readable sources.
set(DE_DICT_EXCEPTIONS ${CMAKE_CURRENT_SOURCE_DIR}/exceptions.txt)
set(DE_DICT_COMPOUNDS ${CMAKE_CURRENT_SOURCE_DIR}/compounds.txt)
set(DE_DICT_MORPH
    ${CMAKE_CURRENT_SOURCE_DIR}/morph_onsets.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/morph_codas.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/morph_endings.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/morph_stems.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/morph_suffixes.txt)
set(DE_DICT_TABLES ${CMAKE_CURRENT_BINARY_DIR}/dictionary_tables.cpp)
add_custom_command(
  OUTPUT ${DE_DICT_TABLES}
  COMMAND dedict_pack ${DE_DICT_TABLES} ${DE_DICT_EXCEPTIONS} ${DE_DICT_COMPOUNDS} ${DE_DICT_MORPH}
  DEPENDS dedict_pack ${DE_DICT_EXCEPTIONS} ${DE_DICT_COMPOUNDS} ${DE_DICT_MORPH}
  COMMENT "Packing the German dictionaries"
  VERBATIM)
target_sources(vlmr_lang_de PRIVATE ${DE_DICT_TABLES})
target_include_directories(vlmr_lang_de PRIVATE ${CMAKE_SOURCE_DIR})
