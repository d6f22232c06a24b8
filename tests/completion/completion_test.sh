#!/usr/bin/env bash
# The installed bash completion of vorlix, loaded by bash-completion in an
# interactive bash as a user's shell loads it. A stand-in vorlix on PATH
# answers --list, so the candidates do not depend on the boxes attached.
#
# Usage: completion_test.sh BUILD_DIR SCRATCH_DIR
set -uo pipefail

build_dir=$1
scratch=$2
loader=/usr/share/bash-completion/bash_completion
if [ ! -r "$loader" ]; then
    echo "SKIPPED: $loader missing (Debian package bash-completion)"
    exit 77
fi

rm -rf "$scratch"
mkdir -p "$scratch/bin" "$scratch/home" "$scratch/setups/sub" || exit 1
cmake --install "$build_dir" --prefix "$scratch/prefix" --component completion >"$scratch/install.log" 2>&1 ||
    { cat "$scratch/install.log"; exit 1; }
installed=$scratch/prefix/share/bash-completion/completions/vorlix
[ -f "$installed" ] || { echo "FAILED: nothing installed at $installed"; exit 1; }

cat >"$scratch/bin/vorlix" <<'LIST'
#!/bin/sh
[ "$1" = --list ] && printf '%s\n' '/dev/ttyACM0 SN:0042' '/dev/ttyACM1 SN:0043'
[ "$1" = --tubes ] && printf '%s\n' '12AX7  ECC83,7025  noval  12.6 V 0.15 A' '6SN7   6SN7GT      octal  6.3 V 0.6 A' \
    'EL34   -           octal  6.3 V 1.5 A    (user file)'
LIST
chmod +x "$scratch/bin/vorlix"
touch "$scratch/setups/6SN7.toml" "$scratch/setups/12AX7.toml" "$scratch/setups/notes.txt"

# Each line of the driver's output: the words typed, a tab, the candidates
# sorted and joined by blanks.
driver=$(cat <<'DRIVER'
source /usr/share/bash-completion/bash_completion
__load_completion vorlix || { echo "no completion loaded"; exit 1; }
complete -p vorlix
function_name=$(complete -p vorlix | sed -n 's/.*-F \([^ ]*\).*/\1/p')
candidates() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function_name" vorlix "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\t%s\n' "$*" "$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//')"
}
cd "$SETUPS"
candidates vorlix --
candidates vorlix -
candidates vorlix --n
candidates vorlix -p ''
candidates vorlix --port /dev/ttyACM1
candidates vorlix -s ''
candidates vorlix -p /dev/ttyACM0 ''
candidates vorlix -p /dev/ttyACM0 6
candidates vorlix -p /dev/ttyACM0 6SN7.toml ''
candidates vorlix -p /dev/ttyACM0 6SN7.toml he
candidates vorlix -s 0042 6SN7.toml HV1 N
candidates vorlix -p /dev/ttyACM0 6SN7.toml HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 G
candidates vorlix -p /dev/ttyACM0 6SN7.toml HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 ''
candidates vorlix --off -p /dev/ttyACM0 ''
candidates vorlix -p /dev/ttyACM0 --tube ''
candidates vorlix -p /dev/ttyACM0 --tube ecc
candidates vorlix -p /dev/ttyACM0 --tube 6SN7 ''
candidates vorlix -p /dev/ttyACM0 --warm-up ''
candidates vorlix -p /dev/ttyACM0 --warm-up 30 6
candidates vorlix --check ''
candidates vorlix --check 6SN7.toml 12
candidates vorlix --i
candidates vorlix --new-tube ''
candidates vorlix --new-tube MINE --like ecc
candidates vorlix --new-tube MINE --like 6SN7 ''
DRIVER
)

output=$(env -i HOME="$scratch/home" PATH="$scratch/bin:/usr/bin:/bin" TERM=dumb \
    XDG_DATA_DIRS="$scratch/prefix/share" SETUPS="$scratch/setups" \
    bash --norc --noprofile -i -c "$driver" 2>"$scratch/stderr")
status=$?

expected=$(cat <<EXPECTED
complete -F _vorlix vorlix
vorlix --	--check --help --like --list --new-tube --no-enable --off --port --replace --serial --tube --tubes --version --warm-up --yes
vorlix -	--check --help --like --list --new-tube --no-enable --off --port --replace --serial --tube --tubes --version --warm-up --yes -h -l -p -s -v
vorlix --n	--new-tube --no-enable
vorlix -p 	/dev/ttyACM0 /dev/ttyACM1
vorlix --port /dev/ttyACM1	/dev/ttyACM1
vorlix -s 	0042 0043
vorlix -p /dev/ttyACM0 	12AX7.toml 6SN7.toml sub
vorlix -p /dev/ttyACM0 6	6SN7.toml
vorlix -p /dev/ttyACM0 6SN7.toml 	GND HEATER1 HEATER2 HV1 HV2 NEGV NULL
vorlix -p /dev/ttyACM0 6SN7.toml he	heater1 heater2
vorlix -s 0042 6SN7.toml HV1 N	NEGV NULL
vorlix -p /dev/ttyACM0 6SN7.toml HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 G	GND
vorlix -p /dev/ttyACM0 6SN7.toml HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 HV1 	
vorlix --off -p /dev/ttyACM0 	
vorlix -p /dev/ttyACM0 --tube 	12AX7 6SN7 6SN7GT 7025 ECC83 EL34
vorlix -p /dev/ttyACM0 --tube ecc	ecc83
vorlix -p /dev/ttyACM0 --tube 6SN7 	
vorlix -p /dev/ttyACM0 --warm-up 	
vorlix -p /dev/ttyACM0 --warm-up 30 6	6SN7.toml
vorlix --check 	12AX7 12AX7.toml 6SN7 6SN7.toml 6SN7GT 7025 ECC83 EL34 sub
vorlix --check 6SN7.toml 12	12AX7 12AX7.toml
vorlix --i	
vorlix --new-tube 	
vorlix --new-tube MINE --like ecc	ecc83
vorlix --new-tube MINE --like 6SN7 	
EXPECTED
)

if [ $status -ne 0 ] || [ "$output" != "$expected" ]; then
    echo "FAILED: bash exited $status"
    diff <(echo "$expected") <(echo "$output")
    cat "$scratch/stderr"
    exit 1
fi
echo "ok: $(echo "$expected" | wc -l) completions"
