# A build for another machine with Debian's cross compiler, its programs linked statically
# against that machine's Debian libraries, unpacked by .ci/cross-sysroot into
# build-cross/sysroot/ARCH (no package of another machine is installed on the host). The
# toolchain file of each machine sets the four names below and includes this one.
#   tembris_cross_triplet   the compiler's prefix (aarch64-linux-gnu)
#   tembris_cross_processor CMAKE_SYSTEM_PROCESSOR (aarch64)
#   tembris_cross_multiarch Debian's library folder (aarch64-linux-gnu)
#   tembris_cross_emulator  the qemu-user program that runs the programs (qemu-aarch64)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${tembris_cross_processor})
set(CMAKE_CXX_COMPILER ${tembris_cross_triplet}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${tembris_cross_multiarch})

cmake_path(ABSOLUTE_PATH CMAKE_CURRENT_LIST_DIR NORMALIZE OUTPUT_VARIABLE tembris_cross_here)
cmake_path(GET tembris_cross_here PARENT_PATH tembris_cross_source)
cmake_path(GET tembris_cross_source PARENT_PATH tembris_cross_source)
set(tembris_cross_sysroot ${tembris_cross_source}/build-cross/sysroot/${tembris_cross_multiarch})
if(NOT EXISTS ${tembris_cross_sysroot}/usr/include/zlib.h)
  message(FATAL_ERROR "no libraries for ${tembris_cross_multiarch} in ${tembris_cross_sysroot}:"
                      " run .ci/cross-sysroot first")
endif()

# Libraries, headers and package files only from the sysroot; the compiler finds its own C
# and C++ libraries, and the host's programs (bash, chromium, mandoc) run as they are.
set(CMAKE_FIND_ROOT_PATH ${tembris_cross_sysroot})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static programs run under qemu-user, or natively, with no library path of their own.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

# The test programs and tembris_cli_tests' children run through the emulator unless the host
# runs the machine's code itself (i686 on x86-64).
find_program(tembris_cross_emulator_path ${tembris_cross_emulator})
if(tembris_cross_emulator_path AND NOT tembris_cross_native)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${tembris_cross_emulator_path})
endif()
