# The README's quick start, run as written against the programs of this build, and the
# command line's documents held to its help.
add_test(NAME readme_quick_start
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/quick_start_test.sh ${PROJECT_SOURCE_DIR}/README.md
                 $<TARGET_FILE_DIR:tembris>)

# docs/command-line.md's option tables against every command's help.
add_test(NAME command_line_option_tables
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/option_tables_test.sh
                 ${PROJECT_SOURCE_DIR}/docs/command-line.md $<TARGET_FILE:tembris>)
# keygen's help examples, typed in order: none of them is refused for a file an earlier one
# wrote.
add_test(NAME keygen_help_examples
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/help_examples_test.sh $<TARGET_FILE:tembris> keygen)
# The manual's examples, typed in order.
add_test(NAME manual_examples
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/manual_examples_test.sh
                 ${PROJECT_SOURCE_DIR}/man/tembris.1 $<TARGET_FILE:tembris>)
