# Shared by the tests that run vorlix_gui.exe under Wine and an X server:
# the window helpers, the program's console and closing the window as a
# Windows user does. The caller sets work (a scratch directory) and defines
# fail MESSAGE.

# shellcheck source=../support/window_driving.bash
source "$(dirname "${BASH_SOURCE[0]}")/../support/window_driving.bash"

gui_launcher=(wine)

# The console lines of a Windows program end in CR LF.
console_has_line() { tr -d '\r' <"$work/gui.out" | grep -Fqx -- "$1"; }

# Alt+F4, as a Windows user closes a window; the program ends with status 0.
close_gui() {
    focus "$window"
    xdotool key alt+F4
    wait_for_gui_end 15 "the window did not close"
    [ "$gui_status" -eq 0 ] || fail "vorlix_gui.exe ended with status $gui_status"
}

expect_no_error_report() {
    [ -s "$work/gui.err" ] && fail "vorlix_gui.exe wrote to its error stream"
    return 0
}
