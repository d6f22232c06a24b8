#!/usr/bin/env bash
# Checks the package's control fields, its declared run-time dependencies,
# its maintainer scripts and the owners and modes of its files.
#
# Usage: check_deb_metadata.sh DEB VERSION DEPENDENCY...
set -euo pipefail
source "$(dirname "$0")/common.sh"

deb=$1
version=$2
shift 2
dependencies=("$@")

require_tool dpkg-deb dpkg
[ -f "$deb" ] || fail "no package $deb"

problems=()
field() { dpkg-deb -f "$deb" "$1"; }

while read -r name expected; do
  actual=$(field "$name")
  [ "$actual" = "$expected" ] || problems+=("$name is '$actual', expected '$expected'")
done <<FIELDS
Package vorlix
Version $version
Architecture $(dpkg --print-architecture)
Section electronics
Priority optional
FIELDS

maintainer=$(field Maintainer)
[[ $maintainer =~ ^[^\<]+\ \<[^\>@]+@[^\>]+\>$ ]] || problems+=("Maintainer '$maintainer' is not 'Name <address>'")
description=$(field Description)
[ -n "$description" ] || problems+=("no Description")
while IFS= read -r line; do
  [ ${#line} -le 80 ] || problems+=("Description line longer than 80 characters: '$line'")
done <<<"$description"

# Package names only; dpkg-shlibdeps adds version bounds.
depends=$(field Depends)
declared=$(tr ',|' '\n\n' <<<"$depends" | sed 's/(.*)//; s/[[:space:]]//g' | sort -u)
for package in "${dependencies[@]}"; do
  grep -qx -- "$package" <<<"$declared" || problems+=("Depends lacks $package: '$depends'")
done

control=$(mktemp -d)
trap 'rm -rf "$control"' EXIT
dpkg-deb -e "$deb" "$control"
for script in postinst postrm; do
  if [ ! -x "$control/$script" ]; then
    problems+=("no executable $script")
  elif ! sh -n "$control/$script"; then
    problems+=("$script is not a valid shell script")
  fi
done

# The changelog's newest entry is this version.
if dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/vorlix/changelog.gz 2>/dev/null | gzip -dc >"$control/changelog"; then
  if command -v dpkg-parsechangelog >/dev/null 2>&1; then
    newest=$(dpkg-parsechangelog -l "$control/changelog" -S Version 2>&1) || newest="unreadable: $newest"
  else
    newest=$(sed -n '1s/^vorlix (\([^)]*\)).*/\1/p' "$control/changelog")
  fi
  [ "$newest" = "$version" ] || problems+=("the changelog's newest entry is '$newest', expected '$version'")
else
  problems+=("no usr/share/doc/vorlix/changelog.gz")
fi

# Lines: mode owner/group size date time ./path
while read -r mode owner _ _ _ path; do
  [ "$owner" = "root/root" ] || problems+=("$path is owned by $owner")
  if [[ $mode == d* ]]; then
    [ "$mode" = "drwxr-xr-x" ] || problems+=("directory $path has mode $mode")
    continue
  fi
  case $path in
    ./usr/bin/*) [ "$mode" = "-rwxr-xr-x" ] || problems+=("program $path has mode $mode") ;;
    ./usr/share/*) [ "$mode" = "-rw-r--r--" ] || problems+=("data file $path has mode $mode") ;;
  esac
done < <(dpkg-deb -c "$deb")

if [ ${#problems[@]} -gt 0 ]; then
  printf '  %s\n' "${problems[@]}" >&2
  dpkg-deb -I "$deb" >&2
  fail "the package's metadata is not as expected"
fi
echo "control fields, dependencies ($depends), scripts and file modes as expected"
