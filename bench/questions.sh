#!/usr/bin/env bash
# Many questions of one tree against one run a question: builds the release
# preset, makes the cases, runs each way in turn (a round each), and prints
# the median of each and their ratio, with the processors and the load.
#
#   bench/questions.sh [--small] [--rounds N] [--binary PATH]
#
# Cases: 100 questions (every other one planted on a random path, the rest
# random) on 10^6 random vertices, against 100 runs of one -Q each; 1,000
# on 100,099 against 1,000 runs; one question by -Q against the same one in
# the header; the peak memory of the 100 questions against the first one
# alone and against the median and the most of their own runs, and --count
# against the pairs alone (time and memory); 1,000 copies of one question
# against it once; the peak memory of questions no path answers on -j 1, 15
# and 256. --small runs tiny trees, as a smoke test.
set -euo pipefail
cd "$(dirname "$0")/.."

small=0 rounds=3 binary=""
while [ $# -gt 0 ]; do
  case "$1" in
    --small) small=1 ;;
    --rounds) rounds="$2"; shift ;;
    --binary) binary="$(realpath "$2")"; shift ;;
    *) echo "usage: bench/questions.sh [--small] [--rounds N] [--binary PATH]" >&2; exit 2 ;;
  esac
  shift
done

cmake --preset release >/dev/null
cmake --build --preset release -j 8 >/dev/null
gen=build/release/bench/vorlin-gen
[ -n "$binary" ] || binary="$(realpath build/release/vorlin)"
if [ "$small" = 1 ]; then
  big=20000 mid=2000
else
  big=1000000 mid=100099
fi
out=bench/out/questions
mkdir -p "$out"
"$gen" random "$big" --seed 11 --questions 100 "$out/big.q" >"$out/big.in"
"$gen" random "$mid" --seed 12 --questions 1000 "$out/mid.q" >"$out/mid.in"

now() { date +%s.%N; }
# Seconds one command takes, its output thrown away.
seconds() {
  local t0
  t0=$(now)
  "$@" >/dev/null
  awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.4f\n", b - a }'
}
# Seconds of one run a question of file $1 on tree $2.
one_run_each() {
  local t0 ns nl
  t0=$(now)
  while read -r ns nl; do
    "$binary" -q "-Q$ns,$nl" "$2" - >/dev/null
  done <"$1"
  awk -v a="$t0" -v b="$(now)" 'BEGIN { printf "%.4f\n", b - a }'
}
median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
peak_kb() { /usr/bin/time -f %M "$@" 2>&1 >/dev/null | tail -n 1; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

echo "nproc $(nproc); load before: $(uptime | sed 's/.*load average: //')"
echo "binary $binary; $rounds rounds, each way in turn; medians"
echo
declare -A times
for ((r = 0; r < rounds; ++r)); do
  times[big_all]+="$(seconds "$binary" -q --queries="$out/big.q" "$out/big.in" -) "
  times[big_each]+="$(one_run_each "$out/big.q" "$out/big.in") "
  times[mid_all]+="$(seconds "$binary" -q --queries="$out/mid.q" "$out/mid.in" -) "
  times[mid_each]+="$(one_run_each "$out/mid.q" "$out/mid.in") "
done
# The header's question against the same one by -Q: many short rounds.
read -r _ ns nl < <(head -n 1 "$out/big.in")
# Which runs second matters (by a few per cent here): each goes first in
# every other round.
for ((r = 0; r < 10 * rounds + 1; ++r)); do
  if ((r % 2 == 0)); then
    times[header]+="$(seconds "$binary" -q "$out/big.in" -) "
    times[option]+="$(seconds "$binary" -q "-Q$ns,$nl" "$out/big.in" -) "
  else
    times[option]+="$(seconds "$binary" -q "-Q$ns,$nl" "$out/big.in" -) "
    times[header]+="$(seconds "$binary" -q "$out/big.in" -) "
  fi
done
for ((r = 0; r < rounds; ++r)); do
  times[pairs]+="$(seconds "$binary" -q --queries="$out/big.q" "$out/big.in" -) "
  times[count]+="$(seconds "$binary" -q --count --queries="$out/big.q" "$out/big.in" -) "
done
# One question asked 1,000 times against the same asked once; and a run of
# questions that no path answers beside one that may, whose memory must not
# grow with the threads.
read -r _ ns0 nl0 < <(head -n 1 "$out/mid.in")
for ((i = 0; i < 1000; ++i)); do echo "$ns0 $nl0"; done >"$out/copies.q"
{ echo "$ns0 $nl0"; awk -v k="$big" 'BEGIN { for (i = 1; i <= k; ++i) print i, -1 - i % 7 }'; } \
  >"$out/dead.q"
for ((r = 0; r < rounds; ++r)); do
  times[copies]+="$(seconds "$binary" -q --queries="$out/copies.q" "$out/mid.in" -) "
  times[once]+="$(seconds "$binary" -q "-Q$ns0,$nl0" "$out/mid.in" -) "
done
mem_dead_1=$(peak_kb "$binary" -q -j 1 --queries="$out/dead.q" "$out/big.in" -)
mem_dead_15=$(peak_kb "$binary" -q -j 15 --queries="$out/dead.q" "$out/big.in" -)
mem_dead_256=$(peak_kb "$binary" -q -j 256 --queries="$out/dead.q" "$out/big.in" -)
m() { tr ' ' '\n' <<<"${times[$1]}" | grep . | median; }
read -r ns1 nl1 < <(head -n 1 "$out/big.q")
mem_one=$(peak_kb "$binary" -q "-Q$ns1,$nl1" "$out/big.in" -)
mem_all=$(peak_kb "$binary" -q --queries="$out/big.q" "$out/big.in" -)
mem_count=$(peak_kb "$binary" -q --count --queries="$out/big.q" "$out/big.in" -)
# Each question's own run: the median and the most of their peaks.
while read -r ns nl; do peak_kb "$binary" -q "-Q$ns,$nl" "$out/big.in" -; done <"$out/big.q" \
  >"$out/big.peaks"
mem_median=$(median <"$out/big.peaks")
mem_most=$(sort -g "$out/big.peaks" | tail -n 1)

printf '| case | this way | the other | ratio | limit |\n|---|---|---|---|---|\n'
printf '| 100 questions, %s vertices: one run / 100 runs | %s s | %s s | %s | 0.2 |\n' \
  "$big" "$(m big_all)" "$(m big_each)" "$(ratio "$(m big_all)" "$(m big_each)")"
printf '| 1,000 questions, %s vertices: one run / 1,000 runs | %s s | %s s | %s | 0.15 |\n' \
  "$mid" "$(m mid_all)" "$(m mid_each)" "$(ratio "$(m mid_all)" "$(m mid_each)")"
printf '| one question: -Q / header | %s s | %s s | %s | 1.03 |\n' \
  "$(m option)" "$(m header)" "$(ratio "$(m option)" "$(m header)")"
printf '| peak memory: 100 questions / the first alone | %s MiB | %s MiB | %s | 1.5 |\n' \
  "$((mem_all / 1024))" "$((mem_one / 1024))" "$(ratio "$mem_all" "$mem_one")"
printf '| peak memory: 100 questions / the median of their own runs | %s MiB | %s MiB | %s | 1.5 |\n' \
  "$((mem_all / 1024))" "$((mem_median / 1024))" "$(ratio "$mem_all" "$mem_median")"
printf '| peak memory: 100 questions / the most of their own runs | %s MiB | %s MiB | %s | 1.5 |\n' \
  "$((mem_all / 1024))" "$((mem_most / 1024))" "$(ratio "$mem_all" "$mem_most")"
printf '| 100 questions: --count / pairs alone, time | %s s | %s s | %s | 1.6 |\n' \
  "$(m count)" "$(m pairs)" "$(ratio "$(m count)" "$(m pairs)")"
printf '| 100 questions: --count / pairs alone, peak memory | %s MiB | %s MiB | %s | 1.6 |\n' \
  "$((mem_count / 1024))" "$((mem_all / 1024))" "$(ratio "$mem_count" "$mem_all")"
printf '| 1,000 copies of one question / the question once, %s vertices | %s s | %s s | %s | 1.5 |\n' \
  "$mid" "$(m copies)" "$(m once)" "$(ratio "$(m copies)" "$(m once)")"
printf '| peak memory: %s questions no path answers and one, -j 15 / -j 1 | %s MiB | %s MiB | %s | 1.5 |\n' \
  "$big" "$((mem_dead_15 / 1024))" "$((mem_dead_1 / 1024))" "$(ratio "$mem_dead_15" "$mem_dead_1")"
printf '| peak memory: the same, -j 256 / -j 15 | %s MiB | %s MiB | %s | 1.5 |\n' \
  "$((mem_dead_256 / 1024))" "$((mem_dead_15 / 1024))" "$(ratio "$mem_dead_256" "$mem_dead_15")"
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
