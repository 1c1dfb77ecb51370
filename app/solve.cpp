#include "app/solve.hpp"

#include "search/state.hpp"

namespace vorlin {

Outcome solve(const Input& input) {
  if (input.NL == 0) return {input.NS == 0 ? std::pair{1, 1} : std::pair{0, 0}, false};
  load(input.tree, input.NS, input.NL);
  get(input.tree.start);
  return {ans, true};
}

}  // namespace vorlin
