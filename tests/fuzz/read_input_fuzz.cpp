// libFuzzer target: any bytes as vorlin.in. The reader must either accept
// them or fail with a Failure; an accepted small tree must get the brute
// force's answer from the search.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "app/solve.hpp"
#include "read/read_input.hpp"
#include "reference.hpp"
#include "util/failure.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small refills that vary with the input make tokens straddle them.
  const std::size_t chunk = 1 + size % 61;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  vorlin::TokenScanner scanner = vorlin::TokenScanner::over_text(text, chunk);
  vorlin::test::Input input;
  try {
    input = vorlin::test::read_and_build(scanner, "vorlin.in");
  } catch (const vorlin::Failure&) {
    return 0;
  }
  const auto answer = vorlin::solve(input.tree, input.NS, input.NL).answer;
  if (input.tree.vertex_count() <= 300) {
    vorlin::gen::GenTree tree;
    tree.n = input.tree.vertex_count();
    // The reader hands the tree over as adjacency lists; each edge is in
    // the lists of both its ends.
    for (std::int32_t u = 1; u <= tree.n; ++u) {
      for (const auto& [v, w] : input.tree.lists[u]) {
        if (u < v) tree.edges.push_back({input.tree.id_of[u], input.tree.id_of[v], w});
      }
    }
    if (answer != vorlin::test::brute_force(tree, input.NS, input.NL).pair) std::abort();
  }
  return 0;
}
