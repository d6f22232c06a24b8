#!/usr/bin/env bash
# A run whose audit log sits on a full file system: a tiny tmpfs in a
# private mount namespace, filled up before the run. The run must do its
# work, exit 0 and warn once.
#
# Usage: full_disk_audit_test.sh VORLIX VORLIX_SIM
set -euo pipefail

if [ -z "${VORLIX_FULL_DISK_NAMESPACE:-}" ]; then
  [ "$(id -u)" -eq 0 ] || { echo "SKIPPED: needs root for a private mount namespace"; exit 77; }
  unshare -m true 2>/dev/null || { echo "SKIPPED: no private mount namespace here"; exit 77; }
  VORLIX_FULL_DISK_NAMESPACE=1 exec unshare -m --propagation private "$0" "$@"
fi

tool=$1
simulator=$2
work=$(mktemp -d)
sim_pid=
cleanup() {
  [ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
  umount "$work/full" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAILED: $*" >&2
  exit 1
}

mkdir "$work/full"
mount -t tmpfs -o size=64k tmpfs "$work/full"
dd if=/dev/zero of="$work/full/filler" bs=4k 2>/dev/null || true
[ "$(df --output=avail "$work/full" | tail -1 | tr -d ' ')" -eq 0 ] || fail "the tmpfs is not full"

"$simulator" --link "$work/box" >"$work/sim.out" &
sim_pid=$!
for _ in $(seq 100); do
  grep -q '^link: ' "$work/sim.out" && break
  sleep 0.05
done
grep -q '^link: ' "$work/sim.out" || fail "the simulator did not start"

status=0
VORLIX_AUDIT=$work/full/audit.jsonl "$tool" -p "$work/box" --off >"$work/out" 2>"$work/err" || status=$?
[ "$status" -eq 0 ] || fail "the run exited $status: $(cat "$work/err")"
grep -q '^after "sx! 12 NC"' "$work/sim.out" ||
  fail "the box did not get the whole --off: $(tail -3 "$work/sim.out")"
warnings=$(grep -c 'warning: the change was not recorded in the audit log' "$work/err" || true)
[ "$warnings" -eq 1 ] || fail "$warnings warnings instead of one: $(cat "$work/err")"
grep -q 'No space left on device' "$work/err" || fail "the warning does not say why: $(cat "$work/err")"
[ ! -s "$work/full/audit.jsonl" ] || fail "a line went to the full disk: $(cat "$work/full/audit.jsonl")"
echo "the run did its work, exited 0 and warned once"
