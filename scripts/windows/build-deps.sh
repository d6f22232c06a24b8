#!/usr/bin/env bash
# Cross-builds what the Windows programs link against, from Debian's own
# source packages, into a prefix cached outside the work tree:
#
#   Tcl and Tk (tcl86.dll, tk86.dll, lib/tcl8.6, lib/tk8.6), zlib1.dll,
#   gettext-runtime's libintl (static), GoogleTest and GoogleMock (static),
#   and copies of Debian's header-only Asio and CLI11.
#
#   build-deps.sh            prints the prefix on its last line
#
# The prefix is named after the Debian versions of the sources, the compiler
# and this script, so a second run with nothing changed only prints it.
# VORLIX_WINDOWS_DEPS chooses the cache directory.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
host=x86_64-w64-mingw32
cache=${VORLIX_WINDOWS_DEPS:-/var/cache/vorlix/windows-deps}
jobs=$(nproc)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
log() { echo "build-deps: $*" >&2; }

candidate() {
    apt-cache policy "$1" | sed -n 's/^ *Candidate: *//p'
}

# Source versions carry no binary rebuild suffix.
source_version() { local v; v=$(candidate "$1"); echo "${v%+b[0-9]*}"; }

tcl_version=$(source_version tcl8.6)
tk_version=$(source_version tk8.6)
gettext_version=$(source_version gettext)
gtest_version=$(dpkg-query -W -f='${Version}' googletest)
compiler_version=$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix)
zlib_version=$(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)
headers_version=$(dpkg-query -W -f='${Version} ' libasio-dev libcli11-dev libtomlplusplus-dev)
for v in tcl_version tk_version gettext_version; do
    if [ -z "${!v}" ] || [ "${!v}" = "(none)" ]; then
        echo "build-deps: no Debian version known for ${v%_version} (run apt-get update)" >&2
        exit 1
    fi
done
recipe=$(printf '%s\n' "$compiler_version" "$zlib_version" "$gtest_version" "$headers_version" | cat - "$0" | sha256sum | cut -c1-12)
key="tcl${tcl_version}-tk${tk_version}-gettext${gettext_version}-${recipe}"
key=${key//[^A-Za-z0-9.+-]/_}
prefix=$cache/$key

if [ -f "$prefix/.complete" ]; then
    log "cached: $prefix"
    echo "$prefix"
    exit 0
fi

as_root mkdir -p "$cache"
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    echo "$prefix"
    exit 0
fi

work=$(mktemp -d "$cache/.work.XXXXXX")
trap 'rm -rf "$work"' EXIT
stage=$work/prefix
mkdir -p "$stage"

# --- the Debian sources -----------------------------------------------------
# A private apt state with deb-src entries made from the machine's own deb
# entries for this release; the system's apt configuration stays untouched.
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
apt_dir=$cache/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/sources.list.d"
: >"$apt_dir/sources.list"
rm -f "$apt_dir/sources.list.d/"*
release_suite() {
    local suite
    for suite in "$@"; do
        case $suite in "$codename" | "$codename"-*) ;; *) return 1 ;; esac
    done
}
if [ -f /etc/apt/sources.list ]; then
    while read -r type rest; do
        [ "$type" = deb ] || continue
        # deb [options] URI SUITE COMPONENTS...
        words=($rest)
        i=0
        if [[ ${words[0]} == \[* ]]; then
            while [[ ${words[$i]} != *\] ]]; do i=$((i + 1)); done
            i=$((i + 1))
        fi
        release_suite "${words[$((i + 1))]}" || continue
        echo "deb-src $rest" >>"$apt_dir/sources.list"
    done </etc/apt/sources.list
fi
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    # One deb822 stanza per paragraph; keep the release's "deb" stanzas.
    awk -v codename="$codename" '
        function flush() {
            if (n && types ~ /(^| )deb( |$)/ && suites_ok) {
                print "Types: deb-src"
                for (j = 1; j <= n; j++) if (lines[j] !~ /^Types:/) print lines[j]
                print ""
            }
            n = 0; types = ""; suites_ok = 0
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        {
            lines[++n] = $0
            if ($1 == "Types:") { types = substr($0, 7) }
            if ($1 == "Suites:") {
                suites_ok = 1
                for (k = 2; k <= NF; k++)
                    if ($k != codename && index($k, codename "-") != 1) suites_ok = 0
            }
        }
        END { flush() }' "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
done
for file in /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n "s/^deb \(.* $codename\(-[a-z-]*\)\? .*\)/deb-src \1/p" "$file" >"$apt_dir/sources.list.d/$(basename "$file")"
done
if ! grep -rqs '^\(deb-src\|Types: deb-src\)' "$apt_dir/sources.list" "$apt_dir/sources.list.d"; then
    echo "build-deps: no deb entry for $codename in the apt sources to derive a deb-src entry from" >&2
    exit 1
fi
apt_private=(-o "Dir::Etc::SourceList=$apt_dir/sources.list"
             -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists"
             -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Sandbox::User=root")
log "fetching the sources of tcl8.6 $tcl_version, tk8.6 $tk_version, gettext $gettext_version"
apt-get -q "${apt_private[@]}" update >"$work/apt-update.log" 2>&1 || {
    cat "$work/apt-update.log" >&2
    exit 1
}
mkdir -p "$work/src"
(cd "$work/src" && apt-get -q "${apt_private[@]}" source \
    "tcl8.6=$tcl_version" "tk8.6=$tk_version" "gettext=$gettext_version") >"$work/apt-source.log" 2>&1 || {
    cat "$work/apt-source.log" >&2
    exit 1
}
tcl_src=$(find "$work/src" -maxdepth 1 -type d -name 'tcl8.6-*' | head -1)
tk_src=$(find "$work/src" -maxdepth 1 -type d -name 'tk8.6-*' | head -1)
gettext_src=$(find "$work/src" -maxdepth 1 -type d -name 'gettext-*' | head -1)

# --- builds, each logged; the log is shown when it fails ---------------------
step() {
    local name=$1; shift
    local start=$SECONDS
    log "$name"
    if ! "$@" >"$work/$name.log" 2>&1; then
        tail -60 "$work/$name.log" >&2
        echo "build-deps: $name failed (log above)" >&2
        exit 1
    fi
    log "$name: $((SECONDS - start)) s"
}

build_zlib() {
    # Debian's MinGW zlib; Tcl's build links against it and the window ships its DLL.
    mkdir -p "$stage/bin" "$stage/lib" "$stage/include"
    cp /usr/$host/lib/zlib1.dll "$stage/bin/"
    cp /usr/$host/include/zlib.h /usr/$host/include/zconf.h "$stage/include/"
    cp /usr/$host/lib/libz.dll.a "$stage/lib/"
}

build_tcl() {
    mkdir -p "$work/tcl" && cd "$work/tcl"
    # Tcl looks for the import library of zlib beside its own sources.
    mkdir -p "$tcl_src/compat/zlib/win64"
    cp "$stage/bin/zlib1.dll" "$tcl_src/compat/zlib/win64/"
    cp "$stage/lib/libz.dll.a" "$tcl_src/compat/zlib/win64/"
    "$tcl_src/win/configure" --host=$host --enable-64bit --enable-threads --prefix="$stage"
    make -j"$jobs"
    make install
}

build_tk() {
    mkdir -p "$work/tk" && cd "$work/tk"
    "$tk_src/win/configure" --host=$host --enable-64bit --enable-threads --prefix="$stage" \
        --with-tcl="$work/tcl"
    make -j"$jobs"
    make install
}

build_intl() {
    mkdir -p "$work/intl" && cd "$work/intl"
    "$gettext_src/gettext-runtime/configure" --host=$host --prefix="$stage" \
        --enable-static --disable-shared --disable-java --disable-csharp \
        --disable-libasprintf --disable-openmp --disable-nls-tools \
        --without-libiconv-prefix --without-libintl-prefix --disable-rpath
    # Debian's patches leave the autotools inputs newer than their outputs;
    # the generated files in the source package are the ones to use.
    local keep=(ACLOCAL=: AUTOCONF=: AUTOMAKE=: AUTOHEADER=:)
    make -j"$jobs" -C intl "${keep[@]}"
    make -C intl install "${keep[@]}"
}

build_gtest() {
    cmake -S /usr/src/googletest -B "$work/gtest" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/toolchain-mingw64.cmake" \
        -DVORLIX_WINDOWS_PREFIX="$stage" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$stage" \
        -Dgtest_disable_pthreads=OFF
    cmake --build "$work/gtest" -j"$jobs"
    cmake --install "$work/gtest"
}

copy_headers() {
    cp -r /usr/include/asio.hpp /usr/include/asio /usr/include/CLI /usr/include/toml++ "$stage/include/"
    mkdir -p "$stage/share/cmake"
    cp -r /usr/share/cmake/CLI11 "$stage/share/cmake/"
    # Debian's toml++ package points at its Linux library; on Windows it is
    # used as the header-only library it also is.
    mkdir -p "$stage/lib/cmake/tomlplusplus"
    cat >"$stage/lib/cmake/tomlplusplus/tomlplusplusConfig.cmake" <<'EOF'
if(NOT TARGET tomlplusplus::tomlplusplus)
  add_library(tomlplusplus::tomlplusplus INTERFACE IMPORTED)
  get_filename_component(_toml_prefix "${CMAKE_CURRENT_LIST_DIR}/../../.." ABSOLUTE)
  set_target_properties(tomlplusplus::tomlplusplus PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES "${_toml_prefix}/include"
    INTERFACE_COMPILE_DEFINITIONS TOML_HEADER_ONLY=1)
  unset(_toml_prefix)
endif()
EOF
    cp /usr/lib/x86_64-linux-gnu/cmake/tomlplusplus/tomlplusplusConfigVersion.cmake "$stage/lib/cmake/tomlplusplus/"
}

write_pkgconfig() {
    # The Windows builds of Tcl and Tk install no pkg-config files.
    mkdir -p "$stage/lib/pkgconfig"
    local v=8.6
    cat >"$stage/lib/pkgconfig/tcl.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: Tcl
Description: Tool Command Language
Version: $v
Libs: -L\${libdir} -ltcl86
Cflags: -I\${includedir}
EOF
    cat >"$stage/lib/pkgconfig/tk.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: Tk
Description: Tk graphical toolkit
Version: $v
Requires: tcl
Libs: -L\${libdir} -ltk86
Cflags: -I\${includedir}
EOF
}

start=$SECONDS
step zlib build_zlib
step tcl build_tcl
step tk build_tk
step intl build_intl
step gtest build_gtest
step headers copy_headers
step pkgconfig write_pkgconfig
{
    echo "tcl8.6 $tcl_version"
    echo "tk8.6 $tk_version"
    echo "gettext $gettext_version"
    echo "googletest $gtest_version"
    echo "libz-mingw-w64-dev $zlib_version"
    echo "g++-mingw-w64-x86-64-posix $compiler_version"
    echo "seconds $((SECONDS - start))"
} >"$stage/.versions"

rm -rf "$prefix"
mv "$stage" "$prefix"
touch "$prefix/.complete"
log "built in $((SECONDS - start)) s: $prefix"
echo "$prefix"
