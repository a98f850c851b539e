# The French exception dictionary, packed at build time from its readable sources. The packer
# merges them in this order; a word may be given in only one of them.
set(FR_EXDICT_SOURCES
    ${CMAKE_CURRENT_SOURCE_DIR}/exceptions.txt
    ${CMAKE_CURRENT_SOURCE_DIR}/exceptions_more.txt)
set(FR_EXDICT_PACKED ${CMAKE_CURRENT_BINARY_DIR}/exceptions_packed.cpp)
set(FR_EXDICT_LIST ${CMAKE_CURRENT_BINARY_DIR}/exceptions_list.cpp)
add_custom_command(
  OUTPUT ${FR_EXDICT_PACKED} ${FR_EXDICT_LIST}
  COMMAND exdict_pack ${FR_EXDICT_SOURCES} ${FR_EXDICT_PACKED} ${FR_EXDICT_LIST}
  DEPENDS exdict_pack ${FR_EXDICT_SOURCES}
  COMMENT "Packing the French exception dictionary"
  VERBATIM)
target_sources(vlmr_lang_fr PRIVATE ${FR_EXDICT_PACKED} ${FR_EXDICT_LIST})
