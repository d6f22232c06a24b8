#!/usr/bin/env bash
# Runs lintian, Debian's package checker, on the built package: no error and
# no warning may remain, and every override the package ships must follow a
# comment line that gives its reason and must still be needed.
#
# Usage: check_lintian.sh DEB
set -euo pipefail
source "$(dirname "$0")/common.sh"

deb=$1
require_tool lintian lintian
require_tool dpkg-deb dpkg
[ -f "$deb" ] || fail "no package $deb"

problems=()

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
dpkg-deb -x "$deb" "$work/root"
overrides=$work/root/usr/share/lintian/overrides/vorlix
if [ -f "$overrides" ]; then
  previous=""
  while IFS= read -r line; do
    if [[ -n $line && $line != \#* && $previous != \#* ]]; then
      problems+=("override without a reason on the line before: '$line'")
    fi
    previous=$line
  done <"$overrides"
fi

# As root lintian says it would rather not be; that line is no finding.
report=$(lintian --fail-on error,warning --display-info --show-overrides "$deb" 2>&1) ||
  problems+=("lintian reports errors or warnings")
report=$(grep -v '^running with root privileges' <<<"$report" || true)
grep -q 'unused-override\|mismatched-override' <<<"$report" && problems+=("an override is no longer needed")

[ -z "$report" ] || echo "$report"
if [ ${#problems[@]} -gt 0 ]; then
  printf '  %s\n' "${problems[@]}" >&2
  fail "lintian does not accept $deb"
fi
echo "lintian: no error and no warning for $deb"
