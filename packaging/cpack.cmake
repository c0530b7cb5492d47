# `cpack --config build/CPackConfig.cmake` makes a Debian package of what the install rules
# put under /usr. Its library dependencies are read from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tembris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TEMBRIS developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "study program for a public-key block cipher built from matrices over GF(2)")
# CPack puts the summary above this text as the synopsis, indents the lines and marks the
# empty one.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "TEMBRIS derives a whole key set, exactly and deterministically, from a block
of 1 to 5 groups of 24 bits and a key phrase. The dialogue and the command
line save and load keys, encrypt and decrypt files and print the key matrices;
tembris-diag runs the diagnostic routines.

TEMBRIS is for study: it is not meant to protect real secrets.")
set(TEMBRIS_PACKAGE_MAINTAINER "TEMBRIS developers <tembris@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TEMBRIS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs complete their commands and options in bash once bash-completion is there.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
# Control files owned by root and readable by all, as dpkg-deb makes them.
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
# `make package_source` packs the source tree without the build folders and the history.
set(CPACK_SOURCE_GENERATOR TGZ)
set(CPACK_SOURCE_IGNORE_FILES "^${PROJECT_SOURCE_DIR}/[.]git" "^${PROJECT_SOURCE_DIR}/build"
    "^${PROJECT_SOURCE_DIR}/fuzz-out")
include(CPack)
