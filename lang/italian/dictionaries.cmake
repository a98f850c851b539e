# The Italian word and stem dictionaries, packed at build time from their readable sources.
foreach(dict_pair "dictionary.txt;WordDictionary" "stems.txt;StemDictionary")
  list(GET dict_pair 0 dict_source)
  list(GET dict_pair 1 dict_name)
  set(dict_out ${CMAKE_CURRENT_BINARY_DIR}/${dict_name}_packed.cpp)
  add_custom_command(
    OUTPUT ${dict_out}
    COMMAND itdict_pack ${CMAKE_CURRENT_SOURCE_DIR}/${dict_source} ${dict_out} ${dict_name}
    DEPENDS itdict_pack ${CMAKE_CURRENT_SOURCE_DIR}/${dict_source}
    COMMENT "Packing the Italian ${dict_name}"
    VERBATIM)
  target_sources(vlmr_lang_it PRIVATE ${dict_out})
endforeach()
