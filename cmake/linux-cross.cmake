# Cross-build for Linux on another processor with Debian's cross compiler;
# the tests run under qemu-user with the target's libraries from
# /usr/<triplet>. Included by a toolchain file that sets TEKLIND_CROSS_PROCESSOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${TEKLIND_CROSS_PROCESSOR})
set(_triplet ${TEKLIND_CROSS_PROCESSOR}-linux-gnu)

set(CMAKE_C_COMPILER ${_triplet}-gcc)
set(CMAKE_CXX_COMPILER ${_triplet}-g++)

set(CMAKE_FIND_ROOT_PATH /usr/${_triplet})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config must describe the target's libraries, never this machine's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/${_triplet}/pkgconfig:/usr/${_triplet}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${TEKLIND_CROSS_PROCESSOR} -L /usr/${_triplet})
