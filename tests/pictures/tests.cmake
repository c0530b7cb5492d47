# Pictures of the key set and of a worked block: the SVG form, the trace, the page.
add_library(picture_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/picture_reading.cpp)
target_include_directories(picture_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(picture_test_support PUBLIC tembris_bitmatrix tembris_test_support GTest::gtest)

foreach(topic matrix_svg worked_block report_page lesson_steps)
  add_tembris_test(${topic}_test ${CMAKE_CURRENT_LIST_DIR}/${topic}_test.cpp
    tembris_pictures picture_test_support cipher_test_fixtures)
endforeach()

# The page in headless Chromium; the screenshot is decoded with libpng.
find_package(PNG REQUIRED)
add_tembris_test(browser_test ${CMAKE_CURRENT_LIST_DIR}/browser_test.cpp PNG::PNG
  tembris_test_browser)
target_compile_definitions(browser_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>")
add_dependencies(browser_test tembris)

# The pictures through the built program: show --format svg and report.
add_tembris_test(command_line_pictures_test
  ${CMAKE_CURRENT_LIST_DIR}/command_line_pictures_test.cpp
  tembris_pictures picture_test_support cipher_test_fixtures tembris_random)
target_compile_definitions(command_line_pictures_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>")
add_dependencies(command_line_pictures_test tembris)

# docs/pictures are remade by docs/make_pictures.sh and must not have drifted.
add_tembris_test(docs_pictures_test ${CMAKE_CURRENT_LIST_DIR}/docs_pictures_test.cpp)
target_compile_definitions(docs_pictures_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>"
                           TEMBRIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(docs_pictures_test tembris)

# docs/attack_pictures are remade by docs/make_attack_pictures.sh from a public key alone.
add_tembris_test(attack_docs_test ${CMAKE_CURRENT_LIST_DIR}/attack_docs_test.cpp)
target_compile_definitions(attack_docs_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>"
                           TEMBRIS_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
add_dependencies(attack_docs_test tembris)

# The attack's section and page, from the public key alone and in the report.
add_tembris_test(attack_section_test ${CMAKE_CURRENT_LIST_DIR}/attack_section_test.cpp
  tembris_pictures picture_test_support cipher_test_fixtures tembris_test_key_sets)
