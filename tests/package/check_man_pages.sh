#!/usr/bin/env bash
# Renders the installed manual pages with warnings on and checks that each
# program's page documents every option and argument its --help lists.
# Pages may be compressed (NAME.1.gz, as installed) or not (the sources).
#
# Usage: check_man_pages.sh MAN1_DIR VORLIX_TOOL VORLIX_SIM
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_installed_tree "$1"

man1=$1
tool=$2
simulator=$3

have_groff=false have_mandoc=false
command -v groff >/dev/null 2>&1 && have_groff=true
command -v mandoc >/dev/null 2>&1 && have_mandoc=true
$have_groff || $have_mandoc || skip "neither groff (groff-base) nor mandoc is installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

problems=()
# The page's source, uncompressed into the scratch directory.
page_source() {
  local page=$1
  if [ -f "$man1/$page.1.gz" ]; then
    gzip -dc "$man1/$page.1.gz" >"$work/$page.1" || return 1
  elif [ -f "$man1/$page.1" ]; then
    cp "$man1/$page.1" "$work/$page.1"
  else
    return 1
  fi
}

render() {
  if $have_groff; then
    groff -t -man -Tascii -P-cbou "$1" 2>/dev/null
  else
    mandoc -Tascii "$1" | col -b
  fi
}

pages=()
for page in vorlix vorlix_gui vorlix-sim; do
  page_source "$page" || { problems+=("no page $man1/$page.1 or $page.1.gz"); continue; }
  pages+=("$page")
  file=$work/$page.1

  title=$(sed -n 's/^\.TH \([^ ]*\) .*/\1/p' "$file")
  [ "$title" = "${page^^}" ] || problems+=("$page.1 has the title '$title'")

  if $have_groff; then
    warnings=$(groff -t -man -Tutf8 -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || problems+=("groff warns on $page.1: $warnings")
  fi
  if $have_mandoc; then
    warnings=$(mandoc -Tlint -W warning "$file" 2>&1)
    [ -z "$warnings" ] || problems+=("mandoc warns on $page.1: $warnings")
  fi
done

if [[ " ${pages[*]} " == *" vorlix "* ]]; then
  text=$(render "$work/vorlix.1")
  help=$("$tool" --help) || fail "$tool --help exited with $?"

  # "  -p,--port TEXT ..." in the help is "-p, --port" on the page.
  while read -r short long; do
    grep -qE -- "$short, $long([^a-z-]|\$)" <<<"$text" || problems+=("vorlix.1 does not document $short, $long")
  done < <(sed -n 's/^ *\(-[A-Za-z]\),\(--[a-z][a-z-]*\).*/\1 \2/p' <<<"$help")

  while read -r argument; do
    grep -qw -- "$argument" <<<"$text" || problems+=("vorlix.1 does not name the argument $argument")
  done < <(sed -n '/^Positionals:/,/^$/s/^ *\([a-z][a-z0-9]*\) .*/\1/p' <<<"$help")
fi

if [[ " ${pages[*]} " == *" vorlix-sim "* ]]; then
  text=$(render "$work/vorlix-sim.1")
  help=$("$simulator" --help) || fail "$simulator --help exited with $?"

  # "  --reply-delay MS ..." or "  -h,--help ..." in the help.
  while read -r long; do
    grep -qE -- "(^|[^a-z-])$long([^a-z-]|\$)" <<<"$text" || problems+=("vorlix-sim.1 does not document $long")
  done < <(sed -n 's/^ *\(-[A-Za-z],\)\{0,1\}\(--[a-z][a-z-]*\).*/\2/p' <<<"$help")
fi

if [ ${#problems[@]} -gt 0 ]; then
  printf '  %s\n' "${problems[@]}" >&2
  fail "the manual pages are not in order"
fi
echo "manual pages render without warnings and cover $tool --help and $simulator --help"
