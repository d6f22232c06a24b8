#!/usr/bin/env bash
# Runs the package's postinst against a made-up machine: a private mount
# namespace puts a fake /sys (two USB devices, one of them a box, and a
# box's interface) and /run over the real ones, and a fake udevadm on PATH
# records its calls. Nothing on the machine itself changes.
#
# Usage: check_postinst.sh DEB
set -euo pipefail
source "$(dirname "$0")/common.sh"

if [ -z "${VORLIX_POSTINST_NAMESPACE:-}" ]; then
  deb=$(realpath "$1")
  require_tool dpkg-deb dpkg
  require_tool unshare util-linux
  [ -f "$deb" ] || fail "no package $deb"
  [ "$(id -u)" -eq 0 ] || skip "needs root for a private mount namespace"
  unshare -m true 2>/dev/null || skip "no private mount namespace here"
  VORLIX_POSTINST_NAMESPACE=1 exec unshare -m --propagation private "$0" "$deb"
fi

deb=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -e "$deb" "$work/control"
postinst=$work/control/postinst

# A fake sysfs: usb1/1-2 is a box, usb1/1-3 another vendor's device.
make_sys() {
  local sys=$1
  mkdir -p "$sys/bus/usb/devices" "$sys/devices/usb1/1-2/1-2:1.0" "$sys/devices/usb1/1-3"
  echo 0483 >"$sys/devices/usb1/1-2/idVendor"
  echo a2fd >"$sys/devices/usb1/1-2/idProduct"
  echo 0483 >"$sys/devices/usb1/1-3/idVendor"
  echo 5740 >"$sys/devices/usb1/1-3/idProduct"
  ln -s ../../../devices/usb1/1-2 "$sys/bus/usb/devices/1-2"
  ln -s ../../../devices/usb1/1-2/1-2:1.0 "$sys/bus/usb/devices/1-2:1.0"
  ln -s ../../../devices/usb1/1-3 "$sys/bus/usb/devices/1-3"
}

mkdir -p "$work/bin"
cat >"$work/bin/udevadm" <<'FAKE'
#!/bin/sh
echo "udevadm $*" >>"$VORLIX_UDEVADM_LOG"
case " $* " in
  *" control "*) exit "${VORLIX_RELOAD_STATUS:-0}" ;;
  *" trigger "*) exit "${VORLIX_TRIGGER_STATUS:-0}" ;;
esac
FAKE
chmod +x "$work/bin/udevadm"

reload='udevadm control --reload-rules'
trigger='udevadm trigger --action=change --subsystem-match=tty --parent-match=/sys/devices/usb1/1-2'

# name | machine: udev (running), box (plugged in), reload/trigger (fail) | argument | expected calls, ';'-separated | expected stderr part
cases=(
  "box plugged in|udev box|configure|$reload;$trigger|"
  "no box|udev|configure|$reload|"
  "udev not running|box|configure||"
  "not a configuration|udev box|abort-upgrade||"
  "reload fails|udev box reload|configure|$reload|could not reload the udev rules"
  "trigger fails|udev box trigger|configure|$reload;$trigger|re-plug them"
)

failures=()
for case in "${cases[@]}"; do
  IFS='|' read -r name machine argument expected_calls expected_error <<<"$case"
  mount -t tmpfs tmpfs /sys
  mount -t tmpfs tmpfs /run
  [[ " $machine " == *" box "* ]] && make_sys /sys || mkdir -p /sys/bus/usb/devices
  [[ " $machine " == *" udev "* ]] && mkdir -p /run/udev
  log=$work/calls
  : >"$log"
  status=0
  env PATH="$work/bin:/usr/bin:/bin" VORLIX_UDEVADM_LOG="$log" \
    VORLIX_RELOAD_STATUS=$([[ " $machine " == *" reload "* ]] && echo 1 || echo 0) \
    VORLIX_TRIGGER_STATUS=$([[ " $machine " == *" trigger "* ]] && echo 1 || echo 0) \
    "$postinst" "$argument" >"$work/out" 2>"$work/err" || status=$?
  umount /run
  umount /sys

  calls=$(paste -sd';' "$log")
  [ "$status" -eq 0 ] || failures+=("$name: postinst exited with $status: $(cat "$work/err")")
  [ "$calls" = "$expected_calls" ] || failures+=("$name: udevadm calls '$calls', expected '$expected_calls'")
  if [ -n "$expected_error" ]; then
    grep -qF -- "$expected_error" "$work/err" || failures+=("$name: no '$expected_error' on stderr: $(cat "$work/err")")
  elif [ -s "$work/err" ]; then
    failures+=("$name: unexpected stderr: $(cat "$work/err")")
  fi
done

if [ ${#failures[@]} -gt 0 ]; then
  printf '  %s\n' "${failures[@]}" >&2
  fail "postinst does not apply the udev rule as it should"
fi
echo "postinst reloads the rules and triggers the attached box in all ${#cases[@]} cases"
