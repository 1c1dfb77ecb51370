// vorlin: reads a weighted tree from vorlin.in and writes to vorlin.out the
// smallest pair of vertices joined by a path of the required weight sum and
// edge count ("0 0" when there is none). See README.md.
#include <cstdio>
#include <ctime>
#include <exception>
#include <iostream>
#include <new>

#include "app/failure.hpp"
#include "app/read_input.hpp"
#include "app/solve.hpp"
#include "app/write_answer.hpp"

int main() {
  try {
    const vorlin::Input input = vorlin::read_input_file("vorlin.in");
    const vorlin::Outcome outcome = vorlin::solve(input);
    vorlin::write_answer("vorlin.out", outcome.answer);
    if (outcome.searched) {
      // Whole seconds of processor time, truncated.
      const long long millis = static_cast<long long>(std::clock()) * 1000 / CLOCKS_PER_SEC;
      std::cerr << millis / 1000 << "\n";
    }
    return 0;
  } catch (const vorlin::Failure& failure) {
    std::fprintf(stderr, "vorlin: %s\n", failure.what());
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "vorlin: out of memory\n");
  } catch (const std::exception& e) {
    std::fprintf(stderr, "vorlin: %s\n", e.what());
  }
  return 1;
}
