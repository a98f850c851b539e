# The consonant-vowel transition table, generated at build time from its readable model.
set(ES_CV_MODEL ${CMAKE_CURRENT_SOURCE_DIR}/cv_model.txt)
set(ES_CV_TABLE ${CMAKE_CURRENT_BINARY_DIR}/cv_table_data.cpp)
add_custom_command(
  OUTPUT ${ES_CV_TABLE}
  COMMAND cvtable_gen ${ES_CV_MODEL} ${ES_CV_TABLE}
  DEPENDS cvtable_gen ${ES_CV_MODEL}
  COMMENT "Generating the Spanish consonant-vowel transition table"
  VERBATIM)
target_sources(vlmr_lang_es PRIVATE ${ES_CV_TABLE})
target_include_directories(vlmr_lang_es PRIVATE ${CMAKE_SOURCE_DIR})
# The transitions are drawn into the frame-track back end's rings.
target_link_libraries(vlmr_lang_es PUBLIC vlmr_tracks)

# A dump of any row, unpacked: cvtable_dump VOWEL ROW (or VOWEL PREVIOUS NEXT).
add_executable(cvtable_dump ${CMAKE_SOURCE_DIR}/tools/cvtable_gen/cvtable_dump.cpp)
target_link_libraries(cvtable_dump PRIVATE vlmr_lang_es)
