# What `cmake --install` puts under the prefix: the two programs, their manual pages, the
# bash completion and the documentation, laid out as a Debian package wants them.
include(GNUInstallDirs)
# The command-line package's files; the Python module's rules name their own component.
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME tembris)

install(TARGETS tembris tembris-diag RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# Manual pages and the changelog are installed compressed, with no name or time stamp in the
# gzip header (gzip -n), so the same sources always give the same package. They are made when
# installing, so that building only the programs is enough to install.
set(tembris_compressed ${PROJECT_BINARY_DIR}/compressed)
set(tembris_to_compress ${PROJECT_SOURCE_DIR}/man/tembris.1 ${PROJECT_SOURCE_DIR}/man/tembris-diag.1
    ${PROJECT_SOURCE_DIR}/packaging/changelog)
install(CODE "
  file(MAKE_DIRECTORY \"${tembris_compressed}\")
  foreach(source IN ITEMS ${tembris_to_compress})
    get_filename_component(name \"\${source}\" NAME)
    execute_process(COMMAND gzip -9 -n -c \"\${source}\"
                    OUTPUT_FILE \"${tembris_compressed}/\${name}.gz\" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR \"gzip could not compress \${source}\")
    endif()
  endforeach()")
install(FILES ${tembris_compressed}/tembris.1.gz ${tembris_compressed}/tembris-diag.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# bash-completion loads a command's completion from the file of that command's name; the one
# script completes both programs.
set(tembris_completions ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tembris.bash DESTINATION ${tembris_completions}
        RENAME tembris)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/tembris.bash DESTINATION ${tembris_completions}
        RENAME tembris-diag)

# CMAKE_INSTALL_DOCDIR is share/doc/tembris: the copyright, the changelog, the README and the
# docs/ folder, whole with whatever it holds at install time, beside the README so that its
# links still resolve.
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${tembris_compressed}/changelog.gz
        ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs DESTINATION ${CMAKE_INSTALL_DOCDIR} OPTIONAL)
