# The product as a user builds and installs it: the configure without the test libraries,
# the install tree and the programs run from it, the bash completion, and the manual pages
# when mandoc is there to check them.
# A cross build's configures take its toolchain file too.
add_test(NAME configure_test
         COMMAND ${CMAKE_COMMAND} -E env CXX=${CMAKE_CXX_COMPILER}
                 bash ${CMAKE_CURRENT_LIST_DIR}/configure_test.sh ${CMAKE_COMMAND} ${CMAKE_CTEST_COMMAND}
                 ${PROJECT_SOURCE_DIR} "${CMAKE_TOOLCHAIN_FILE}")
add_test(NAME install_test
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/install_test.sh ${CMAKE_COMMAND}
                 ${PROJECT_BINARY_DIR} ${PROJECT_VERSION} ${CMAKE_CURRENT_LIST_DIR}/../data/vectors)
# The README's install line after the quick start's build alone; a cross build's programs are
# not run from a prefix of this machine.
if(NOT CMAKE_CROSSCOMPILING)
  add_test(NAME quick_start_install_test
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/quick_start_install_test.sh ${CMAKE_COMMAND}
                   ${PROJECT_SOURCE_DIR} $<TARGET_FILE:tembris> $<TARGET_FILE:tembris-diag>
                   ${PROJECT_BINARY_DIR} ${PROJECT_VERSION})
endif()
add_test(NAME completion_test
         COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/completion_test.sh
                 ${PROJECT_SOURCE_DIR}/packaging/tembris.bash $<TARGET_FILE:tembris>)

# Each manual page's footer names the program and the release it describes.
add_test(NAME man_pages_name_the_release
         COMMAND bash -c "for page in \"$@\"; do grep -qx '.Os tembris ${PROJECT_VERSION}' \"$page\" || { echo \"$page: no .Os tembris ${PROJECT_VERSION}\"; exit 1; }; done"
                 man_pages ${PROJECT_SOURCE_DIR}/man/tembris.1 ${PROJECT_SOURCE_DIR}/man/tembris-diag.1)

find_program(TEMBRIS_MANDOC mandoc)
if(TEMBRIS_MANDOC)
  add_test(NAME man_pages_lint
           COMMAND ${TEMBRIS_MANDOC} -T lint -W warning ${PROJECT_SOURCE_DIR}/man/tembris.1
                   ${PROJECT_SOURCE_DIR}/man/tembris-diag.1)
  # mandoc prints a line for each warning; the page is clean only when it prints nothing.
  set_tests_properties(man_pages_lint PROPERTIES FAIL_REGULAR_EXPRESSION ".")
  add_test(NAME man_pages_width
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/man_width_test.sh ${TEMBRIS_MANDOC}
                   ${PROJECT_SOURCE_DIR}/man/tembris.1 ${PROJECT_SOURCE_DIR}/man/tembris-diag.1)
endif()

# The Debian package, built into a temporary folder and judged by lintian, when it is there;
# a package is made for the machine that builds it, so a cross build makes none.
find_program(TEMBRIS_LINTIAN lintian)
find_program(TEMBRIS_DPKG_DEB dpkg-deb)
if(TEMBRIS_LINTIAN AND TEMBRIS_DPKG_DEB AND NOT CMAKE_CROSSCOMPILING)
  add_test(NAME package_test
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/package_test.sh ${CMAKE_CPACK_COMMAND}
                   ${PROJECT_BINARY_DIR} ${TEMBRIS_LINTIAN})
endif()

# Both install the build, which compresses the manual pages and the changelog into the same
# folder of the build: one at a time.
if(TEST package_test)
  set_tests_properties(install_test package_test PROPERTIES RESOURCE_LOCK tembris_install_step)
endif()
