# The layers include only downward; the check is itself checked on a broken copy.
add_test(NAME layering_test COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_layers.sh
         ${PROJECT_SOURCE_DIR})
add_test(NAME layering_check_refuses_an_upward_include
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/layering_selftest.sh ${PROJECT_SOURCE_DIR})
