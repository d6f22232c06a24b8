#!/usr/bin/env bash
# The Windows window (vorlix_gui.exe, as the ZIP has it) under Wine against the
# box simulator, driven by real X input. The box is found the Windows way: a
# device key in the Wine registry (USB\VID_0483&PID_A2FD\<serial>, class
# Ports, PortName) and a COM port in the prefix's dosdevices.
#
#   window_under_wine.sh SCENARIO GUI_EXE VORLIX_SIM WINE_HARNESS   (under an X server)
#
# SCENARIO:
#   start-and-click  start-up lists the box and sends the initial state; a
#                    click on pin 3's HV1 cell sends the fifteen commands;
#                    Escape pressed while F5's apply is under way runs All
#                    off after it; Alt+F4 closes the window and sends nothing
#   tube-chooser     Ctrl+T and a type's name wire the library's EL34 with
#                    the outputs off, and the title names the tube
#   german           German catalogue: window title, and the error box when
#                    the listed box's port cannot be opened
#   no-box-reachable English error box, nothing sent, the window stays usable
#   no-box-listed    no box in the registry: no error box, nothing sent
#   scale-auto       the prefix set to 192 dpi: without options the window
#                    keeps its 96-dpi size; with --scale auto (which also
#                    declares it aware of the monitor's dpi) it measures 192
#                    dpi and is drawn about twice as large
#   end-of-session   the session ends (wineboot --end-session, which sends
#                    WM_QUERYENDSESSION) while the outputs are on: od goes
#                    out and the window ends, asking nothing
#   end-of-session-warming  the same during a warm-up of the library's EL34
#                    (60 s typed, the heater question answered Yes): the
#                    socket is made dead (od, reset, every pin NC)
#   start-failure    a copy of the program without Tcl/Tk's library: started
#                    with its error stream redirected it reports there and
#                    ends with status 1; started as from Explorer, with no
#                    console and no streams, it shows the report in an error box
#
# WINEPREFIX names the prefix (made by the harness); the test runs alone in it.
set -euo pipefail
# Wine without address-space randomization, as tests/windows/wine.sh explains.
if (((0x$(cat /proc/self/personality) & 0x0040000) == 0)); then
    exec setarch --addr-no-randomize bash "$0" "$@"
fi

scenario=$1
gui=$2
sim=$3
harness=$4
: "${WINEPREFIX:?WINEPREFIX names the Wine prefix}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}

usb_key='HKLM\System\CurrentControlSet\Enum\USB\VID_0483&PID_A2FD'
ports_class='{4d36e978-e325-11ce-bfc1-08002be10318}'
desktop_key='HKCU\Control Panel\Desktop'

work=$(mktemp -d)
sim_pid=
gui_pid=
finish() {
    [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
    [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
    wait 2>/dev/null || true
    wine reg delete "$usb_key" /f >/dev/null 2>&1 || true
    [ "$scenario" = scale-auto ] && wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true
    rm -f "$WINEPREFIX/dosdevices/com5" "$WINEPREFIX/dosdevices/com6"
    [ -n "${KEEP_E2E_LOGS:-}" ] && cp -r "$work" "$KEEP_E2E_LOGS"
    rm -rf "$work"
}
trap finish EXIT

# shellcheck source=wine_window.bash
source "$(dirname "$0")/wine_window.bash"

fail() {
    echo "FAILED ($scenario): $*" >&2
    show_logs sim.out gui.out gui.err
    exit 1
}

commands_seen() { grep -c '^after ' "$work/sim.out" || true; }

# The commands the box took after the first $1, one a line.
sent_after() { sed -n 's/^after "\([^"]*\)".*/\1/p' "$work/sim.out" | tail -n +$(($1 + 1)); }

# Ends the Wine session (WM_QUERYENDSESSION, then WM_ENDSESSION) and waits for
# the window to be gone. Once the messages are answered the session may end
# the process itself, as wineboot does, with status 0.
end_session() {
    wineboot --end-session >/dev/null 2>&1 || fail "wineboot --end-session failed"
    for _ in $(seq 150); do
        kill -0 "$gui_pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$gui_pid" 2>/dev/null && fail "the window outlived the end of the session"
    local status=0
    wait "$gui_pid" || status=$?
    gui_pid=
    [ "$status" -eq 129 ] || [ "$status" -eq 0 ] ||
        fail "vorlix_gui.exe ended with status $status at the end of the session"
    console_has_line 'Ending on the end of the session' || fail "the window did not take the end of the session"
}

# A box with serial number $1 on COM port $2, as the USB serial driver files it.
register_box() {
    local key="$usb_key\\$1"
    wine reg add "$key" /v ClassGUID /t REG_SZ /d "$ports_class" /f >/dev/null
    wine reg add "$key" /v Class /t REG_SZ /d Ports /f >/dev/null
    wine reg add "$key\\Device Parameters" /v PortName /t REG_SZ /d "$2" /f >/dev/null
}

# Extra arguments go to the simulator.
start_sim() {
    "$sim" --serial 0042 --link "$WINEPREFIX/dosdevices/com5" "$@" >"$work/sim.out" 2>&1 &
    sim_pid=$!
    wait_for_line 10 '^port: ' "$work/sim.out" || fail "the simulator reported no port"
}

# The window on the simulated box at COM5, once it has sent its initial state.
start_with_box() {
    register_box 0042 COM5
    start_sim
    start_gui "$gui" 'Vorlix switching box 1\.0\.0'
    wait_for_line 30 '^after "sgs! off": pins: 1=NC 2=NC 3=NC ' "$work/sim.out" ||
        fail "start-up did not send the initial state"
}

# Ctrl+T, a name typed in any case, Return.
choose_el34() {
    xdotool key ctrl+t
    sleep 0.3
    xdotool type --delay 50 el34
    xdotool key Return
}

# Waits for a message box titled $1 and dismisses it with the keyboard.
dismiss_error_box() {
    local box
    box=$(find_window "$1" 30) || fail "no error box titled \"$1\" appeared"
    focus "$box"
    xdotool key Return
    # Gone when two searches in a row find nothing (a search can also fail
    # on a window that vanishes under it).
    local misses=0
    for _ in $(seq 50); do
        if [ -z "$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; then
            misses=$((misses + 1))
            [ "$misses" -ge 2 ] && return 0
        else
            misses=0
        fi
        sleep 0.1
    done
    fail "the error box \"$1\" stayed open"
}

bash "$harness" prefix
wine reg delete "$usb_key" /f >/dev/null 2>&1 || true
case $scenario in
start-and-click)
    register_box 0042 COM5
    # Slow enough replies that a key can be pressed while an apply is under way.
    start_sim --reply-delay 40
    start_gui "$gui" 'Vorlix switching box 1\.0\.0'
    # od, reset, the twelve pins on NC, grid short off.
    wait_for_line 30 '^after "sgs! off": pins: 1=NC 2=NC 3=NC 4=NC 5=NC 6=NC 7=NC 8=NC 9=NC 10=NC 11=NC 12=NC \| output: disabled \| grid short: off$' \
        "$work/sim.out" || fail "start-up did not send the initial state"
    [ "$(commands_seen)" -eq 16 ] || fail "start-up sent $(commands_seen) commands, not the identification and 15"
    console_has_line 'vorlix COM: COM5' || fail "start-up did not pick the listed box's port"
    console_has_line 'Program is running in a bundle' || fail "the unpacked program does not run as a bundle"

    # Keyboard focus runs through the matrix cells, pin 1 first, each pin from
    # NC down to HTR1: pin 3, row HV1 is its stop 2 * 7 + 2.
    focus "$window"
    sleep 0.5
    xdotool key --delay 30 --repeat 16 Tab
    xdotool key space
    wait_for_line 20 '^after "sgs! off": pins: 1=NC 2=NC 3=HV1 4=NC ' "$work/sim.out" ||
        fail "the box did not take the click"
    [ "$(commands_seen)" -eq 32 ] || fail "the click sent $(($(commands_seen) - 16)) commands, not the identification and 15"
    last_apply() { sed -n 's/^after "\(sx! \|sgs! \)\?\([^"]*\)".*/\2/p' "$work/sim.out" | tail -n 15; }
    expected=$(printf '%s\n' od reset '1 NC' '2 NC' '3 HV1' '4 NC' '5 NC' '6 NC' '7 NC' '8 NC' '9 NC' '10 NC' '11 NC' '12 NC' off)
    sent=$(last_apply)
    [ "$sent" = "$expected" ] || fail "the click sent, in this order: $(echo $sent)"

    # The box has the last command before the window has read its answer,
    # and a key pressed while an apply is still under way starts nothing:
    # F5 waits until the click's grid-short answer is on the console.
    for _ in $(seq 200); do
        [ "$(tr -d '\r' <"$work/gui.out" | grep -cFx '!end sgs!')" -ge 2 ] && break
        sleep 0.05
    done
    sleep 0.2

    # F5, then Escape while its apply is under way (the pointer over the
    # busy window): All off follows once the apply is over.
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 60)) $((Y + 60))
    xdotool key F5
    for _ in $(seq 200); do [ "$(commands_seen)" -gt 34 ] && break; sleep 0.02; done
    [ "$(commands_seen)" -gt 34 ] || fail "F5 sent nothing"
    xdotool key Escape
    for _ in $(seq 200); do [ "$(commands_seen)" -ge 64 ] && break; sleep 0.1; done
    sleep 0.5
    [ "$(commands_seen)" -eq 64 ] || fail "F5 and Escape sent $(($(commands_seen) - 32)) commands, not twice 16"
    all_off=$(printf '%s\n' od reset '1 NC' '2 NC' '3 NC' '4 NC' '5 NC' '6 NC' '7 NC' '8 NC' '9 NC' '10 NC' '11 NC' '12 NC' off)
    [ "$(last_apply)" = "$all_off" ] || fail "all off sent, in this order: $(echo $(last_apply))"
    console_has_line 'All off pressed' || fail "the window did not report all off"

    before_close=$(commands_seen)
    close_gui
    sleep 0.3
    [ "$(commands_seen)" -eq "$before_close" ] || fail "closing sent commands"
    expect_no_error_report
    ;;
tube-chooser)
    start_with_box
    # Ctrl+T, a name typed in any case, Return: the library's EL34 is wired
    # with the outputs off, and the title names it.
    focus "$window"
    sleep 0.5
    choose_el34
    wait_for_line 20 '^after "sgs! off": pins: 1=GND 2=HTR1 3=HV1 4=HV2 5=NV1 6=NC 7=HTR2 8=GND 9=NC 10=NC 11=NC 12=NC \| output: disabled' \
        "$work/sim.out" || fail "choosing EL34 did not wire the socket for it"
    sleep 0.5
    [ "$(commands_seen)" -eq 32 ] || fail "choosing a tube sent $(($(commands_seen) - 16)) commands, not 15"
    expected=$(printf '%s\n' od reset '1 GND' '2 HTR1' '3 HV1' '4 HV2' '5 NV1' '6 NC' '7 HTR2' '8 GND' '9 NC' '10 NC' '11 NC' '12 NC' off)
    sent=$(sed -n 's/^after "\(sx! \|sgs! \)\?\([^"]*\)".*/\2/p' "$work/sim.out" | tail -n 15)
    [ "$sent" = "$expected" ] || fail "choosing EL34 sent, in this order: $(echo $sent)"
    find_window 'Vorlix switching box 1\.0\.0 - EL34' 10 >/dev/null || fail "the title does not name the tube"
    close_gui
    ;;
german)
    register_box 0042 COM6
    start_gui "$gui" 'Vorlix-Schaltbox 1\.0\.0' LANG=de_DE.UTF-8
    dismiss_error_box 'Fehler'
    console_has_line 'Error connecting to COM6' || fail "no console line for the failed connection"
    close_gui
    expect_no_error_report
    ;;
no-box-reachable)
    register_box 0042 COM6
    start_sim
    start_gui "$gui" 'Vorlix switching box 1\.0\.0'
    dismiss_error_box 'Error'
    [ "$(commands_seen)" -eq 0 ] || fail "commands went to a box that is not on the listed port"
    close_gui
    expect_no_error_report
    ;;
no-box-listed)
    start_sim
    start_gui "$gui" 'Vorlix switching box 1\.0\.0'
    find_window 'Error' 3 >/dev/null && fail "an error box appeared without a box listed"
    [ "$(commands_seen)" -eq 0 ] || fail "commands were sent without a box listed"
    grep -q '^vorlix COM:' "$work/gui.out" && fail "start-up applied settings without a box listed"
    close_gui
    expect_no_error_report
    ;;
scale-auto)
    # A wine server started under another X server keeps that one's screen
    # size, and Windows keeps a window within its screen.
    bash "$harness" stop
    wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d 192 /f >/dev/null
    window_width() { xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: \([0-9]*\)x.*/\1/p'; }
    start_gui "$gui" 'Vorlix switching box 1\.0\.0'
    sleep 1
    width_as_of_old=$(window_width)
    close_gui
    gui_arguments=(--scale auto)
    start_gui "$gui" 'Vorlix switching box 1\.0\.0'
    sleep 1
    width_scaled=$(window_width)
    tr -d '\r' <"$work/gui.out" | grep -Eq '^DPI value: 19[0-9]' ||
        fail "the aware window did not measure 192 dpi: $(tr -d '\r' <"$work/gui.out" | grep '^DPI value')"
    [ $((width_scaled * 10)) -ge $((width_as_of_old * 18)) ] ||
        fail "the window is $width_scaled pixels wide with --scale auto, $width_as_of_old without"
    close_gui
    expect_no_error_report
    ;;
end-of-session)
    start_with_box
    # Past the twelve pins' seven cells, the port, test, reset and refresh
    # buttons to "Output enable".
    focus "$window"
    sleep 0.5
    xdotool key --delay 30 --repeat 89 Tab
    xdotool key space
    wait_for_line 20 '^after "sx! oe"' "$work/sim.out" || fail "the window did not enable the outputs"
    sleep 0.3
    commands_before=$(commands_seen)
    end_session
    sent=$(sent_after "$commands_before")
    [ "$sent" = "$(printf '%s\n' 'id!' 'sx! od')" ] || fail "the end of the session sent, in this order: $(echo $sent)"
    tail -n 1 "$work/sim.out" | grep -q '| output: disabled' || fail "the outputs stayed on: $(tail -n 1 "$work/sim.out")"
    expect_no_error_report
    ;;
end-of-session-warming)
    start_with_box
    focus "$window"
    sleep 0.5
    choose_el34
    wait_for_line 20 '^after "sgs! off": pins: 1=GND 2=HTR1 3=HV1 ' "$work/sim.out" || fail "choosing EL34 sent nothing"
    sleep 0.5
    # The warm-up's seconds, five stops past "Output enable" (after "Save as
    # tube type..."); then back to it.
    focus "$window"
    xdotool key --delay 30 --repeat 94 Tab
    xdotool type --delay 50 60
    xdotool key --delay 30 --repeat 5 shift+Tab
    xdotool key space
    question=$(find_window 'EL34' 20) || fail "Output enable asked nothing about the heater supply"
    focus "$question"
    # Keys sent before Wine gives the box's default button its focus are lost.
    sleep 0.5
    xdotool key shift+Tab Return
    wait_for_line 20 '^after "sx! oe": pins: 1=NC 2=HTR1 3=NC ' "$work/sim.out" || fail "the warm-up did not light the heaters"
    sleep 0.5
    commands_before=$(commands_seen)
    end_session
    sent=$(sent_after "$commands_before")
    [ "$sent" = "$(printf '%s\n' 'id!' 'sx! od' 'sx! reset' 'sx! 1 NC' 'sx! 2 NC' 'sx! 3 NC' 'sx! 4 NC' 'sx! 5 NC' 'sx! 6 NC' 'sx! 7 NC' 'sx! 8 NC' 'sx! 9 NC' 'sx! 10 NC' 'sx! 11 NC' 'sx! 12 NC')" ] ||
        fail "the end of the session during a warm-up sent, in this order: $(echo $sent)"
    expect_no_error_report
    ;;
start-failure)
    mkdir "$work/broken"
    cp -r "$(dirname "$gui")/." "$work/broken/"
    rm -rf "$work/broken/lib"
    broken=$work/broken/$(basename "$gui")

    status=0
    timeout 60 wine "$broken" >"$work/gui.out" 2>"$work/gui.err" || status=$?
    [ "$status" -eq 1 ] || fail "the program without Tcl/Tk's library ended with status $status"
    tr -d '\r' <"$work/gui.err" | grep -q "^vorlix_gui: .*init\.tcl" ||
        fail "no report of the missing Tcl library on the error stream"

    # start /unix runs it as Explorer does: no console, no standard streams.
    wine start /wait /unix "$broken" >/dev/null 2>&1 &
    gui_pid=$!
    dismiss_error_box 'vorlix_gui'
    status=0
    wait "$gui_pid" || status=$?
    gui_pid=
    [ "$status" -eq 1 ] || fail "the program started without a console ended with status $status"
    ;;
*)
    echo "unknown scenario: $scenario" >&2
    exit 2
    ;;
esac
echo "window under Wine ($scenario): passed"
