// vorlin: reads a weighted tree from vorlin.in and writes to vorlin.out the
// smallest pair of vertices joined by a path of the required weight sum and
// edge count ("0 0" when there is none). See README.md.
#include <malloc.h>

#include <cstdio>
#include <ctime>
#include <exception>
#include <new>

#include "app/failure.hpp"
#include "app/read_input.hpp"
#include "app/solve.hpp"
#include "app/write_answer.hpp"

int main() {
  // Keep freed memory for reuse instead of handing it back: on the machines
  // this runs on, first touching a fresh page costs microseconds, and the
  // reader's tables are freed just before the search's are made.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  try {
    const vorlin::Outcome outcome = vorlin::solve(vorlin::read_input_file("vorlin.in"));
    vorlin::write_answer("vorlin.out", outcome.answer);
    if (outcome.searched) {
      // Whole seconds of processor time, truncated.
      const long long millis = static_cast<long long>(std::clock()) * 1000 / CLOCKS_PER_SEC;
      std::fprintf(stderr, "%lld\n", millis / 1000);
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
