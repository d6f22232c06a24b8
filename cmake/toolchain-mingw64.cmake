# 64-bit Windows with Debian's MinGW-w64 (the posix thread model, which
# std::thread needs), a static C and C++ run-time, and Wine to run what is
# built (tests, test discovery).
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchain-mingw64.cmake \
#         -DVORLIX_WINDOWS_PREFIX=<prefix of scripts/windows/build-deps.sh> ...
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(triplet x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triplet}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triplet}-g++-posix)
set(CMAKE_RC_COMPILER ${triplet}-windres)

if(NOT VORLIX_WINDOWS_PREFIX AND DEFINED ENV{VORLIX_WINDOWS_PREFIX})
  set(VORLIX_WINDOWS_PREFIX $ENV{VORLIX_WINDOWS_PREFIX})
endif()
# try_compile projects read this file again and need the prefix too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VORLIX_WINDOWS_PREFIX)
set(ENV{VORLIX_WINDOWS_PREFIX} "${VORLIX_WINDOWS_PREFIX}")

set(CMAKE_FIND_ROOT_PATH /usr/${triplet} ${VORLIX_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The prefix is to this build what /usr is to a Debian one: header-only
# libraries (Asio) are found there without being looked up.
set(CMAKE_C_STANDARD_INCLUDE_DIRECTORIES ${VORLIX_WINDOWS_PREFIX}/include)
set(CMAKE_CXX_STANDARD_INCLUDE_DIRECTORIES ${VORLIX_WINDOWS_PREFIX}/include)

# pkg-config sees only the Windows prefix, never the host's .pc files.
set(ENV{PKG_CONFIG_LIBDIR} "${VORLIX_WINDOWS_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# No libgcc, libstdc++ or winpthread DLL beside the programs.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

find_program(VORLIX_WINE NAMES wine wine64)
if(VORLIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${VORLIX_WINE})
endif()
