#!/usr/bin/env bash
# Validates the installed AppStream metainfo as software centres read it,
# together with the desktop entry it launches, and checks what validation
# leaves out: the newest release is this version, a screenshot is named,
# and the entry's icon is in the hicolor theme as a scalable picture and in
# the sizes software centres show.
#
# Usage: check_metainfo.sh ROOT PREFIX ID VERSION
set -euo pipefail
source "$(dirname "$0")/common.sh"
require_installed_tree "$1"

root=$1
prefix=$2
id=$3
version=$4
share=$root$prefix/share
metainfo=$share/metainfo/$id.metainfo.xml

require_tool appstreamcli appstream
[ -f "$metainfo" ] || fail "no metainfo $metainfo"

problems=()
report=$(appstreamcli validate --no-net --strict --pedantic "$metainfo" 2>&1) ||
  problems+=("appstreamcli validate: $report")
report=$(appstreamcli validate-tree --no-net --strict "$root$prefix/.." 2>&1) ||
  problems+=("appstreamcli validate-tree: $report")

# The facts below, one per line: newest release, screenshot images, launchable.
facts=$(python3 - "$metainfo" <<'PY'
import sys
import xml.etree.ElementTree as ET

component = ET.parse(sys.argv[1]).getroot()
releases = component.findall("releases/release")
print("release", releases[0].get("version") if releases else "")
for image in component.findall("screenshots/screenshot/image"):
    print("image", (image.text or "").strip())
launchable = component.find("launchable[@type='desktop-id']")
print("launchable", launchable.text.strip() if launchable is not None else "")
PY
)
newest=$(sed -n 's/^release //p' <<<"$facts")
[ "$newest" = "$version" ] || problems+=("the newest release is '$newest', expected '$version'")
grep -q '^image https://' <<<"$facts" || problems+=("no screenshot image with an https address")

entry=$share/applications/$(sed -n 's/^launchable //p' <<<"$facts")
if [ -f "$entry" ]; then
  icon=$(sed -n 's/^Icon=//p' "$entry" | head -n 1)
  for picture in scalable/apps/$icon.svg 64x64/apps/$icon.png 128x128/apps/$icon.png; do
    [ -f "$share/icons/hicolor/$picture" ] || problems+=("no icon hicolor/$picture")
  done
else
  problems+=("the launchable ${entry#"$root"} is not installed")
fi

if [ ${#problems[@]} -gt 0 ]; then
  printf '  %s\n' "${problems[@]}" >&2
  fail "the metainfo is not what a software centre accepts"
fi
echo "metainfo ${metainfo#"$root"} valid; release $newest; launches ${entry#"$root"} with icon $icon"
