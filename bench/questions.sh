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
# against the pairs alone (time and memory). --small runs tiny trees, as a
# smoke test.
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
echo
echo "load after: $(uptime | sed 's/.*load average: //')"
