# 64-bit ARM, little-endian, run under qemu-aarch64: cmake --toolchain cmake/cross/aarch64-linux-gnu.cmake
set(tembris_cross_triplet aarch64-linux-gnu)
set(tembris_cross_processor aarch64)
set(tembris_cross_multiarch aarch64-linux-gnu)
set(tembris_cross_emulator qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
