#!/usr/bin/env bash
# Builds the libFuzzer targets (the link's reply handling, the setup reader,
# the daemon's SCPI parser)
# with clang in build-fuzz and runs each for a bounded time on a scratch
# copy of its seed corpus. Usage: scripts/fuzz.sh [seconds-per-target, default 60]
# Exits non-zero when a target crashes or breaks its invariant; the input
# that did it is left in build-fuzz/artifacts/<target>/; replay it with
# build-fuzz/fuzz_<target> <file>.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

seconds=${1:-60}
if ! [[ $seconds =~ ^[1-9][0-9]*$ ]]; then
  echo "usage: $0 [seconds-per-target]" >&2
  exit 2
fi

build=$root/build-fuzz
targets=(connect command setup scpi)

cxx=${CXX:-}
if [ -z "$cxx" ]; then
  for candidate in clang++ clang++-14; do
    if command -v "$candidate" >/dev/null; then cxx=$candidate; break; fi
  done
fi
if [ -z "$cxx" ]; then
  echo "fuzz.sh: clang++ not found (Debian packages: clang libclang-rt-14-dev)" >&2
  exit 2
fi

generator=()
command -v ninja >/dev/null && generator=(-G Ninja)
CXX=$cxx cmake -S tests/fuzz -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" >/dev/null

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

status=0
for target in "${targets[@]}"; do
  corpus=$scratch/$target
  artifacts=$build/artifacts/$target
  log=$build/logs/$target.log
  rm -rf "$artifacts"
  mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
  cp tests/fuzz/corpus/"$target"/* "$corpus"/
  seeds=$(find "$corpus" -type f | wc -l)

  set +e
  "$build/fuzz_$target" "$corpus" \
    -max_total_time="$seconds" -max_len=140000 -timeout=30 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$artifacts/" >"$log" 2>&1
  rc=$?
  set -e

  runs=$(awk '/^stat::number_of_executed_units:/ { n = $2 } END { print n }' "$log")
  cov=$(awk '{ for (i = 1; i < NF; i++) if ($i == "cov:") c = $(i + 1) } END { print c }' "$log")
  units=$(find "$corpus" -type f | wc -l)
  if [ "$rc" -eq 0 ]; then
    echo "fuzz_$target: ok, ${runs:-?} runs in ${seconds} s, coverage ${cov:-?} edges, corpus $seeds -> $units"
  else
    status=1
    crash=$(awk '/Test unit written to / { sub(/.*Test unit written to /, ""); f = $0 } END { print f }' "$log")
    reason=$(awk '/invariant broken|runtime error|ERROR: (libFuzzer|AddressSanitizer)/ { print; exit }' "$log")
    echo "fuzz_$target: FAILED (exit $rc) after ${runs:-?} runs: ${reason:-see $log}; input: ${crash:-none}"
  fi
done
exit "$status"
