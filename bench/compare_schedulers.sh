#!/usr/bin/env bash
# Measures libgomp's tasks against oneTBB's for the search's pattern
# (bench/schedulers/): the start-up of a first team in a fresh process,
# libgomp linked statically and dynamically and oneTBB dynamically (Debian
# ships it as shared libraries only), then, in one process, a warm empty
# team, the recursive split into pieces and a flat loop over ranges, on 1, 2,
# 4, 8 and 15 threads. Needs libtbb-dev, libbenchmark-dev, hyperfine and jq.
#
# Start-up: each round runs hyperfine (--runs RUNS, no shell) over the five
# programs at each thread count; the table gives the median of the rounds'
# medians. In-process: Google Benchmark with its repetitions interleaved, so
# that the machine's drift falls on every case alike; the tables give the
# medians. libgomp runs with OMP_WAIT_POLICY=PASSIVE, as the program sets it,
# and the in-process cases once more with ACTIVE for comparison.
#
#   bench/compare_schedulers.sh [--rounds N] [--runs N] [--repetitions N]
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=5 runs=40 repetitions=5
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift ;;
    --runs) runs="$2"; shift ;;
    --repetitions) repetitions="$2"; shift ;;
    *) echo "usage: bench/compare_schedulers.sh [--rounds N] [--runs N] [--repetitions N]" >&2; exit 2 ;;
  esac
  shift
done
# Google Benchmark gives medians only of two repetitions or more.
[ "$repetitions" -ge 2 ] || { echo "bench/compare_schedulers.sh: --repetitions must be 2 or more" >&2; exit 2; }
threads=(1 2 4 8 15)
dir=build/release/bench/schedulers
cmake --preset release -DVORLIN_BENCH_EXTRAS=ON >/dev/null
# The targets exist only when oneTBB and Google Benchmark were found.
cmake --build --preset release -j "$(nproc)" --target vorlin-scheduler-bench vorlin-start-omp-static \
  vorlin-start-omp-dynamic vorlin-start-tbb-dynamic vorlin-start-none-static \
  vorlin-start-none-dynamic >/dev/null || {
  echo "bench/compare_schedulers.sh: no scheduler benchmark built (libtbb-dev or libbenchmark-dev missing?)" >&2
  exit 1
}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
programs=(none-static none-dynamic omp-static omp-dynamic tbb-dynamic)
# Set here rather than left to the programs: a dynamically linked libgomp
# reads it before any constructor of the program runs. With libgomp's
# default (idle threads spin a while before sleeping) the start-up program
# took about 8 ms on 2 threads here instead of 0.8.
export OMP_WAIT_POLICY=PASSIVE

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "nproc = $(nproc), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "Start-up, whole process, ms (median of $rounds rounds of $runs runs):"
echo
for round in $(seq "$rounds"); do
  for t in "${threads[@]}"; do
    commands=()
    for p in "${programs[@]}"; do
      case "$p" in none-*) commands+=("$dir/vorlin-start-$p") ;; *) commands+=("$dir/vorlin-start-$p $t") ;; esac
    done
    hyperfine -N --warmup 5 --runs "$runs" --export-json "$out/start-$t-$round.json" \
      "${commands[@]}" >/dev/null 2>&1
  done
done
start_header() {
  printf '| program |'
  printf ' %s |' "${threads[@]/%/ thr}"
  printf '\n| --- |'
  printf ' ---: |%.0s' "${threads[@]}"
  printf '\n'
}
start_header
start_row() {  # PROGRAM-INDEX FIELD
  printf '| %s |' "${programs[$1]}"
  for t in "${threads[@]}"; do
    m=$(for f in "$out"/start-"$t"-*.json; do jq ".results[$1].$2 * 1000" "$f"; done | median)
    printf ' %.2f |' "$m"
  done
  printf '\n'
}
for i in "${!programs[@]}"; do start_row "$i" median; done
echo
echo "Fastest run, ms (median over the rounds): the start-up without the machine's other load"
echo
start_header
for i in "${!programs[@]}"; do start_row "$i" min; done
echo
echo "Sizes: $(for p in "${programs[@]}"; do printf '%s %s B, ' "$p" "$(stat -c %s "$dir/vorlin-start-$p")"; done)libtbb.so.12 $(stat -L -c %s /usr/lib/x86_64-linux-gnu/libtbb.so.12) B"
echo

# Medians from Google Benchmark's CSV: one table row per case and size, one
# column per thread count.
table() {
  awk -F, -v unit="$1" '
    /_median"?,/ {
      name = $1; gsub(/"/, "", name); sub(/\/real_time_median$/, "", name)
      n = split(name, part, "/"); row = part[1]; t = ""
      for (i = 2; i <= n; i++) {
        if (part[i] ~ /^threads:/) t = substr(part[i], 9)
        else row = row " " substr(part[i], index(part[i], ":") + 1)
      }
      if (!(row in seen)) { seen[row] = 1; order[++rows] = row }
      v[row, t] = $3
    }
    END {
      printf "| case (%s) | 1 thr | 2 thr | 4 thr | 8 thr | 15 thr |\n| --- | ---: | ---: | ---: | ---: | ---: |\n", unit
      # Rows by name, whatever order the interleaved repetitions came in.
      for (r = 1; r <= rows; r++)
        for (q = r + 1; q <= rows; q++)
          if (order[q] < order[r]) { tmp = order[r]; order[r] = order[q]; order[q] = tmp }
      for (r = 1; r <= rows; r++) {
        printf "| %s |", order[r]
        split("1 2 4 8 15", ts, " ")
        for (k = 1; k <= 5; k++) {
          x = v[order[r], ts[k]]
          printf(x >= 100 ? " %.0f |" : " %.3g |", x)
        }
        printf "\n"
      }
    }'
}
bench() {
  "$dir/vorlin-scheduler-bench" --benchmark_repetitions="$repetitions" --benchmark_min_time=0.2 \
    --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
    --benchmark_format=csv --benchmark_filter="$1" 2>/dev/null
}

echo "In one process, libgomp with OMP_WAIT_POLICY=PASSIVE, medians of $repetitions:"
echo
bench '_empty_' | table us
echo
bench '^(omp|tbb)_(tasks|loop)/' | table us
echo
echo "libgomp with OMP_WAIT_POLICY=ACTIVE:"
echo
OMP_WAIT_POLICY=ACTIVE bench '^omp_empty_' | table us
echo
OMP_WAIT_POLICY=ACTIVE bench '^omp_(tasks|loop)/' | table us
