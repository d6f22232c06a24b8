#!/usr/bin/env bash
# The packaged daemon started as its unit starts it, with no --token-file and
# the token as a systemd credential, serves a client that sends that token.
#
# Usage: check_daemon_credential.sh ROOT PREFIX SESSION_SCRIPT
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_installed_tree "$1"

root=$1
prefix=$2
session=$3
daemon=$root$prefix/sbin/vorlixd
simulator=$root$prefix/bin/vorlix-sim
[ -x "$daemon" ] || fail "no $daemon"
[ -x "$simulator" ] || skip "the simulator is not installed"

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# The credentials folder as systemd leaves it: the service's own, the token
# ending in a line feed.
mkdir -m 0700 "$work/credentials"
token=$(od -An -N32 -tx1 /dev/urandom | tr -d ' \n')
printf '%s\n' "$token" >"$work/credentials/token"

"$simulator" --link "$work/box" >"$work/simulator.log" &
pids+=($!)
for _ in $(seq 100); do [ -e "$work/box" ] && break; sleep 0.05; done
[ -e "$work/box" ] || fail "the simulator made no link"

CREDENTIALS_DIRECTORY=$work/credentials "$daemon" -p "$work/box" --listen 127.0.0.1:0 2>"$work/daemon.log" &
pids+=($!)
port=
for _ in $(seq 200); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$work/daemon.log")
  [ -n "$port" ] && break
  kill -0 "${pids[1]}" 2>/dev/null || fail "vorlixd stopped: $(cat "$work/daemon.log")"
  sleep 0.05
done
[ -n "$port" ] || fail "vorlixd is not listening: $(cat "$work/daemon.log")"

python3 "$session" 127.0.0.1 "$port" "$token" || fail "the session failed; vorlixd said: $(cat "$work/daemon.log")"
if grep -qF "$token" "$work/daemon.log"; then fail "vorlixd logged the token"; fi
echo "vorlixd took the token from \$CREDENTIALS_DIRECTORY/token"
