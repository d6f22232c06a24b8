#!/usr/bin/env bash
# The daemon's unit as the package installs it: systemd accepts it (with the
# packaged daemon where ExecStart says), rates its exposure below 3.0, and
# the package leaves it disabled.
#
# Usage: check_systemd_unit.sh DEB_ROOT DEB
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_installed_tree "$1"
require_tool systemd-analyze systemd

root=$1
deb=$2
unit_dir=usr/lib/systemd/system
unit=$root/$unit_dir/vorlixd@.service
[ -f "$unit" ] || fail "the package holds no $unit_dir/vorlixd@.service"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
problems=()

# A root holding the unit, the targets it names and the daemon at its path.
daemon=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
[ -n "$daemon" ] || fail "the unit has no ExecStart"
[ -x "$root$daemon" ] || problems+=("ExecStart runs $daemon, which the package does not hold")
mkdir -p "$work/root/$unit_dir" "$work/root$(dirname "$daemon")"
cp "$unit" "$work/root/$unit_dir/"
cp /usr/lib/systemd/system/*.target "$work/root/$unit_dir/"
[ -x "$root$daemon" ] && cp "$root$daemon" "$work/root$daemon"
if ! report=$(systemd-analyze verify --man=no --root="$work/root" vorlixd@0001.service 2>&1); then
  problems+=("systemd-analyze verify refuses the unit: $report")
elif [ -n "$report" ]; then
  problems+=("systemd-analyze verify warns: $report")
fi

rating=$(systemd-analyze security --offline=yes "$unit" 2>&1 | sed -n 's/.*Overall exposure level for [^:]*: \([0-9.]*\).*/\1/p')
if [ -z "$rating" ]; then
  problems+=("systemd-analyze security gave no rating")
elif ! awk -v r="$rating" 'BEGIN { exit !(r < 3.0) }'; then
  problems+=("the exposure is rated $rating, not below 3.0")
fi

# Shipped disabled: no links into a target's wants, no enabling script.
links=$(find "$root/etc/systemd" "$root/$unit_dir" -name '*.wants' 2>/dev/null || true)
[ -z "$links" ] || problems+=("the package enables the unit: $links")
dpkg-deb -e "$deb" "$work/control"
if grep -lE 'systemctl +(--[a-z-]+ +)*enable|deb-systemd-helper +enable' "$work"/control/* 2>/dev/null; then
  problems+=("a maintainer script enables the unit")
fi

if [ ${#problems[@]} -gt 0 ]; then
  printf '  %s\n' "${problems[@]}" >&2
  fail "the daemon's unit is not in order"
fi
echo "vorlixd@.service verifies, is rated $rating and is shipped disabled"
