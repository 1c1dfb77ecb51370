#include "app/solve.hpp"

#include "search/state.hpp"

namespace vorlin {

Outcome solve(Input input) {
  if (input.NL == 0) return {input.NS == 0 ? std::pair{1, 1} : std::pair{0, 0}, false};
  const std::int32_t start = input.tree.start;
  load(std::move(input.tree), input.NS, input.NL);
  get(start);
  return {ans, true};
}

}  // namespace vorlin
