#!/usr/bin/env bash
# Scaling: random trees of 10^4 to 10^7 vertices (10^8 with --huge, about
# 1.9 GB of text), each run on 1, 2, 4, 8 threads and on every processor,
# in turn (vorlin-alternate); a 10^7-vertex path too. Writes the medians to
# bench/scale.csv and the peak memory to bench/scale-memory.csv, and plots
# time against size and against threads, both on log scales, to
# bench/scale.png with gnuplot (apt-get install gnuplot-nox).
#
#   bench/scale.sh [--rounds N] [--huge] [--plot-only]
#
# --plot-only draws bench/scale.png again from the CSV files as they are.
set -euo pipefail
cd "$(dirname "$0")/.."
rounds=5 huge=0 plot_only=0
while [ $# -gt 0 ]; do
  case "$1" in
    --rounds) rounds="$2"; shift ;;
    --huge) huge=1 ;;
    --plot-only) plot_only=1 ;;
    *) echo "usage: bench/scale.sh [--rounds N] [--huge] [--plot-only]" >&2; exit 2 ;;
  esac
  shift
done
command -v gnuplot >/dev/null || { echo "bench/scale.sh: needs gnuplot" >&2; exit 1; }
csv=bench/scale.csv memory=bench/scale-memory.csv
all=$(nproc)
threads=(1 2 4 8 "$all")
if [ "$plot_only" = 0 ]; then
cmake --preset release >/dev/null
cmake --build --preset release -j >/dev/null
gen=$(realpath build/release/bench/vorlin-gen)
program=$(realpath build/release/vorlin)
alternate=$(realpath build/release/bench/vorlin-alternate)
cases=("random 10000" "random 100000" "random 1000000" "random 10000000" "path 10000000")
[ "$huge" = 1 ] && cases+=("random 100000000")

out=bench/out/scale
mkdir -p "$out"
echo "shape,vertices,threads,median_ms" >"$csv"
echo "shape,vertices,threads,peak_mib" >"$memory"
for entry in "${cases[@]}"; do
  read -r shape vertices <<<"$entry"
  dir="$out/$shape-$vertices"
  mkdir -p "$dir"
  [ -s "$dir/vorlin.in" ] || "$gen" "$shape" "$vertices" --seed 1 >"$dir/vorlin.in"
  commands=()
  for t in "${threads[@]}"; do commands+=("$program -q -j $t"); done
  (cd "$dir" && "$alternate" "$rounds" "${commands[@]}") |
    awk -v s="$shape" -v n="$vertices" '{ print s "," n "," $(NF - 2) "," $(NF - 1) }' >>"$csv"
  for t in "${threads[@]}"; do
    kb=$(cd "$dir" && /usr/bin/time -f %M "$program" -q -j "$t" 2>&1 >/dev/null | tail -n 1)
    echo "$shape,$vertices,$t,$(awk -v kb="$kb" 'BEGIN { printf "%.1f", kb / 1024 }')" >>"$memory"
  done
done
cat "$csv"
fi

gnuplot <<PLOT
set terminal pngcairo size 1200,500 noenhanced
set output "bench/scale.png"
set datafile separator ","
set multiplot layout 1,2 title "vorlin on $(nproc) cores, median of $rounds runs taken in turn ($(date -u +%F))"
set logscale xy
set grid
set key left top
set xlabel "vertices (random tree)"
set ylabel "wall time, ms"
plot for [t in "${threads[*]}"] sprintf("< awk -F, '\$1 == \"random\" && \$3 == %s' $csv", t) \
  using 2:4 with linespoints title sprintf("%s threads", t)
set xlabel "threads"
set logscale x 2
set key right center
plot for [n in "10000 100000 1000000 10000000"] \
  sprintf("< awk -F, '\$1 == \"random\" && \$2 == %s' $csv", n) using 3:4 with linespoints \
  title sprintf("random %s", n), \
  "< awk -F, '\$1 == \"path\"' $csv" using 3:4 with linespoints title "path 10000000"
unset multiplot
PLOT
echo "bench/scale.png written"
