#!/usr/bin/env bash
# Runs the package's postinst against a made-up machine: a private mount
# namespace puts a fake /sys (two USB devices, one of them a box, and a
# box's interface) and /run over the real ones, a copy of /etc over the real
# one, and a fake udevadm on PATH records its calls. Nothing on the machine
# itself changes.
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
  "token kept|udev token|configure|$reload|"
)

cp -a /etc "$work/etc-original"

# The daemon's token after a case: made once, 64 hex digits, group dialout,
# mode 0640; one that was there stays as it was.
check_token() {
  local name=$1 machine=$2 argument=$3 token=/etc/vorlix/token
  if [[ " $machine " == *" token "* ]]; then
    [ "$(cat "$token")" = "kept" ] && [ "$(stat -c %a "$token")" = 600 ] ||
      failures+=("$name: the token that was there was replaced or changed")
  elif [ "$argument" = configure ]; then
    [ -f "$token" ] || { failures+=("$name: no $token made"); return; }
    grep -qxE '[0-9a-f]{64}' "$token" || failures+=("$name: the token is not 64 hex digits: $(cat "$token")")
    [ "$(stat -c %a:%G "$token")" = 640:dialout ] ||
      failures+=("$name: the token is $(stat -c %a:%G "$token"), expected 640:dialout")
    [ -z "$(find /etc/vorlix -name '.token*')" ] || failures+=("$name: a temporary token file is left")
  elif [ -e "$token" ]; then
    failures+=("$name: a token was made for '$argument'")
  fi
}

failures=()
for case in "${cases[@]}"; do
  IFS='|' read -r name machine argument expected_calls expected_error <<<"$case"
  mount -t tmpfs tmpfs /sys
  mount -t tmpfs tmpfs /run
  rm -rf "$work/etc" && cp -a "$work/etc-original" "$work/etc" && rm -rf "$work/etc/vorlix"
  mount --bind "$work/etc" /etc
  if [[ " $machine " == *" token "* ]]; then
    mkdir -p /etc/vorlix && echo kept >/etc/vorlix/token && chmod 0600 /etc/vorlix/token
  fi
  [[ " $machine " == *" box "* ]] && make_sys /sys || mkdir -p /sys/bus/usb/devices
  [[ " $machine " == *" udev "* ]] && mkdir -p /run/udev
  log=$work/calls
  : >"$log"
  status=0
  env PATH="$work/bin:/usr/bin:/bin" VORLIX_UDEVADM_LOG="$log" \
    VORLIX_RELOAD_STATUS=$([[ " $machine " == *" reload "* ]] && echo 1 || echo 0) \
    VORLIX_TRIGGER_STATUS=$([[ " $machine " == *" trigger "* ]] && echo 1 || echo 0) \
    "$postinst" "$argument" >"$work/out" 2>"$work/err" || status=$?
  check_token "$name" "$machine" "$argument"
  umount /etc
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
  fail "postinst does not apply the udev rule or make the token as it should"
fi
echo "postinst reloads the rules, triggers the attached box and keeps one token in all ${#cases[@]} cases"
