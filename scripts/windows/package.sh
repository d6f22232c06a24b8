#!/usr/bin/env bash
# Makes the Windows packages from a cross-built build directory:
#
#   scripts/windows/package.sh DIR
#
# writes DIR/vorlix-<version>-windows-x64.zip (CPack) and, from the same
# files, the 64-bit installer DIR/vorlix-<version>-windows-x64-setup.exe
# (NSIS, amd64 stub). Installs Debian's nsis and zip when they are missing.
set -euo pipefail

if [ $# -ne 1 ]; then
    echo "usage: $0 BUILD_DIR" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
nsh_dir=$build/packaging/windows

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
missing=()
command -v makensis >/dev/null || missing+=(nsis)
command -v unzip >/dev/null || missing+=(unzip)
if [ ${#missing[@]} -gt 0 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

if [ ! -f "$nsh_dir/version.nsh" ]; then
    echo "package.sh: $build is no Windows build directory (no packaging/windows/version.nsh)" >&2
    exit 1
fi
name=$(sed -n 's/^!define VORLIX_PACKAGE_FILE_NAME "\(.*\)"$/\1/p' "$nsh_dir/version.nsh")

rm -f "$build/$name.zip" "$build/$name-setup.exe"
(cd "$build" && cpack -G ZIP >cpack.log 2>&1) || {
    cat "$build/cpack.log" >&2
    exit 1
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
unzip -q "$build/$name.zip" -d "$stage"
root=$stage/$name
for program in vorlix.exe vorlix_gui.exe vorlixd.exe; do
    [ -f "$root/$program" ] || { echo "package.sh: the ZIP has no $program" >&2; exit 1; }
done

# The uninstaller deletes what was installed, file by file, then the folders
# from the deepest up. Names are written into NSIS strings as they are, so
# only plain ones are accepted.
unsafe=$(cd "$root" && find . -mindepth 1 | LC_ALL=C grep -v '^[./A-Za-z0-9_+-]*$' || true)
if [ -n "$unsafe" ]; then
    echo "package.sh: file names the installer script cannot hold:" >&2
    echo "$unsafe" >&2
    exit 1
fi
{
    echo "!define VORLIX_INSTALLED_KB $(du -sk "$root" | cut -f1)"
    echo '!macro VORLIX_REMOVE_FILES'
    (cd "$root" && find . -type f | LC_ALL=C sort) | sed 's|^\./||; s|/|\\|g; s|.*|  Delete "$INSTDIR\\&"|'
    (cd "$root" && find . -mindepth 1 -type d | awk '{ print length($0) "\t" $0 }' | LC_ALL=C sort -rn | cut -f2) |
        sed 's|^\./||; s|/|\\|g; s|.*|  RMDir "$INSTDIR\\&"|'
    echo '!macroend'
} >"$nsh_dir/files.nsh"

makensis -V2 "-XTarget amd64-unicode" \
    -DVORLIX_STAGE="$root" -DVORLIX_NSH_DIR="$nsh_dir" -DVORLIX_OUTFILE="$build/$name-setup.exe" \
    "$source_dir/packaging/windows/vorlix.nsi"

for file in "$build/$name.zip" "$build/$name-setup.exe"; do
    echo "$(basename "$file"): $(stat -c %s "$file") bytes"
done
echo "unpacked: $(du -sb "$root" | cut -f1) bytes in $(find "$root" -type f | wc -l) files, $(du -sk "$root" | cut -f1) KiB on disk"
