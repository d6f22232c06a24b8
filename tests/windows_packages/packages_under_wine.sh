#!/usr/bin/env bash
# The Windows packages under Wine (64-bit), as a user installs them.
#
#   packages_under_wine.sh zip BUILD_DIR WINE_HARNESS         (under an X server)
#   packages_under_wine.sh installer BUILD_DIR WINE_HARNESS   (under an X server)
#
# zip:       the ZIP holds one folder with the programs, their DLLs,
#            Tcl/Tk's library and the tube library and nothing of a Linux
#            installation; unpacked into a folder with a blank in its name,
#            the programs run, the window as a bundle with its own Tcl/Tk
#            even when the user's TCL_LIBRARY names another, and vorlix.exe
#            lists every shipped tube type.
# installer: installs silently (/S) into Program Files with a Start-menu
#            entry and an uninstall entry; the installed programs run and
#            vorlix.exe lists every shipped tube type; the silent uninstaller
#            removes all it installed, and only that; the same into a folder
#            chosen with /D=.
#
# WINEPREFIX names the prefix (made by the harness); the test runs alone in it.
set -euo pipefail
# Wine without address-space randomization, as tests/windows/wine.sh explains.
if (((0x$(cat /proc/self/personality) & 0x0040000) == 0)); then
    exec setarch --addr-no-randomize bash "$0" "$@"
fi

mode=$1
build=$2
harness=$3
shipped_tubes=$(cd "$(dirname "$0")/../../tubes" && pwd)
: "${WINEPREFIX:?WINEPREFIX names the Wine prefix}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}

name=$(sed -n 's/^!define VORLIX_PACKAGE_FILE_NAME "\(.*\)"$/\1/p' "$build/packaging/windows/version.nsh")
version=$(sed -n 's/^!define VORLIX_VERSION "\(.*\)"$/\1/p' "$build/packaging/windows/version.nsh")
zip=$build/$name.zip
installer=$build/$name-setup.exe
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\vorlix'

work=$(mktemp -d)
gui_pid=
leftovers=()
finish() {
    [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    # What a failed run installed would fail the next one.
    if [ ${#leftovers[@]} -gt 0 ]; then
        rm -rf "${leftovers[@]}"
        wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
    fi
    [ -n "${KEEP_E2E_LOGS:-}" ] && cp -r "$work" "$KEEP_E2E_LOGS"
    rm -rf "$work"
}
trap finish EXIT

fail() {
    echo "FAILED ($mode): $*" >&2
    for log in gui.out gui.err; do
        [ -f "$work/$log" ] || continue
        echo "--- $log" >&2
        tail -n 40 "$work/$log" >&2
    done
    exit 1
}

# shellcheck source=../windows_gui/wine_window.bash
source "$(dirname "$0")/../windows_gui/wine_window.bash"

# The tool's version line; on Windows the program's name is its stem.
check_tool() {
    local out
    out=$(wine "$1" --version | tr -d '\r') || fail "$1 --version failed"
    [ "$out" = "vorlix.exe $version" ] || fail "$1 --version printed \"$out\""
}

# The daemon starts from the package's folder.
check_daemon() {
    local out
    out=$(wine "$1" --version | tr -d '\r') || fail "$1 --version failed"
    [ "$out" = "vorlixd $version" ] || fail "$1 --version printed \"$out\""
}

# The tube files of the source tree, one a line, as FOLDER/NAME.toml.
shipped_tube_files() {
    (cd "$shipped_tubes" && find . -maxdepth 1 -name '*.toml' | sed "s|^\./|$1/|" | LC_ALL=C sort)
}

# The program in the folder $1 lists the types of the files shipped beside
# it, each once, none of them the user's.
check_tube_library() {
    local listed expected
    listed=$(wine "$1/vorlix.exe" --tubes | tr -d '\r' | cut -d' ' -f1 | LC_ALL=C sort) ||
        fail "$1/vorlix.exe --tubes failed"
    expected=$(shipped_tube_files . | sed 's|^\./||; s|\.toml$||' | LC_ALL=C sort)
    [ "$listed" = "$expected" ] || fail "vorlix.exe --tubes in $1 lists: $(echo $listed)"
    wine "$1/vorlix.exe" --tubes | grep -q '(user file' && fail "vorlix.exe --tubes in $1 lists a user file"
    wine "$1/vorlix.exe" --check 12AX7 >/dev/null || fail "vorlix.exe --check 12AX7 in $1 failed"
}

# The window starts as a bundle in the folder $2 (its Windows path) and
# closes again; settings NAME=VALUE after it go into its environment.
check_window() {
    local program=$1 folder=$2
    shift 2
    start_gui "$program" 'Vorlix switching box 1\.0\.0' "$@"
    console_has_line 'Program is running in a bundle' || fail "the window does not run as a bundle"
    console_has_line "bundle dir is $folder" || fail "the bundle is not the program's folder $folder"
    console_has_line "Change CWD to: $folder" || fail "the window does not change into $folder"
    # The title bar's icon, which Wine hands on to X, comes from ombrata.ico.
    xprop -id "$window" _NET_WM_ICON 2>/dev/null | grep -aq 'Icon (' || fail "the window has no icon"
    # Windows has no os-release file, whatever the machine under Wine has.
    console_has_line "        linux_distribution: N/A" || fail "the platform report names a Linux distribution"
    close_gui
    expect_no_error_report
}

# The machine field of a PE file's header: 8664 for x86-64.
pe_machine() {
    local header
    header=$(od -An -tu4 -j 60 -N4 "$1" | tr -d ' ')
    od -An -tx2 -j $((header + 4)) -N2 "$1" | tr -d ' '
}

bash "$harness" prefix

case $mode in
zip)
    [ -f "$zip" ] || fail "no $zip (scripts/windows/package.sh makes it)"
    listing=$(unzip -Z1 "$zip")
    outside=$(grep -v "^$name/" <<<"$listing" || true)
    [ -z "$outside" ] || fail "the ZIP has entries outside its folder: $outside"
    for entry in vorlix.exe vorlix_gui.exe vorlixd.exe tcl86.dll tk86.dll zlib1.dll ombrata.ico \
        locale/de/LC_MESSAGES/vorlix_app.mo lib/tcl8.6/init.tcl lib/tk8.6/tk.tcl \
        LICENSE.txt licenses/tcl.txt licenses/tk.txt licenses/zlib.txt licenses/libintl.txt licenses/LGPL-2.1.txt; do
        grep -qx "$name/$entry" <<<"$listing" || fail "the ZIP has no $entry"
    done
    zipped_tubes=$(grep "^$name/tubes/.*\.toml\$" <<<"$listing" | LC_ALL=C sort)
    [ "$zipped_tubes" = "$(shipped_tube_files "$name/tubes")" ] ||
        fail "the ZIP's tubes/ is not the tube library: $(echo $zipped_tubes)"
    linux=$(grep -E "^$name/(usr|share|bin)/|udev|\\.rules$|\\.desktop$|man1|hicolor|\\.png$|/demos/" <<<"$listing" || true)
    [ -z "$linux" ] || fail "the ZIP holds files of a Linux installation: $linux"

    mkdir -p "$work/drive/portable vorlix"
    unzip -q "$zip" -d "$work/drive/portable vorlix"
    folder="$work/drive/portable vorlix/$name"
    windows_folder=$(winepath -w "$folder" 2>/dev/null)
    check_tool "$folder/vorlix.exe"
    check_daemon "$folder/vorlixd.exe"
    check_tube_library "$folder"
    # A TCL_LIBRARY of another Tcl would break a Tcl that believed it.
    check_window "$folder/vorlix_gui.exe" "$windows_folder" 'TCL_LIBRARY=C:\Tcl\lib\tcl8.5' 'TK_LIBRARY=C:\Tcl\lib\tk8.5'
    ;;
installer)
    [ -f "$installer" ] || fail "no $installer (scripts/windows/package.sh makes it)"
    [ "$(pe_machine "$installer")" = 8664 ] || fail "the installer is not a 64-bit program"
    program_files=$(wine cmd /c 'echo %ProgramW6432%' 2>/dev/null | tr -d '\r')
    target="$program_files\\vorlix"
    unix_target=$(winepath -u "$target" 2>/dev/null)
    start_menu=$(winepath -u 'C:\ProgramData\Microsoft\Windows\Start Menu\Programs' 2>/dev/null)
    shortcut="$start_menu/Vorlix switching box.lnk"
    [ ! -e "$unix_target" ] || fail "$target exists before the installation"
    leftovers=("$unix_target" "$shortcut")
    # Everything on drive C: but Wine's own folder and the temporary files.
    drive_c=$(winepath -u 'C:\' 2>/dev/null)
    files_on_c() {
        (cd "$drive_c" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -print | LC_ALL=C sort)
    }
    files_on_c >"$work/before"

    wine "$installer" /S || fail "the silent installation failed"
    for file in vorlix.exe vorlix_gui.exe vorlixd.exe uninstall.exe tcl86.dll tk86.dll zlib1.dll ombrata.ico \
        locale/de/LC_MESSAGES/vorlix_app.mo lib/tcl8.6/init.tcl lib/tk8.6/tk.tcl; do
        [ -f "$unix_target/$file" ] || fail "the installation has no $file"
    done
    [ "$(pe_machine "$unix_target/uninstall.exe")" = 8664 ] || fail "the uninstaller is not a 64-bit program"
    [ -f "$shortcut" ] || fail "no Start-menu entry \"Vorlix switching box\""
    entry=$(wine reg query "$uninstall_key" 2>/dev/null | tr -d '\r') || fail "no uninstall entry in the registry"
    grep -Eq "DisplayName +REG_SZ +vorlix $version\$" <<<"$entry" || fail "uninstall entry without its name: $entry"
    grep -Fq "\"$target\\uninstall.exe\"" <<<"$entry" || fail "uninstall entry without the uninstaller: $entry"

    check_tool "$unix_target/vorlix.exe"
    check_daemon "$unix_target/vorlixd.exe"
    installed_tubes=$(cd "$unix_target" && find tubes -type f | LC_ALL=C sort)
    [ "$installed_tubes" = "$(shipped_tube_files tubes)" ] ||
        fail "the installation's tubes\\ is not the tube library: $(echo $installed_tubes)"
    check_tube_library "$unix_target"
    check_window "$unix_target/vorlix_gui.exe" "$target"

    # A file of the user's in the folder stays; everything installed goes.
    echo "my tube notes" >"$unix_target/notes.txt"
    wine "$unix_target/uninstall.exe" /S || fail "the silent uninstallation failed"
    # The uninstaller runs on from a copy of itself and returns at once.
    for _ in $(seq 300); do
        [ "$(find "$unix_target" -mindepth 1 | wc -l)" -le 1 ] && break
        sleep 0.1
    done
    left=$(cd "$unix_target" && find . -mindepth 1 | sort)
    [ "$left" = "./notes.txt" ] || fail "the uninstaller left: $(echo $left)"
    [ ! -e "$shortcut" ] || fail "the Start-menu entry is still there"
    wine reg query "$uninstall_key" >/dev/null 2>&1 && fail "the uninstall entry is still in the registry"
    rm -rf "$unix_target"
    files_on_c >"$work/after"
    diff "$work/before" "$work/after" >"$work/left_on_c" || fail "left on drive C: $(cat "$work/left_on_c")"

    # A folder of the user's choice. (/D= takes the rest of the command line
    # unquoted; Wine would quote an argument with a blank.)
    chosen='C:\Tools\vorlix-box'
    unix_chosen=$(winepath -u "$chosen" 2>/dev/null)
    leftovers+=("$(dirname "$unix_chosen")")
    wine "$installer" /S "/D=$chosen" || fail "the silent installation into $chosen failed"
    [ -f "$unix_chosen/vorlix.exe" ] || fail "nothing installed into $chosen"
    [ ! -e "$unix_target" ] || fail "installed into $target although $chosen was chosen"
    wine reg query "$uninstall_key" /v InstallLocation 2>/dev/null | tr -d '\r' | grep -Fq "$chosen" ||
        fail "the uninstall entry does not name $chosen"
    wine "$unix_chosen/uninstall.exe" /S || fail "the silent uninstallation from $chosen failed"
    for _ in $(seq 300); do
        [ -e "$unix_chosen" ] || break
        sleep 0.1
    done
    [ ! -e "$unix_chosen" ] || fail "the uninstaller left $chosen: $(cd "$unix_chosen" && find . -mindepth 1)"
    rmdir "$(dirname "$unix_chosen")"
    files_on_c >"$work/after"
    diff "$work/before" "$work/after" >"$work/left_on_c" || fail "left on drive C: $(cat "$work/left_on_c")"
    ;;
*)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
echo "packages under Wine ($mode): passed"
