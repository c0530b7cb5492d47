# The README's quick start, run as written against the programs of this build.
add_test(NAME readme_quick_start
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/quick_start_test.sh ${PROJECT_SOURCE_DIR}/README.md
                 $<TARGET_FILE_DIR:tembris>)
