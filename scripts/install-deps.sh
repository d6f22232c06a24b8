#!/usr/bin/env bash
# Installs the Debian packages needed to build and test vorlix; packages that
# are already installed are skipped. Run as root (or with sudo).
#
#   scripts/install-deps.sh [GROUP ...]
#
# GROUP is one of build (the tool and the simulator), window, python, tests,
# packages, windows; without one, all of them.
set -euo pipefail

declare -A groups=(
  [build]="build-essential cmake ninja-build pkg-config python3
           libasio-dev libserialport-dev libcli11-dev libtomlplusplus-dev"
  [window]="tcl-dev tk-dev gettext"
  [python]="python3-dev pybind11-dev"
  [tests]="googletest libgtest-dev libgmock-dev
           xvfb xauth xdotool x11-utils locales
           clang libclang-rt-14-dev clang-format
           python3-pytest mypy udev bash-completion
           python3-pyvisa python3-pyvisa-py socat"
  [packages]="dpkg-dev file desktop-file-utils groff-base lintian appstream"
  # The Windows build (scripts/build-windows.sh) and its tests under Wine.
  [windows]="g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine wine64 nsis zip unzip"
)
order=(build window python tests packages windows)

wanted=("$@")
[ ${#wanted[@]} -gt 0 ] || wanted=("${order[@]}")

packages=()
for group in "${wanted[@]}"; do
  [ -n "${groups[$group]+x}" ] || { echo "install-deps: no group \"$group\" (${order[*]})" >&2; exit 2; }
  read -r -a members <<<"$(echo ${groups[$group]})"
  packages+=("${members[@]}")
done

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The window's translation tests need a German locale, as a German user's
# machine has it.
if [[ " ${wanted[*]} " == *" tests "* ]] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen || echo 'de_DE.UTF-8 UTF-8' | as_root tee -a /etc/locale.gen >/dev/null
  as_root locale-gen
fi
