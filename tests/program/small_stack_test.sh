#!/usr/bin/env bash
# The example answers with a 16 KiB main stack (ulimit -s 16), every time:
# where the stack's start lies varies from run to run, so 20 runs. With an
# empty environment, as the environment's strings take room on that stack
# too (a program that does nothing needs about 12 KiB of it here).
# usage: small_stack_test.sh VORLIN EXAMPLE_IN EXAMPLE_OUT
set -u
vorlin=$(realpath "$1") example_in=$2 example_out=$(realpath "$3")
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cp "$example_in" "$dir/vorlin.in"
cd "$dir" || exit 1
for run in $(seq 20); do
  rm -f vorlin.out
  for threads in 1 4; do
    if ! (ulimit -s 16 && exec -c "$vorlin" -q -j "$threads"); then
      echo "run $run, -j $threads: the program failed with a 16 KiB stack" >&2
      exit 1
    fi
    cmp vorlin.out "$example_out" || exit 1
  done
done
