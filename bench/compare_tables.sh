#!/usr/bin/env bash
# Measures the suite with each container behind `have`: the built-in table,
# std::map, std::unordered_map, boost::unordered_flat_map and
# absl::flat_hash_map (the last two need libboost1.81-dev and libabsl-dev),
# built by the release preset with VORLIN_BENCH_EXTRAS as
# build/release/bench/vorlin-table-* (bench/CMakeLists.txt); this script
# turns it on.
# All five are linked dynamically, as Debian ships absl as shared libraries
# only, so their times carry the same start-up cost. The five builds are run
# in turn on each case (vorlin-alternate), so that the machine's drift falls
# on all of them alike; the tables give the median wall time and the peak
# memory of one run.
#
#   bench/compare_tables.sh [--rounds N] [--small]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=10 small=""
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift ;;
    --small) small=--small ;;
    *) echo "usage: bench/compare_tables.sh [--rounds N] [--small]" >&2; exit 2 ;;
  esac
  shift
done
names=(built-in std::map std::unordered_map boost::unordered_flat_map absl::flat_hash_map)
cmake --preset release -DVORLIN_BENCH_EXTRAS=ON >/dev/null
mapfile -t cases < <(bench/run.sh --generate-only $small)  # builds the release preset
binaries=()
for table in built_in std_map std_unordered_map boost_flat absl_flat; do
  binary=build/release/bench/vorlin-table-$table
  [ -x "$binary" ] || { echo "bench/compare_tables.sh: no $binary (library missing?)" >&2; exit 1; }
  binaries+=("$(realpath "$binary")")
done
alternate="$(realpath build/release/bench/vorlin-alternate)"

header() {
  printf '| case |'
  printf ' %s |' "${names[@]}"
  printf '\n| --- |'
  printf ' ---: |%.0s' "${names[@]}"
  printf '\n'
}

echo "Median wall time, ms ($rounds rounds):"
echo
header
for dir in "${cases[@]}"; do
  printf '| %s |' "$(basename "$dir")"
  (cd "$dir" && "$alternate" "$rounds" "${binaries[@]}") | awk '{ printf " %s |", $2 }'
  printf '\n'
done
echo
echo "Peak memory, MiB:"
echo
header
for dir in "${cases[@]}"; do
  printf '| %s |' "$(basename "$dir")"
  for binary in "${binaries[@]}"; do
    kb=$(cd "$dir" && /usr/bin/time -f %M "$binary" 2>&1 >/dev/null | tail -n 1)
    printf ' %.1f |' "$(awk -v kb="$kb" 'BEGIN { print kb / 1024 }')"
  done
  printf '\n'
done
