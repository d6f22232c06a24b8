#!/usr/bin/env bash
# Builds the Windows programs on this Debian machine:
#
#   scripts/build-windows.sh [DIR]        (DIR defaults to build-windows)
#
# 1. installs the packages it needs (scripts/install-deps.sh);
# 2. cross-builds Tcl, Tk, libintl and GoogleTest for 64-bit Windows from
#    Debian's source packages, cached outside the tree
#    (scripts/windows/build-deps.sh; VORLIX_WINDOWS_DEPS picks the cache);
# 3. cross-builds vorlix.exe, vorlix_gui.exe and their tests into DIR with
#    cmake/toolchain-mingw64.cmake, and the native box simulator and the
#    Wine test drivers into DIR/native;
# 4. makes the ZIP and the installer (scripts/windows/package.sh DIR).
#
# Then `ctest --test-dir DIR -L windows` runs the tests under Wine.
set -euo pipefail
cd "$(dirname "$0")/.."

dir=${1:-build-windows}
jobs=$(nproc)
start=$SECONDS

scripts/install-deps.sh

prefix=$(scripts/windows/build-deps.sh | tail -1)
deps_done=$SECONDS

cmake -S . -B "$dir" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchain-mingw64.cmake" \
    -DVORLIX_WINDOWS_PREFIX="$prefix" \
    -DCMAKE_BUILD_TYPE=Release \
    -DVORLIX_BUILD_PYTHON=OFF
cmake --build "$dir" -j "$jobs"

if [ -f scripts/windows/package.sh ]; then
    bash scripts/windows/package.sh "$dir"
fi

echo "build-windows: dependencies $((deps_done - start)) s, programs and tests $((SECONDS - deps_done)) s" >&2
