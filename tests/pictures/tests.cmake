# Pictures of the key set and of a worked block: the SVG form, the trace, the page.
add_library(picture_test_support STATIC ${CMAKE_CURRENT_LIST_DIR}/picture_reading.cpp)
target_include_directories(picture_test_support PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(picture_test_support PUBLIC tembris_bitmatrix GTest::gtest)

foreach(topic matrix_svg worked_block report_page)
  add_tembris_test(${topic}_test ${CMAKE_CURRENT_LIST_DIR}/${topic}_test.cpp
    tembris_pictures picture_test_support cipher_test_fixtures)
endforeach()

# Writes a report page without the command line, for the browser test.
add_executable(make_report ${CMAKE_CURRENT_LIST_DIR}/make_report.cpp)
target_link_libraries(make_report PRIVATE tembris_pictures tembris_random tembris_process_end)

# The page in headless Chromium; the screenshot is decoded with zlib.
find_package(ZLIB REQUIRED)
add_tembris_test(browser_test ${CMAKE_CURRENT_LIST_DIR}/browser_test.cpp ZLIB::ZLIB)
target_compile_definitions(browser_test PRIVATE TEMBRIS_MAKE_REPORT="$<TARGET_FILE:make_report>")
add_dependencies(browser_test make_report)
