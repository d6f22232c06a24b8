#!/usr/bin/env bash
# The real window against the box simulator, driven by real X input:
# types the simulator's port into the port combo box, selects pin 3's HV1
# cell and sets "Output enable" and "Grid short enable" with the keyboard,
# checks that the box switched, presses Escape with the focus in the combo
# box (all off) and F5 (send again), opens a tube setup with Ctrl+O and saves
# it with Ctrl+S through the real file dialogs, then closes the window the
# way a window manager does. A second window is closed with Ctrl+Q; a third,
# its outputs on, asks before it closes; a fourth, its outputs on, ends on
# SIGTERM, and a fifth on SIGHUP.
#
# Usage (under an X server): window_end_to_end.sh VORLIX_GUI VORLIX_SIM X_CLOSE_REQUEST
set -euo pipefail

gui=$1
sim=$2
close_request=$3

work=$(mktemp -d)
sim_pid=
gui_pid=
finish() {
  [ -n "$gui_pid" ] && kill "$gui_pid" 2>/dev/null || true
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true
  wait 2>/dev/null || true
  [ -n "${KEEP_E2E_LOGS:-}" ] && cp -r "$work" "$KEEP_E2E_LOGS"
  rm -rf "$work"
}
trap finish EXIT

# shellcheck source=../support/window_driving.bash
source "$(dirname "$0")/../support/window_driving.bash"

fail() {
  echo "FAILED: $*" >&2
  show_logs sim.out gui.out gui.err
  exit 1
}

title='Vorlix switching box 1\.0\.0'

"$sim" >"$work/sim.out" 2>&1 &
sim_pid=$!
wait_for_line 10 '^port: ' "$work/sim.out" || fail "the simulator reported no port"
port=$(sed -n 's/^port: //p' "$work/sim.out" | head -n 1)

start_gui "$gui" "$title"
focus "$window"
sleep 0.5

# Keyboard focus runs through the 84 matrix cells (pin 1 first, each pin
# from NC down to HTR1), then to the port combo box.
xdotool key --delay 20 --repeat 85 Tab
xdotool type --delay 20 "$port"
# Back to pin 3, row HV1: cell 2 * 7 + 2 = 16 of the matrix.
xdotool key --delay 20 --repeat $((85 - 16)) shift+Tab
xdotool key space

wait_for_line 20 '^after "sgs! off": pins: 1=NC 2=NC 3=HV1 4=NC ' "$work/sim.out" ||
  fail "the box did not take the click"
grep -q "^vorlix COM: $port\$" "$work/gui.out" || fail "the window did not use the typed port"
grep -qx '3 HV1' "$work/gui.out" || fail "the window did not send pin 3 on HV1"

# On to "Output enable": past the rest of the matrix, the combo box, the test,
# reset and refresh buttons.
xdotool key --delay 20 --repeat $((84 - 16 + 5)) Tab
xdotool key space
wait_for_line 20 '^after "sx! oe": pins: 1=NC 2=NC 3=HV1 .* \| output: enabled \| grid short: off$' "$work/sim.out" ||
  fail "the box did not take the output enable"

# The commands of the last apply, as the simulator received them.
last_apply() { sed -n 's/^after "\([^"]*\)".*/\1/p' "$work/sim.out" | tail -n 15 | paste -sd, -; }
all_off="sx! od,sx! reset,$(for pin in $(seq 12); do printf 'sx! %s NC,' "$pin"; done)sgs! on"

xdotool key Tab space
wait_for_line 20 '^after "sx! oe": pins: 1=NC 2=NC 3=HV1 .* \| output: enabled \| grid short: on$' "$work/sim.out" ||
  fail "the box did not take the grid short"

# Back to the combo box: past "Output enable", the refresh, reset and test buttons.
xdotool key --delay 20 --repeat 5 shift+Tab
xdotool key Escape
wait_for_line 20 '^after "sgs! on": pins: 1=NC 2=NC 3=NC .* \| output: disabled \| grid short: on$' "$work/sim.out" ||
  fail "Escape in the combo box did not turn everything off"
[ "$(last_apply)" = "$all_off" ] || fail "all off sent: $(last_apply)"
grep -qx 'All off pressed' "$work/gui.out" || fail "the window did not report all off"

applies=$(grep -c '^after "sgs! ' "$work/sim.out")
xdotool key F5
for _ in $(seq 100); do
  [ "$(grep -c '^after "sgs! ' "$work/sim.out")" -gt "$applies" ] && break
  sleep 0.1
done
[ "$(grep -c '^after "sgs! ' "$work/sim.out")" -eq $((applies + 1)) ] || fail "F5 did not send the state once"
[ "$(last_apply)" = "$all_off" ] || fail "F5 sent: $(last_apply)"

# Ctrl+O with the focus still in the combo box: the real open dialog takes a
# typed path, the box gets the file's pins, both switches stay as they were.
cat >"$work/6SN7.toml" <<'SETUP'
tube = "6SN7"
[pins]
1 = "NEGV"
2 = "HV1"
3 = "GND"
4 = "NEGV"
5 = "HV2"
6 = "GND"
7 = "HEATER1"
8 = "heater2"
SETUP
xdotool key ctrl+o
find_window 'Open tube setup' 20 >/dev/null || fail "Ctrl+O opened no dialog"
sleep 0.3
xdotool type --delay 20 "$work/6SN7.toml"
xdotool key Return
wait_for_line 20 '^after "sgs! on": pins: 1=NV1 2=HV1 3=GND 4=NV1 5=HV2 6=GND 7=HTR1 8=HTR2 9=NC .* \| output: disabled \| grid short: on$' \
  "$work/sim.out" || fail "the opened setup did not reach the box"
opened="sx! od,sx! reset,sx! 1 NV1,sx! 2 HV1,sx! 3 GND,sx! 4 NV1,sx! 5 HV2,sx! 6 GND,sx! 7 HTR1,sx! 8 HTR2,"
opened+="sx! 9 NC,sx! 10 NC,sx! 11 NC,sx! 12 NC,sgs! on"
[ "$(last_apply)" = "$opened" ] || fail "the opened setup sent: $(last_apply)"

# Ctrl+S: the save dialog proposes the opened file's name; a name typed over
# it (Ctrl+/ selects the entry's text) without an extension gets .toml.
xdotool key ctrl+s
find_window 'Save tube setup' 20 >/dev/null || fail "Ctrl+S opened no dialog"
sleep 0.3
xdotool key ctrl+slash
xdotool type --delay 20 "$work/saved"
xdotool key Return
for _ in $(seq 100); do [ -s "$work/saved.toml" ] && break; sleep 0.1; done
[ -s "$work/saved.toml" ] || fail "Ctrl+S wrote no file"
saved_pins=$(sed -n 's/^\([0-9]*\) *= "\(.*\)"$/\1=\2/p' "$work/saved.toml" | paste -sd' ' -)
[ "$saved_pins" = "1=NEGV 2=HV1 3=GND 4=NEGV 5=HV2 6=GND 7=HEATER1 8=HEATER2 9=NULL 10=NULL 11=NULL 12=NULL" ] ||
  fail "saved pins: $saved_pins"
grep -qx 'tube = "6SN7"' "$work/saved.toml" || fail "the saved file lost the tube's name"
# The outputs were enabled twice on the way: each time only after the pins.
grep -Eq '^after "sx! [0-9]+ [A-Z0-9]+".* \| output: enabled \|' "$work/sim.out" &&
  fail "a pin was switched with the outputs enabled"
commands_before_close=$(grep -c '^after ' "$work/sim.out")

"$close_request" "$window"
wait_for_gui_end 10 "the window did not close"
[ "$gui_status" -eq 0 ] || fail "vorlix_gui ended with status $gui_status"
sleep 0.3
[ "$(grep -c '^after ' "$work/sim.out")" -eq "$commands_before_close" ] || fail "closing sent commands"
[ -s "$work/gui.err" ] && fail "vorlix_gui reported errors"

# Ctrl+Q closes a window as its close button does.
start_gui "$gui" "$title"
focus "$window"
sleep 0.3
xdotool key ctrl+q
wait_for_gui_end 10 "Ctrl+Q did not close the window"
[ "$gui_status" -eq 0 ] || fail "vorlix_gui ended with status $gui_status after Ctrl+Q"
[ "$(grep -c '^after ' "$work/sim.out")" -eq "$commands_before_close" ] || fail "Ctrl+Q sent commands"
[ -s "$work/gui.err" ] && fail "vorlix_gui reported errors after Ctrl+Q"

# A new window on the simulator's port with the outputs enabled.
start_with_outputs_on() {
  start_gui "$gui" "$title"
  focus "$window"
  sleep 0.3
  xdotool key --delay 20 --repeat 85 Tab
  xdotool type --delay 20 "$port"
  # Past the test, reset and refresh buttons to "Output enable".
  xdotool key --delay 20 --repeat 4 Tab
  local enabled
  enabled=$(grep -c '^after "sx! oe"' "$work/sim.out" || true)
  xdotool key space
  for _ in $(seq 200); do
    [ "$(grep -c '^after "sx! oe"' "$work/sim.out" || true)" -gt "$enabled" ] && return 0
    sleep 0.1
  done
  fail "the window $1 did not enable the outputs"
}
last_command() { sed -n 's/^after "\([^"]*\)".*/\1/p' "$work/sim.out" | tail -n 1; }

# Closed with the outputs on, the window asks first; Return takes the
# default, which switches them off and closes.
start_with_outputs_on "closed with the outputs on"
"$close_request" "$window"
question=$(find_window 'Close' 20) || fail "closing with the outputs on asked nothing"
focus "$question"
xdotool key Return
wait_for_gui_end 20 "the close question's default did not close the window"
[ "$gui_status" -eq 0 ] || fail "vorlix_gui ended with status $gui_status after the close question"
[ "$(last_command)" = "sx! od" ] || fail "the close question's default sent: $(last_command)"
tail -n 1 "$work/sim.out" | grep -q '| output: disabled |' || fail "the outputs stayed on after closing"
[ -s "$work/gui.err" ] && fail "vorlix_gui reported errors after the close question"

# A termination signal with the outputs on: od goes out first, and the
# program ends with 128 and the signal's number.
start_with_outputs_on "ended by SIGTERM"
kill -TERM "$gui_pid"
wait_for_gui_end 20 "SIGTERM did not end the window"
[ "$gui_status" -eq 143 ] || fail "vorlix_gui ended with status $gui_status on SIGTERM"
grep -qx 'Ending on SIGTERM' "$work/gui.out" || fail "the window did not take SIGTERM"
[ "$(last_command)" = "sx! od" ] || fail "SIGTERM did not switch the outputs off"
tail -n 1 "$work/sim.out" | grep -q '| output: disabled |' || fail "the outputs stayed on after SIGTERM"
[ -s "$work/gui.err" ] && fail "vorlix_gui reported errors on SIGTERM"

# With nothing sent, a hang-up ends the window at once.
start_gui "$gui" "$title"
commands_before_hang_up=$(grep -c '^after ' "$work/sim.out")
kill -HUP "$gui_pid"
wait_for_gui_end 20 "SIGHUP did not end the window"
[ "$gui_status" -eq 129 ] || fail "vorlix_gui ended with status $gui_status on SIGHUP"
grep -qx 'Ending on SIGHUP' "$work/gui.out" || fail "the window did not take SIGHUP"
[ "$(grep -c '^after ' "$work/sim.out")" -eq "$commands_before_hang_up" ] || fail "SIGHUP sent commands"

echo "window end-to-end: passed"
