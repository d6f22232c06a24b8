#!/usr/bin/env bash
# The manual-page check must notice what it is there for: each case plants one
# fault in a copy of the pages and expects the check to fail and name it.
#
# Usage: check_man_check_catches_gaps.sh MAN1_DIR VORLIX_TOOL VORLIX_SIM VORLIXD
set -euo pipefail
source "$(dirname "$0")/common.sh"

man1=$1
tool=$2
simulator=$3
daemon=$4
check=$(dirname "$0")/check_man_pages.sh
command -v groff >/dev/null 2>&1 || skip "groff is not installed (Debian package groff-base)"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# page | sed script planting the fault | text the report must contain
cases=(
  'vorlix.1|s/\\-\\-serial/\\-\\-serial-number/g|does not document -s, --serial'
  'vorlix.1|s/pin7/pin 7/g|does not name the argument pin7'
  'vorlix_gui.1|/^\.SH FILES/i .BX unknown macro|groff warns on vorlix_gui.1'
  'vorlix_gui.1|s/^\.TH VORLIX_GUI /.TH VORLIX-GUI /|has the title'
  'vorlix-sim.1|s/max\\-split\\-gap/max\\-gap/g|does not document --max-split-gap'
  'vorlix-sim.1|s/\\-\\-seed/\\-\\-sead/g|does not document --seed'
  'vorlixd.8|s/max\\-connections/max\\-connexions/g|does not document --max-connections'
  'vorlixd.8|/^\.SH OPTIONS/i .BX unknown macro|groff warns on vorlixd.8'
)

failures=()
for case in "${cases[@]}"; do
  IFS='|' read -r page plant expected <<<"$case"
  rm -rf "$work/man1"
  cp -r "$man1" "$work/man1"
  sed -i "$plant" "$work/man1/$page"
  cmp -s "$man1/$page" "$work/man1/$page" && { failures+=("'$plant' changed nothing in $page"); continue; }

  if report=$("$check" "$work/man1" "$tool" "$simulator" "$daemon" 2>&1); then
    failures+=("passed with '$plant' in $page")
  elif ! grep -qF -- "$expected" <<<"$report"; then
    failures+=("with '$plant' in $page the report lacks '$expected': $report")
  fi
done

if [ ${#failures[@]} -gt 0 ]; then
  printf '  %s\n' "${failures[@]}" >&2
  fail "the manual-page check misses planted faults"
fi
echo "the manual-page check caught all ${#cases[@]} planted faults"
