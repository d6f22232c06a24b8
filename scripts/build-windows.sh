#!/usr/bin/env bash
# Builds the Windows programs on this Debian machine:
#
#   scripts/build-windows.sh [DIR]        (DIR defaults to build-windows)
#
# 1. installs the packages it needs (scripts/install-deps.sh);
# 2. cross-builds Tcl, Tk, libintl and GoogleTest for 64-bit Windows from
#    Debian's source packages, cached outside the tree
#    (scripts/windows/build-deps.sh; VORLIX_WINDOWS_DEPS picks the cache);
# 3. builds the box simulator and the Wine test drivers for this machine
#    into DIR/native, then cross-builds vorlix.exe, vorlix_gui.exe and their
#    tests into DIR with cmake/toolchain-mingw64.cmake;
# 4. makes the ZIP and the installer (scripts/windows/package.sh DIR).
#
# Then `ctest --test-dir DIR -L windows` runs the tests under Wine, and
# `WINEPREFIX=DIR/wine/prefix tests/windows/wine.sh stop` stops its wine server.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-windows}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
jobs=$(nproc)
start=$SECONDS

scripts/install-deps.sh

prefix=$(scripts/windows/build-deps.sh | tail -1)
deps_done=$SECONDS

# Native: the simulator that the Windows programs are tested against, and
# the programs that drive vorlix.exe under Wine (they only need to know
# where the Windows build is).
cmake -S . -B "$dir/native" -G Ninja \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVORLIX_BUILD_GUI=OFF -DVORLIX_BUILD_PYTHON=OFF \
    -DVORLIX_WINDOWS_BUILD_DIR="$dir"
cmake --build "$dir/native" -j "$jobs" --target vorlix_wine_drivers

# -O2 as in the Linux builds: GCC 12's -O3 warns falsely (-Wrestrict) about
# std::string concatenations.
cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw64.cmake" \
    -DVORLIX_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG" \
    -DVORLIX_BUILD_PYTHON=OFF \
    -DVORLIX_WINE_NATIVE_DIR="$dir/native" \
    -DVORLIX_NATIVE_SIMULATOR="$dir/native/simulator/vorlix-sim"
cmake --build "$dir" -j "$jobs"

if [ -f scripts/windows/package.sh ]; then
    bash scripts/windows/package.sh "$dir"
fi

echo "build-windows: dependencies $((deps_done - start)) s, programs, tests and packages $((SECONDS - deps_done)) s" >&2
