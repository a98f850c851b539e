# The French exception dictionary, packed at build time from its readable source.
set(FR_EXDICT_SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/exceptions.txt)
set(FR_EXDICT_PACKED ${CMAKE_CURRENT_BINARY_DIR}/exceptions_packed.cpp)
set(FR_EXDICT_LIST ${CMAKE_CURRENT_BINARY_DIR}/exceptions_list.cpp)
add_custom_command(
  OUTPUT ${FR_EXDICT_PACKED} ${FR_EXDICT_LIST}
  COMMAND exdict_pack ${FR_EXDICT_SOURCE} ${FR_EXDICT_PACKED} ${FR_EXDICT_LIST}
  DEPENDS exdict_pack ${FR_EXDICT_SOURCE}
  COMMENT "Packing the French exception dictionary"
  VERBATIM)
target_sources(vlmr_lang_fr PRIVATE ${FR_EXDICT_PACKED} ${FR_EXDICT_LIST})
