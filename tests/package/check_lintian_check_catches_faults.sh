#!/usr/bin/env bash
# The lintian check must fail for what a distribution would reject: each case
# repacks the package with one fault planted and expects the check to fail
# and name it.
#
# Usage: check_lintian_check_catches_faults.sh DEB
set -euo pipefail
source "$(dirname "$0")/common.sh"

deb=$(realpath "$1")
check=$(dirname "$0")/check_lintian.sh
require_tool lintian lintian
require_tool dpkg-deb dpkg
[ -f "$deb" ] || fail "no package $deb"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

overrides=usr/share/lintian/overrides
# what to plant, run in the unpacked package | text the report must contain
cases=(
  'rm usr/share/doc/vorlix/copyright|no-copyright-file'
  'gzip -d usr/share/man/man1/vorlix-sim.1.gz|uncompressed-manual-page'
  "mkdir -p $overrides && echo 'vorlix: spelling-error-in-binary' >$overrides/vorlix|override without a reason"
  "mkdir -p $overrides && printf '# No page yet.\nvorlix: no-manual-page\n' >$overrides/vorlix|no longer needed"
)

failures=()
index=0
for case in "${cases[@]}"; do
  plant=${case%|*}
  expected=${case##*|}
  index=$((index + 1))
  tree=$work/tree$index
  dpkg-deb -R "$deb" "$tree"
  (cd "$tree" && eval "$plant") || { failures+=("could not plant '$plant'"); continue; }
  faulty=$work/faulty$index.deb
  dpkg-deb --root-owner-group -b "$tree" "$faulty" >/dev/null

  if report=$("$check" "$faulty" 2>&1); then
    failures+=("passed with '$plant'")
  elif ! grep -qF -- "$expected" <<<"$report"; then
    failures+=("with '$plant' the report lacks '$expected': $report")
  fi
done

if [ ${#failures[@]} -gt 0 ]; then
  printf '  %s\n' "${failures[@]}" >&2
  fail "the lintian check misses planted faults"
fi
echo "the lintian check caught all ${#cases[@]} planted faults"
