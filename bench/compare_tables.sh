#!/usr/bin/env bash
# Measures the suite with each container behind `have`: the built-in table,
# std::map, std::unordered_map, boost::unordered_flat_map and
# absl::flat_hash_map (the last two need libboost1.81-dev and libabsl-dev).
# All five are linked dynamically, as Debian ships absl as shared libraries
# only, so their times carry the same start-up cost.
#
#   bench/compare_tables.sh [--runs N] [--small]
set -euo pipefail
cd "$(dirname "$0")/.."
names=(built-in std::map std::unordered_map boost::unordered_flat_map absl::flat_hash_map)
for kind in 0 1 2 3 4; do
  dir=build/table-$kind
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DVORLIN_PATH_TABLE_ALTERNATIVE=$kind \
    -DVORLIN_STATIC=OFF >/dev/null
  cmake --build "$dir" -j --target vorlin >/dev/null
  echo "### ${names[$kind]}"
  echo
  bench/run.sh --binary "$dir/vorlin" "$@"
  echo
done
