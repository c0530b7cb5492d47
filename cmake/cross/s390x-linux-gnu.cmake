# IBM Z, 64-bit and big-endian, run under qemu-s390x: cmake --toolchain cmake/cross/s390x-linux-gnu.cmake
set(tembris_cross_triplet s390x-linux-gnu)
set(tembris_cross_processor s390x)
set(tembris_cross_multiarch s390x-linux-gnu)
set(tembris_cross_emulator qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
