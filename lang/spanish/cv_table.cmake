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
add_test(NAME cvtable_dump_prints_a_row COMMAND cvtable_dump A 179)
set_tests_properties(cvtable_dump_prints_a_row PROPERTIES PASS_REGULAR_EXPRESSION
  "\\| P A S \\(row 179\\) \\| 17, 37, 20, 8 \\| 133, 69, 153, 200 \\| 139, 119, 160, 202 \\| 12, 10, 17, 8, 7, 8, 8, 5, 14 \\| 0 \\|\n  F1 shape 17: keys 153, 177, 191, 182 at 16, 32, 56, 77 %")
add_test(NAME cvtable_dump_prints_a_pair_with_its_alternative COMMAND cvtable_dump I S N)
set_tests_properties(cvtable_dump_prints_a_pair_with_its_alternative PROPERTIES PASS_REGULAR_EXPRESSION
  "\\| S I N \\(row 214\\) \\|.*\\| 92 \\(T after the next consonant: row 509\\) \\|")
