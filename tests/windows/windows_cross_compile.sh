#!/bin/bash
# Compiles every source file of the link library, the window and the daemon for a
# 64-bit Windows target (errors and warnings; nothing is linked), so
# that the Windows branches keep compiling on a Linux machine.
#
#   windows_cross_compile.sh SOURCE_DIR SCRATCH_DIR INCLUDE_DIR TCL_INCLUDE_DIR [STAND_IN_DIR]
#
# INCLUDE_DIR holds asio.hpp, asio/, CLI/, libserialport.h and X11/; only
# those are shown to the cross compiler, never the whole host include
# directory. Exits 77 (skipped) when the cross compiler is missing.
set -u

source_dir=$1
scratch_dir=$2
include_dir=$3
tcl_include_dir=$4
stand_in_dir=${5:-$source_dir/tests/windows/include}
compiler=${VORLIX_MINGW_CXX:-x86_64-w64-mingw32-g++-posix}

if ! command -v "$compiler" >/dev/null 2>&1; then
    echo "SKIPPED: $compiler not found (Debian package g++-mingw-w64-x86-64-posix)"
    exit 77
fi

headers=$scratch_dir/include
rm -rf "$headers"
mkdir -p "$headers/X11" || exit 1
link() {
    if [ ! -e "$1" ]; then
        echo "missing header: $1" >&2
        exit 1
    fi
    ln -s "$1" "$2"
}
link "$include_dir/asio.hpp" "$headers/asio.hpp"
link "$include_dir/asio" "$headers/asio"
link "$include_dir/CLI" "$headers/CLI"
link "$include_dir/libserialport.h" "$headers/libserialport.h"
# tk.h wants Xlib.h; a Windows Tk brings its own copy of these four.
for x11 in X.h Xlib.h Xfuncproto.h Xosdefs.h; do
    link "$include_dir/X11/$x11" "$headers/X11/$x11"
done
for tcl in "$tcl_include_dir"/*.h; do
    link "$tcl" "$headers/$(basename "$tcl")"
done

# The daemon's main names the version; the header is made by CMake.
mkdir -p "$scratch_dir/generated/vorlix" || exit 1
sed 's/@PROJECT_VERSION@/0.0/' "$source_dir/vorlix/version.hpp.in" >"$scratch_dir/generated/vorlix/version.hpp" || exit 1

# Compiled to an object that is thrown away, not just parsed: some warnings
# (an unused function, for one) only come when code is generated.
flags=(-std=c++20 -c -Wall -Wextra -Wpedantic -Werror
       -D_WIN32_WINNT=0x0A00 -DASIO_STANDALONE -DASIO_NO_DEPRECATED
       -I"$source_dir/vorlix/include" -I"$source_dir/vorlix/setup/include" -I"$source_dir/vorlix/vocabulary/include"
       -I"$source_dir/vorlix/text/include" -I"$source_dir/vorlix/library/include" -I"$source_dir/vorlix/rules/include"
       -I"$source_dir/vorlix/tool/include" -I"$source_dir/vorlix/audit/include"
       -I"$source_dir/vorlix_gui" -I"$source_dir/vorlixd" -I"$scratch_dir/generated"
       -isystem "$headers" -isystem "$stand_in_dir")

files=("$source_dir"/vorlix/src/*.cpp
       "$source_dir"/vorlix/text/src/*.cpp
       "$source_dir"/vorlix/src/windows/*.cpp
       "$source_dir"/vorlix/setup/src/atomic_file.cpp
       "$source_dir"/vorlix/setup/src/windows/*.cpp
       "$source_dir"/vorlix/audit/src/*.cpp
       "$source_dir"/vorlix/audit/src/windows/*.cpp
       "$source_dir"/vorlix_gui/environment/*/*.cpp
       "$source_dir"/vorlix_gui/tk/*.cpp
       "$source_dir"/vorlix_gui/controller/*.cpp
       "$source_dir"/vorlix_gui/app/*.cpp
       "$source_dir"/vorlixd/*.cpp)

output=$scratch_dir/output
rm -rf "$output"
mkdir -p "$output" || exit 1
jobs_at_once=$(nproc 2>/dev/null || echo 2)
for index in "${!files[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs_at_once" ]; do
        wait -n
    done
    {
        "$compiler" "${flags[@]}" -o "$output/$index.o" "${files[$index]}" >"$output/$index.log" 2>&1
        echo $? >"$output/$index.rc"
    } &
done
wait

failed=0
for index in "${!files[@]}"; do
    name=${files[$index]#"$source_dir"/}
    if [ "$(cat "$output/$index.rc")" = 0 ]; then
        echo "ok      $name"
    else
        echo "FAILED  $name"
        cat "$output/$index.log"
        failed=$((failed + 1))
    fi
done
rm -rf "$output"

echo "$((${#files[@]} - failed)) passed, $failed failed"
[ "$failed" -eq 0 ]
