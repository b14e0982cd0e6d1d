# Cross-build for s390x Linux, tested under qemu-user.
set(TEKLIND_CROSS_PROCESSOR s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
