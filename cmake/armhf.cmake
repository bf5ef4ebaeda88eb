# Cross build for the board: 32-bit ARM, hard float (arm-linux-gnueabihf).
#   scripts/build build-armhf -DCMAKE_TOOLCHAIN_FILE=cmake/armhf.cmake -DMNG_BENCH=OFF
# Compiler: Debian's g++-arm-linux-gnueabihf. Libraries: Debian's armhf
# packages installed beside the host's through multiarch (libjansson-dev:armhf,
# libmxml-dev:armhf, libgtest-dev:armhf, libgmock-dev:armhf), found under
# /usr/lib/arm-linux-gnueabihf. The programs link dynamically against glibc,
# libstdc++, libgcc_s, libjansson.so.4 and libmxml.so.1; under emulation they
# load Debian's armhf copies of them (scripts/armhf-run).
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR arm)
set(CMAKE_LIBRARY_ARCHITECTURE arm-linux-gnueabihf)

set(CMAKE_C_COMPILER arm-linux-gnueabihf-gcc)
set(CMAKE_CXX_COMPILER arm-linux-gnueabihf-g++)

# pkg-config must see only the armhf .pc files, never the host's.
set(ENV{PKG_CONFIG_LIBDIR} "/usr/lib/arm-linux-gnueabihf/pkgconfig:/usr/share/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# Test programs (and the test discovery at build time) run under qemu-user.
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../scripts/armhf-run)
