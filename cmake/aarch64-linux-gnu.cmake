# Cross-build for aarch64 Linux, tested under qemu-user.
set(TEKLIND_CROSS_PROCESSOR aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
