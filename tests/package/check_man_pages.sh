#!/usr/bin/env bash
# Renders the installed manual pages with warnings on and checks that each
# program's page documents every option and argument its --help lists.
# Pages may be compressed (NAME.1.gz, as installed) or not (the sources).
# A page of section 8 is looked for beside MAN1_DIR's pages and in the man8
# folder next to it.
#
# Usage: check_man_pages.sh MAN1_DIR VORLIX_TOOL VORLIX_SIM VORLIXD
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_installed_tree "$1"

man1=$1
tool=$2
simulator=$3
daemon=$4

have_groff=false have_mandoc=false
command -v groff >/dev/null 2>&1 && have_groff=true
command -v mandoc >/dev/null 2>&1 && have_mandoc=true
$have_groff || $have_mandoc || skip "neither groff (groff-base) nor mandoc is installed"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

problems=()
# The page's source, uncompressed into the scratch directory as PAGE.
page_source() {
  local page=$1 section=${1##*.} dir
  for dir in "$man1" "$man1/../man$section"; do
    if [ -f "$dir/$page.gz" ]; then
      gzip -dc "$dir/$page.gz" >"$work/$page" || return 1
      return 0
    elif [ -f "$dir/$page" ]; then
      cp "$dir/$page" "$work/$page"
      return 0
    fi
  done
  return 1
}

render() {
  if $have_groff; then
    groff -t -man -Tascii -P-cbou "$1" 2>/dev/null
  else
    mandoc -Tascii "$1" | col -b
  fi
}

pages=()
for source in vorlix.1 vorlix_gui.1 vorlix-sim.1 vorlixd.8; do
  page=${source%.*}
  page_source "$source" || { problems+=("no page $source or $source.gz"); continue; }
  pages+=("$page")
  file=$work/$source

  title=$(sed -n 's/^\.TH \([^ ]*\) .*/\1/p' "$file")
  [ "$title" = "${page^^}" ] || problems+=("$source has the title '$title'")

  if $have_groff; then
    warnings=$(groff -t -man -Tutf8 -ww -z "$file" 2>&1)
    [ -z "$warnings" ] || problems+=("groff warns on $source: $warnings")
  fi
  if $have_mandoc; then
    warnings=$(mandoc -Tlint -W warning "$file" 2>&1)
    [ -z "$warnings" ] || problems+=("mandoc warns on $source: $warnings")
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

if [[ " ${pages[*]} " == *" vorlixd "* ]]; then
  text=$(render "$work/vorlixd.8")
  help=$("$daemon" --help) || fail "$daemon --help exited with $?"

  # "  -p,--port PORT ..." or "  --listen ADDR:PORT ..." in the help.
  while read -r long; do
    grep -qE -- "(^|[^a-z-])$long([^a-z-]|\$)" <<<"$text" || problems+=("vorlixd.8 does not document $long")
  done < <(sed -n 's/^ *\(-[A-Za-z],\)\{0,1\}\(--[a-z][a-z-]*\).*/\2/p' <<<"$help")
fi

if [ ${#problems[@]} -gt 0 ]; then
  printf '  %s\n' "${problems[@]}" >&2
  fail "the manual pages are not in order"
fi
echo "manual pages render without warnings and cover the --help of $tool, $simulator and $daemon"
