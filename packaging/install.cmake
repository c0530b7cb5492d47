# What `cmake --install` puts under the prefix: the two programs, their manual pages, the
# bash completion and the documentation.
include(GNUInstallDirs)

install(TARGETS tembris tembris-diag RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${PROJECT_SOURCE_DIR}/man/tembris.1 ${PROJECT_SOURCE_DIR}/man/tembris-diag.1
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads a command's completion from the file of that command's name; the one
# script completes both programs.
set(tembris_completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tembris.bash DESTINATION ${tembris_completions}
        RENAME tembris)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tembris.bash DESTINATION ${tembris_completions}
        RENAME tembris-diag)

# CMAKE_INSTALL_DOCDIR is share/doc/tembris. The docs/ folder, when there is one, comes whole
# with whatever it holds at install time, beside the README so that its links still resolve.
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
