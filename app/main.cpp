// vorlin: reads a weighted tree from vorlin.in and writes to vorlin.out the
// smallest pair of vertices joined by a path of the required weight sum and
// edge count ("0 0" when there is none). See README.md.
#include <malloc.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <exception>
#include <new>

#include "app/failure.hpp"
#include "app/heap_warmup.hpp"
#include "app/read_input.hpp"
#include "app/solve.hpp"
#include "app/write_answer.hpp"

namespace {

// The heap warm-up policy. The run's tables take four to eight times the
// input's size, the most on long paths; marking five times the input for
// huge pages, at once before the tables are made, spares those most of their
// page faults (bench/README.md has the figures). A file's size is taken as
// the system gives it: marking touches nothing, so a sparse file that claims
// gigabytes costs address space, not memory. A stream has no size: it is
// marked further each time the bytes read have grown by a quarter.
class WarmAsRead {
 public:
  void operator()(std::uint64_t bytes_read, std::uint64_t file_size) {
    const std::uint64_t input = std::max(bytes_read, file_size);
    if (4 * input < 5 * warmed_for_) return;
    // Marked blocks come from the top of the heap, past what is in use: only
    // the part not yet marked is asked for.
    vorlin::warm_heap(static_cast<std::size_t>(5 * (input - warmed_for_)));
    warmed_for_ = input;
  }

 private:
  std::uint64_t warmed_for_ = 0;
};

}  // namespace

int main() {
  // Keep freed memory for reuse instead of handing it back: on the machines
  // this runs on, first touching a fresh page costs microseconds, and the
  // reader's tables are freed just before the search's are made. The heap
  // warm-up relies on it.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  try {
    const vorlin::Outcome outcome =
        vorlin::solve(vorlin::read_input_file("vorlin.in", WarmAsRead()));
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
