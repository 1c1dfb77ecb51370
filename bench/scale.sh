#!/usr/bin/env bash
# Scaling: the program on random trees of growing size (and a path), each on
# a list of thread counts, the counts of one tree taken in turn
# (vorlin-alternate) so that the machine's drift falls on all of them alike.
# Writes the medians, the peak memory and a note of the machine and the run,
# and plots time against size, time against threads and peak memory against
# size with gnuplot (apt-get install gnuplot-nox).
#
#   bench/scale.sh [--sizes LIST] [--threads LIST] [--path-sizes LIST]
#                  [--rounds N] [--huge] [--record] [--plot-only] [--data DIR]
#
# --sizes      vertices of the random trees, comma-separated; 1e7 and 5e8
#              are understood (default 1e4,1e5,1e6,1e7)
# --huge       the sizes 1e4 to 1e8 and 5e8 (5e8 needs about 11 GB of disk
#              for its text and 21.5 GiB of memory; a size that would not fit
#              is skipped with a message)
# --threads    thread counts, comma-separated, "all" for every processor;
#              sorted and each taken once (default 1,2,4,8,all)
# --path-sizes vertices of path trees, or "none" (default: the largest size
#              up to 1e7)
# --rounds     runs of each count per tree (default 5; from 10^8 vertices on,
#              one run each, as a run there takes up to a minute)
# --record     write the committed figures, bench/scale.csv,
#              bench/scale-memory.csv, bench/scale-run.txt and bench/scale.png;
#              without it everything goes to bench/out/scale/
# --plot-only  draw the plot again from the CSV files as they are
# --data DIR   where the generated trees are kept (default bench/out/scale);
#              a tree already there is used again
set -euo pipefail
cd "$(dirname "$0")/.."

usage() {
  echo "usage: bench/scale.sh [--sizes LIST] [--threads LIST] [--path-sizes LIST]" \
    "[--rounds N] [--huge] [--record] [--plot-only] [--data DIR]" >&2
  exit 2
}
fail() { echo "bench/scale.sh: $*" >&2; exit 1; }

# A count as digits, or as MeK for M times ten to the K ("1e7", "5e8").
number() {
  case "$1" in
    *[!0-9e]* | "" | e* | *e | *e*e*) fail "not a count: \"$1\"" ;;
    *e*) awk -v m="${1%e*}" -v k="${1#*e}" 'BEGIN { n = m; while (k-- > 0) n *= 10; printf "%.0f\n", n }' ;;
    *) echo "$((10#$1))" ;;
  esac
}

# A comma-separated list of counts, sorted and each once.
count_list() {
  local word
  IFS=, read -r -a words <<<"$1"
  [ ${#words[@]} -gt 0 ] || fail "empty list"
  for word in "${words[@]}"; do
    if [ "$word" = all ]; then nproc; else number "$word"; fi
  done | sort -n -u
}

all=$(nproc)
sizes=10000,100000,1000000,10000000 threads=1,2,4,8,all path_sizes="" rounds=5
record=0 plot_only=0 data=""
while [ $# -gt 0 ]; do
  case "$1" in
    --sizes) [ $# -ge 2 ] || usage; sizes="$2"; shift ;;
    --huge) sizes=10000,100000,1000000,10000000,100000000,500000000 ;;
    --threads) [ $# -ge 2 ] || usage; threads="$2"; shift ;;
    --path-sizes) [ $# -ge 2 ] || usage; path_sizes="$2"; shift ;;
    --rounds) [ $# -ge 2 ] || usage; rounds="$2"; shift ;;
    --record) record=1 ;;
    --plot-only) plot_only=1 ;;
    --data) [ $# -ge 2 ] || usage; data="$2"; shift ;;
    *) usage ;;
  esac
  shift
done
case "$rounds" in "" | *[!0-9]* | 0) fail "--rounds needs a count of 1 or more" ;; esac
# Through a variable, so that a bad list stops the script here.
list=$(count_list "$sizes")
mapfile -t sizes <<<"$list"
list=$(count_list "$threads")
mapfile -t threads <<<"$list"
[ "${threads[0]}" -ge 1 ] || fail "a thread count must be 1 or more"
[ "${sizes[0]}" -ge 2 ] || fail "a tree needs 2 vertices or more"
if [ -z "$path_sizes" ]; then
  path_sizes=none
  for n in "${sizes[@]}"; do [ "$n" -gt 10000000 ] || path_sizes=$n; done
fi
paths=()
if [ "$path_sizes" != none ]; then
  list=$(count_list "$path_sizes")
  mapfile -t paths <<<"$list"
fi

if [ "$record" = 1 ]; then dest=bench; else dest=bench/out/scale; fi
csv=$dest/scale.csv memory=$dest/scale-memory.csv note=$dest/scale-run.txt png=$dest/scale.png
[ -n "$data" ] || data=bench/out/scale
mkdir -p "$dest" "$data"
command -v gnuplot >/dev/null || fail "needs gnuplot (apt-get install gnuplot-nox)"

load() { cut -d' ' -f1 /proc/loadavg; }

# Bytes of text a tree of $1 vertices takes, and the program's peak memory on
# a tree of shape $2 with $1 vertices, both with room to spare (10^7 random
# vertices: 635 MiB; 10^8: 2.04 GB of text and 3.95 GiB; 5*10^8: 19.7 GiB;
# a path of 10^7: 0.9 GiB). From 10^8 vertices on, the tables are mapped on
# their own and the heap keeps no more than a few per cent beside them.
text_bytes() { echo $(($1 * 22)); }
peak_bytes() {
  if [ "$2" = path ]; then
    echo $(($1 * 100))
  elif [ "$1" -ge 100000000 ]; then
    echo $(($1 * 45))
  else
    echo $(($1 * 72))
  fi
}

if [ "$plot_only" = 0 ]; then
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" >/dev/null
  gen=$(realpath build/release/bench/vorlin-gen)
  program=$(realpath build/release/vorlin)
  alternate=$(realpath build/release/bench/vorlin-alternate)
  cases=()
  for n in "${sizes[@]}"; do cases+=("random $n"); done
  for n in "${paths[@]}"; do cases+=("path $n"); done

  load_before=$(load) started=$(date -u '+%F %H:%M UTC')
  # Written to scratch files first, so that a run cut short leaves the
  # figures it replaces as they were.
  echo "shape,vertices,threads,median_ms,p10_ms,rounds" >"$csv.part"
  echo "shape,vertices,threads,peak_mib" >"$memory.part"
  skipped=()
  for entry in "${cases[@]}"; do
    read -r shape vertices <<<"$entry"
    dir="$data/$shape-$vertices"
    # Checked first: a tree that could not be searched here is not worth its
    # gigabytes of text.
    free_memory=$(($(awk '$1 == "MemAvailable:" { print $2 }' /proc/meminfo) * 1024))
    if [ "$(peak_bytes "$vertices" "$shape")" -gt "$free_memory" ]; then
      echo "bench/scale.sh: $shape $vertices skipped: it needs about $(($(peak_bytes "$vertices" "$shape") >> 30)) GiB of memory, $((free_memory >> 30)) GiB available" >&2
      skipped+=("$entry"); continue
    fi
    mkdir -p "$dir"
    if [ ! -s "$dir/vorlin.in" ]; then
      free_disk=$(($(df -P -k "$dir" | awk 'NR == 2 { print $4 }') * 1024))
      if [ "$(text_bytes "$vertices")" -gt "$free_disk" ]; then
        echo "bench/scale.sh: $shape $vertices skipped: its text needs about $(($(text_bytes "$vertices") >> 30)) GiB of disk, $((free_disk >> 30)) GiB free in $dir" >&2
        skipped+=("$entry"); continue
      fi
      echo "generating $shape $vertices" >&2
      if ! "$gen" "$shape" "$vertices" --seed 1 >"$dir/vorlin.in.part"; then
        rm -f "$dir/vorlin.in.part"
        echo "bench/scale.sh: $shape $vertices skipped: vorlin-gen could not make it" >&2
        skipped+=("$entry"); continue
      fi
      mv "$dir/vorlin.in.part" "$dir/vorlin.in"
    fi
    r=$rounds
    [ "$vertices" -lt 100000000 ] || r=1
    commands=()
    for t in "${threads[@]}"; do commands+=("$program -q -j $t"); done
    rounds_said="$r rounds"
    [ "$r" != 1 ] || rounds_said="one round"
    echo "running $shape $vertices on ${threads[*]} threads, $rounds_said (load $(load))" >&2
    if ! (cd "$dir" && "$alternate" "$r" "${commands[@]}") >"$dest/scale.one"; then
      echo "bench/scale.sh: $shape $vertices skipped: a run failed" >&2
      skipped+=("$entry"); continue
    fi
    # Each line: the command's words, then median, 10th percentile, peak.
    awk -v s="$shape" -v n="$vertices" -v r="$r" \
      '{ print s "," n "," $(NF - 3) "," $(NF - 2) "," $(NF - 1) "," r }' "$dest/scale.one" >>"$csv.part"
    awk -v s="$shape" -v n="$vertices" \
      '{ print s "," n "," $(NF - 3) "," $NF }' "$dest/scale.one" >>"$memory.part"
  done
  rm -f "$dest/scale.one"
  mv "$csv.part" "$csv"
  mv "$memory.part" "$memory"
  commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
  git diff --quiet HEAD -- app read tree search util gen CMakeLists.txt 2>/dev/null || commit="$commit with changes"
  {
    echo "date: $started"
    echo "commit: $commit"
    echo "processors (nproc): $all"
    echo "processor: $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)"
    echo "memory: $(awk '$1 == "MemTotal:" { printf "%.1f GiB", $2 / 1048576 }' /proc/meminfo)"
    echo "load average: $load_before at the start, $(load) at the end"
    echo "rounds: $rounds (one from 10^8 vertices on)"
    [ ${#skipped[@]} -eq 0 ] || echo "skipped: ${skipped[*]}"
  } >"$note"
  cat "$note" "$csv"
fi

[ "$(wc -l <"$csv" 2>/dev/null || echo 0)" -gt 1 ] || fail "no figures in $csv to plot"

# One data file per line of the plot, and its title.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
power() {  # 100000 -> 10^{5}, 500000000 -> 5·10^{8}, others as they are
  awk -v n="$1" 'BEGIN { k = 0; m = n; while (m >= 10 && m % 10 == 0) { m /= 10; k++ }
    if (k < 3) print n; else if (m == 1) print "10^{" k "}"; else print m "·10^{" k "}" }'
}
threads_title() { if [ "$1" = 1 ]; then echo "1 thread"; else echo "$1 threads"; fi; }
mapfile -t plot_threads < <(awk -F, 'NR > 1 { print $3 }' "$csv" | sort -n -u)
mapfile -t plot_trees < <(awk -F, 'NR > 1 { print $1 " " $2 }' "$csv" | sort -k1,1r -k2,2n -u)

# A thread count keeps its colour in both panels against size; its path is
# an open circle of that colour.
by_size="" by_threads="" by_memory="" colour=0 paths_shown=0
for t in "${plot_threads[@]}"; do
  colour=$((colour + 1))
  for kind in time memory; do
    if [ "$kind" = time ]; then from=$csv; else from=$memory; fi
    awk -F, -v t="$t" 'NR > 1 && $1 == "random" && $3 == t { print $2, $4 }' "$from" >"$work/$kind-$t"
    awk -F, -v t="$t" 'NR > 1 && $1 == "path" && $3 == t { print $2, $4 }' "$from" >"$work/path-$kind-$t"
    line="'$work/$kind-$t' using 1:2 with linespoints pt 7 lw 2 lc $colour title '$(threads_title "$t")', "
    [ ! -s "$work/path-$kind-$t" ] ||
      { line+="'$work/path-$kind-$t' using 1:2 with points pt 6 ps 2 lc $colour notitle, "; paths_shown=1; }
    if [ "$kind" = time ]; then by_size+=$line; else by_memory+=$line; fi
  done
done
if [ "$paths_shown" = 1 ]; then
  by_size+="1/0 with points pt 6 ps 2 lc rgb 'black' title 'path (circles)', "
  by_memory+="1/0 with points pt 6 ps 2 lc rgb 'black' title 'path (circles)', "
fi
for tree in "${plot_trees[@]}"; do
  read -r shape n <<<"$tree"
  awk -F, -v s="$shape" -v n="$n" 'NR > 1 && $1 == s && $2 == n { print $3, $4 }' "$csv" | sort -n >"$work/threads-$shape-$n"
  by_threads+="'$work/threads-$shape-$n' using 1:2 with linespoints pt 5 lw 2 title '$shape $(power "$n")', "
done
xtics_threads=$(printf '%s,' "${plot_threads[@]}")
# Room beyond the first and last points, so that none sits on the frame.
mapfile -t plot_sizes < <(awk -F, 'NR > 1 { print $2 }' "$csv" | sort -n -u)
size_range="[${plot_sizes[0]} / 2.0 : ${plot_sizes[-1]} * 2.0]"
threads_range="[${plot_threads[0]} / 1.25 : ${plot_threads[-1]} * 1.25]"
title="vorlin, median wall time of runs taken in turn"
if [ -s "$note" ]; then
  title+=": $(sed -n 's/^processors (nproc): /nproc = /p' "$note"), load $(sed -n 's/^load average: \([^ ]*\) at the start, \([^ ]*\) at the end/\1 to \2/p' "$note"), $(sed -n 's/^date: //p' "$note")"
fi

gnuplot <<PLOT
set terminal pngcairo size 2000,600 enhanced font ",11"
set output "$png"
set multiplot layout 1,3 title "$title"
set grid
set logscale xy
set format x "10^{%L}"
set format y "10^{%L}"
set key outside right top vertical box
set xlabel "vertices (random tree, seed 1)"
set ylabel "wall time, ms"
set title "time against size"
set xrange $size_range
plot ${by_size%, }
set format x "%g"
set xtics (${xtics_threads%,})
set xlabel "threads"
set title "time against threads"
set xrange $threads_range
plot ${by_threads%, }
set format x "10^{%L}"
set xtics auto
set xlabel "vertices (random tree, seed 1)"
set ylabel "peak resident memory, MiB"
set title "peak memory against size"
set xrange $size_range
plot ${by_memory%, }
unset multiplot
PLOT
echo "$png written" >&2
