# 32-bit x86: cmake --toolchain cmake/cross/i686-linux-gnu.cmake. An x86-64 host runs its
# programs itself; -Dtembris_cross_native=OFF runs them under qemu-i386 instead.
set(tembris_cross_triplet i686-linux-gnu)
set(tembris_cross_processor i686)
set(tembris_cross_multiarch i386-linux-gnu)
set(tembris_cross_emulator qemu-i386)
if(NOT DEFINED tembris_cross_native)
  set(tembris_cross_native ON)
endif()
include(${CMAKE_CURRENT_LIST_DIR}/debian-cross.cmake)
