# The browser page: its CRC-32 against zlib's, the committed page against the sources,
# and the page itself in headless Chromium against the command line.
find_package(ZLIB REQUIRED)
add_tembris_test(page_crc32_test ${CMAKE_CURRENT_LIST_DIR}/page_crc32_test.cpp ZLIB::ZLIB)
target_sources(page_crc32_test PRIVATE ${PROJECT_SOURCE_DIR}/web/crc32.cpp)
target_include_directories(page_crc32_test PRIVATE ${PROJECT_SOURCE_DIR})

# docs/tembris.html must have been made from the sources as they are now.
add_test(NAME page_is_current
  COMMAND ${CMAKE_COMMAND} -DSOURCE_ROOT=${PROJECT_SOURCE_DIR}
          -DPAGE=${PROJECT_SOURCE_DIR}/docs/tembris.html -P ${PROJECT_SOURCE_DIR}/web/check_page.cmake)

add_tembris_test(page_browser_test ${CMAKE_CURRENT_LIST_DIR}/page_browser_test.cpp
  picture_test_support cipher_test_fixtures tembris_test_bad_framed_files
  tembris_test_bad_key_files tembris_test_browser)
target_compile_definitions(page_browser_test PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>"
                           TEMBRIS_PAGE="${PROJECT_SOURCE_DIR}/docs/tembris.html")
add_dependencies(page_browser_test tembris)

# The page's framed files, compiled for this machine.
add_tembris_test(page_files_test ${CMAKE_CURRENT_LIST_DIR}/page_files_test.cpp
  tembris_test_bad_framed_files tembris_keystore tembris_blockio tembris_cryptanalysis)
target_sources(page_files_test PRIVATE ${PROJECT_SOURCE_DIR}/web/framed_files.cpp
               ${PROJECT_SOURCE_DIR}/web/crc32.cpp)

# The page and the report pages as a user meets them: windows of a phone's and a desktop's
# width, clicks, chosen files, downloads, a cancelled job, and a quiet console.
add_library(tembris_test_page_steps STATIC ${CMAKE_CURRENT_LIST_DIR}/browser_session.cpp
            ${CMAKE_CURRENT_LIST_DIR}/page_steps.cpp)
target_include_directories(tembris_test_page_steps PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(tembris_test_page_steps PUBLIC tembris_test_browser tembris_test_support
                      GTest::gtest)
target_compile_definitions(tembris_test_page_steps PRIVATE TEMBRIS_BIN="$<TARGET_FILE:tembris>"
                           TEMBRIS_PAGE="${PROJECT_SOURCE_DIR}/docs/tembris.html")
add_dependencies(tembris_test_page_steps tembris)
add_tembris_test(page_in_browser_test ${CMAKE_CURRENT_LIST_DIR}/page_in_browser_test.cpp
  tembris_test_page_steps)
# The big file's test runs the command line on it too: under the sanitizers, whose program
# is many times slower and holds nothing of the page, a smaller file shows the same path.
if(TEMBRIS_SANITIZE)
  target_compile_definitions(page_in_browser_test PRIVATE TEMBRIS_BIG_FILE_MIB=32)
else()
  target_compile_definitions(page_in_browser_test PRIVATE TEMBRIS_BIG_FILE_MIB=256)
endif()

# The page as everyone reaches it: landmarks, boxes that scroll, the focus ring, axe-core's
# rules (from the root's node_modules, installed by npm ci), the first paint, no JavaScript.
add_tembris_test(page_reach_test ${CMAKE_CURRENT_LIST_DIR}/page_reach_test.cpp
  tembris_test_page_steps)
target_compile_definitions(page_reach_test PRIVATE TEMBRIS_SOURCE_ROOT="${PROJECT_SOURCE_DIR}")

# The lesson's steppers in the page, held against the records of the native build.
add_tembris_test(page_lesson_test ${CMAKE_CURRENT_LIST_DIR}/page_lesson_test.cpp
  tembris_test_page_steps tembris_pictures tembris_cryptanalysis tembris_cipher)
target_include_directories(page_lesson_test PRIVATE ${PROJECT_SOURCE_DIR})

# The page's jobs: side by side, results held before they are said done, memory given back.
add_tembris_test(page_jobs_test ${CMAKE_CURRENT_LIST_DIR}/page_jobs_test.cpp
  tembris_test_page_steps)

# The page in Firefox ESR over WebDriver BiDi (puppeteer-core, from npm ci): skipped when
# either is missing.
find_program(TEMBRIS_NODE NAMES node nodejs)
if(TEMBRIS_NODE)
  add_test(NAME page_in_firefox
    COMMAND ${TEMBRIS_NODE} ${CMAKE_CURRENT_LIST_DIR}/page_in_firefox.mjs
            ${PROJECT_SOURCE_DIR}/docs/tembris.html $<TARGET_FILE:tembris>
            ${PROJECT_SOURCE_DIR}/tests/data/vectors)
  set_tests_properties(page_in_firefox PROPERTIES SKIP_RETURN_CODE 77)
endif()
