#!/usr/bin/env bash
# Benchmark suite: builds the release preset, generates the cases, runs each
# several times with hyperfine and prints a markdown table of the median wall
# time, the time to read, check and renumber the tree without searching it
# (the same file with NL = 0, which every search pays first) and the peak
# memory of one run.
#
#   bench/run.sh [--small] [--runs N] [--binary PATH] [--generate-only]
#
# --small runs tiny trees, as a smoke test. --binary measures another build
# (an older commit, say) on the same cases. --generate-only writes the cases
# and prints their directories, in order, without running anything.
set -euo pipefail
cd "$(dirname "$0")/.."

small=0 runs=10 binary="" generate_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --small) small=1 ;;
    --runs) runs="$2"; shift ;;
    --binary) binary="$(realpath "$2")"; shift ;;
    --generate-only) generate_only=1 ;;
    *) echo "usage: bench/run.sh [--small] [--runs N] [--binary PATH] [--generate-only]" >&2; exit 2 ;;
  esac
  shift
done

[ "$generate_only" = 1 ] || command -v hyperfine >/dev/null ||
  { echo "bench/run.sh: needs hyperfine (apt-get install hyperfine)" >&2; exit 1; }
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" >/dev/null
gen=build/release/bench/vorlin-gen
[ -n "$binary" ] || binary="$(realpath build/release/vorlin)"

if [ "$small" = 1 ]; then
  n=2000 big=20000
else
  n=100099 big=1000000
fi
out=bench/out
mkdir -p "$out"

# name, vertices, generator arguments
cases=(
  "star $n star"
  "random $n random"
  "binary $n binary"
  "broom $n broom"
  "path $n path"
  "caterpillar $n caterpillar"
  "deep $n deep"
  "short_paths $n short_paths"
  "random_NL3 $n random --query 150 3"
  "random_1M $big random"
  "path_1M $big path"
)

median_ms() {  # hyperfine's median of one command, in milliseconds
  hyperfine -N --style none --warmup 1 --runs "$runs" --export-csv "$2" "$1" >/dev/null 2>&1
  awk -F, 'NR == 2 { printf "%.1f\n", $4 * 1000 }' "$2"
}

generate() {  # writes case $1 and its twin with NL = 0
  read -r name vertices shape extra <<<"$1"
  dir="$out/$name"
  mkdir -p "$dir/no-search"
  # shellcheck disable=SC2086
  "$gen" "$shape" "$vertices" --seed 1 $extra >"$dir/vorlin.in"
  awk 'NR == 1 { $3 = 0 } { print }' "$dir/vorlin.in" >"$dir/no-search/vorlin.in"
}

if [ "$generate_only" = 1 ]; then
  for entry in "${cases[@]}"; do
    generate "$entry"
    echo "$dir"
  done
  exit 0
fi

echo "| case | vertices | median ms | read, check, renumber ms (NL = 0) | peak MiB | answer |"
echo "| --- | ---: | ---: | ---: | ---: | --- |"
for entry in "${cases[@]}"; do
  generate "$entry"
  full=$(cd "$dir" && median_ms "$binary" ../"$name".csv)
  prepare=$(cd "$dir/no-search" && median_ms "$binary" ../../"$name"-no-search.csv)
  peak_kb=$(cd "$dir" && /usr/bin/time -f %M "$binary" 2>&1 >/dev/null | tail -n 1)
  printf '| %s | %s | %s | %s | %.1f | %s |\n' "$name" "$vertices" "$full" "$prepare" \
    "$(awk -v kb="$peak_kb" 'BEGIN { print kb / 1024 }')" "$(cat "$dir/vorlin.out")"
done
