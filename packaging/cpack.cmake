# `cpack --config build/CPackConfig.cmake` makes a Debian package of what the install rules
# put under /usr (two when the Python module is built). Its library dependencies are read from
# the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tembris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TEMBRIS developers")
set(tembris_package_summary
    "study program for a public-key block cipher built from matrices over GF(2)")
# CPack indents the lines below the synopsis and marks the empty one.
set(tembris_package_description
    "TEMBRIS derives a whole key set, exactly and deterministically, from a block
of 1 to 5 groups of 24 bits and a key phrase. The dialogue and the command
line save and load keys, encrypt and decrypt files and print the key matrices;
tembris-diag runs the diagnostic routines.

TEMBRIS is for study: it is not meant to protect real secrets.")
if(TARGET tembris_python)
  math(EXPR tembris_next_python_minor "${Python3_VERSION_MINOR} + 1")
  # Two packages, so that the command line's does not pull Python in: tembris, and
  # python3-tembris with the module. Each description's first line is its synopsis.
  set(CPACK_DEB_COMPONENT_INSTALL ON)
  set(CPACK_COMPONENTS_ALL tembris python)
  set(CPACK_DEBIAN_TEMBRIS_PACKAGE_NAME tembris)
  set(CPACK_DEBIAN_TEMBRIS_DESCRIPTION "${tembris_package_summary}\n${tembris_package_description}")
  set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-tembris)
  set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
  set(CPACK_DEBIAN_PYTHON_DESCRIPTION
      "Python module for the TEMBRIS study cipher over GF(2)
The module tembris makes TEMBRIS key sets from a group count and a key
phrase or from key files, hands out their matrices as numpy arrays, encrypts
and decrypts bytes as the tembris command does, traces one block step by step
and runs the attack that decrypts with the public key alone.

TEMBRIS is for study: it is not meant to protect real secrets.")
  # dpkg-shlibdeps sees the C++ libraries the module links, not the interpreter that loads
  # it or numpy, which it calls through the interpreter. numpy's part is what Debian's
  # dh_numpy3 writes for a module on numpy's C interface, from the versions file numpy
  # installs: the oldest numpy of its interface, and its binary interface as a package.
  set(tembris_numpy_depends python3-numpy)
  if(EXISTS /usr/share/numpy3/versions)
    file(STRINGS /usr/share/numpy3/versions tembris_numpy_abi REGEX "^abi ")
    file(STRINGS /usr/share/numpy3/versions tembris_numpy_oldest REGEX "^api-min-version ")
    string(REPLACE "abi " "" tembris_numpy_abi "${tembris_numpy_abi}")
    string(REPLACE "api-min-version " "" tembris_numpy_oldest "${tembris_numpy_oldest}")
    set(tembris_numpy_depends
        "python3-numpy (>= ${tembris_numpy_oldest}), python3-numpy-abi${tembris_numpy_abi}")
  endif()
  set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
      "python3 (>= ${Python3_VERSION_MAJOR}.${Python3_VERSION_MINOR}~), python3 (<< ${Python3_VERSION_MAJOR}.${tembris_next_python_minor}), ${tembris_numpy_depends}")
else()
  # CPack puts the summary above this text as the synopsis.
  set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${tembris_package_summary})
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION ${tembris_package_description})
endif()
set(TEMBRIS_PACKAGE_MAINTAINER "TEMBRIS developers <tembris@example.org>"
    CACHE STRING "Maintainer field of the Debian package")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${TEMBRIS_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs complete their commands and options in bash once bash-completion is there.
if(TARGET tembris_python)
  set(CPACK_DEBIAN_TEMBRIS_PACKAGE_RECOMMENDS bash-completion)
else()
  set(CPACK_DEBIAN_PACKAGE_RECOMMENDS bash-completion)
endif()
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
