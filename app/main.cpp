// vorlin: reads a weighted tree and writes the smallest pair of vertices
// joined by a path of the required weight sum and edge count ("0 0" when
// there is none). See README.md and man/vorlin.1.
#include <malloc.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "app/answer_text.hpp"
#include "app/asked_ends.hpp"
#include "app/asked_questions.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "app/large_blocks.hpp"
#include "lib/heap_warmup.hpp"
#include "lib/search_tree.hpp"
#include "read/read_input.hpp"
#include "util/failure.hpp"
#include "util/kept_pages.hpp"
#include "util/thread_supply.hpp"

namespace {

// The heap warm-up policy. The run's tables take four to nine times the
// input's size, the most on long paths; marking seven times the input for
// huge pages, at once before the tables are made, spares those most of their
// page faults (bench/HISTORY.md, "Heap and huge pages", has the figures; at
// five times, a star of 100,099 leaves took 400 more faults of 4 KiB, a
// tenth of its run). A file's size is taken as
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
    vorlin::internal::warm_heap(static_cast<std::size_t>(7 * (input - warmed_for_)));
    warmed_for_ = input;
  }

 private:
  std::uint64_t warmed_for_ = 0;
};

// The stack of each thread of the team but the calling one. Every walk is
// iterative; what nests is the split of a piece inside the split of the
// piece it came from, each half the size of the one before at most, so at
// most 31 levels for 2^31 - 1 vertices (a piece handed to the pool is split
// by the thread that takes it, at the bottom of its stack, never inside
// another's split). A level's frames take under 1 KiB (g++ -fstack-usage:
// 144 bytes for split when it was measured), and the deepest level's
// work (collecting, matching, a table's growth, a seed drawn from
// std::random_device at 5 KiB) under 16 KiB: under 48 KiB in all, with the
// threads' own variables (800 bytes). 256 KiB leaves five times that, where
// the system's default of 8 MiB a thread took 120 MB of address space on 15
// threads and 8 GiB on 1,024. Every tree tried ran at 16 KiB, the least
// libgomp takes (bench/HISTORY.md, "Memory under limits").
constexpr char kWorkerStack[] = "256K";

// Set before the OpenMP runtime starts, when the user has not set it.
bool worker_stack_is_ours = false;

// Idle threads of the search's team sleep rather than spin: spinning ones
// take the processor from busy ones sharing its core, which made 100,099
// vertices slower on 15 threads than on one (bench/HISTORY.md, "Search on
// threads"). The OpenMP runtime reads its environment in a constructor of
// its own; this one comes first (priority 101) in the static program, and a
// user's own setting stands.
[[gnu::constructor(101)]] void prefer_sleeping_threads() {
  setenv("OMP_WAIT_POLICY", "PASSIVE", 0);
  worker_stack_is_ours = std::getenv("OMP_STACKSIZE") == nullptr;
  setenv("OMP_STACKSIZE", kWorkerStack, 0);
}

// The stack the runtime gives each thread it makes, as far as it can be
// known: a dynamically linked runtime has read its environment before the
// program's setting was made (0: the system's default).
std::size_t worker_stack_bytes() {
#if defined(VORLIN_LINKED_STATICALLY)
  const bool ours_taken = true;
#else
  const bool ours_taken = false;
#endif
  if (worker_stack_is_ours && !ours_taken) return 0;
  const char* const setting = std::getenv("OMP_STACKSIZE");
  return setting == nullptr ? 0 : vorlin::internal::stack_bytes_of(setting);
}

// Under a limit on memory or threads, the team is cut to the threads that
// can be had and started at once, before the tables take the room: libgomp
// cannot run a team short of threads and ends the process instead. The
// runtime keeps a team's threads for the later ones, none of which is
// larger. Without limits nothing is started until a pass needs it, as small
// inputs need none.
int secure_threads(int threads) {
  if (threads <= 1 || !vorlin::internal::under_thread_limits()) return threads;
  const int had = vorlin::internal::threads_to_be_had(threads, worker_stack_bytes());
  if (had > 1) {
#pragma omp parallel num_threads(had)
    {}
  }
  return had;
}

int run(const vorlin::internal::Options& options) {
  std::vector<vorlin::internal::Question> questions = vorlin::internal::asked_questions(options);
  vorlin::internal::AskedEnds ends = vorlin::internal::asked_ends(options);
  const bool from_stdin = options.input == "-";
  const std::string input_name = from_stdin ? vorlin::internal::kStdinName : options.input;
  const bool json = options.format == vorlin::internal::Format::json;
  // JSON strings are UTF-8: a name that is not is refused as it is read.
  const vorlin::internal::NameRules name_rules{json, options.threads};
  const vorlin::internal::NameRules* const names = options.names ? &name_rules : nullptr;
  vorlin::internal::EdgeList edges =
      from_stdin ? vorlin::internal::read_input_fd(STDIN_FILENO, input_name, WarmAsRead(),
                                                   options.threads, options.header, names)
                 : vorlin::internal::read_input_file(input_name, WarmAsRead(), options.threads,
                                                     options.header, names);
  if (options.questions.empty()) questions.push_back({edges.NS, edges.NL});
  // The names go on to the answer; the tree holds their ids.
  const std::shared_ptr<const vorlin::internal::VertexNames> vertex_names = edges.names;
  const std::unique_ptr<vorlin::internal::SearchTree> tree =
      vorlin::internal::build_search_tree(std::move(edges), input_name, options.threads);
  // The search remakes few of the building's large tables, and its many
  // smaller ones would grow the heap beside the pages kept: 10^8 vertices
  // peaked 190 MiB higher with them (bench/HISTORY.md, "Heap and huge pages").
  vorlin::internal::give_back_kept_pages();
  if (options.names && ends.set().kind == vorlin::internal::EndSet::Kind::listed) {
    vorlin::internal::name_ends(ends, *vertex_names, options.threads);
  }
  std::vector<vorlin::internal::Outcome> outcomes;
  try {
    outcomes = tree->solve(questions, options.count, options.path, options.threads, nullptr,
                           ends.set(), options.pairs);
  } catch (const vorlin::internal::UnknownEnd& unknown) {
    vorlin::internal::fail_unknown_end(ends, unknown);
  }
  std::string text =
      vorlin::internal::answers_text(questions, outcomes, options.path, options.count, json,
                                     vertex_names.get(), options.pairs != 0);
  const bool searched =
      std::any_of(outcomes.begin(), outcomes.end(),
                  [](const vorlin::internal::Outcome& outcome) { return outcome.searched; });
  vorlin::internal::finish_run(options, std::move(text), searched);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Keep freed memory for reuse instead of handing it back: on the machines
  // this runs on, first touching a fresh page is slow, and the
  // reader's tables are freed just before the search's are made. The heap
  // warm-up relies on it.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  // One heap for all threads, so that what one search task frees the next
  // can use, whichever thread runs it; the search allocates little, so the
  // threads seldom wait on it.
  mallopt(M_ARENA_MAX, 1);
  // The search hands back what its first centroid's records kept.
  vorlin::internal::set_kept_pages_hand_back(&vorlin::internal::give_back_kept_pages);
  try {
    const vorlin::internal::CommandLine command = vorlin::internal::parse_command_line(argc, argv);
    if (const std::optional<int> status = vorlin::internal::answer_without_running(command)) {
      return *status;
    }
    vorlin::internal::Options options = command.options;
    options.threads = secure_threads(vorlin::internal::threads_for(options.threads));
    return run(options);
  } catch (...) {
    return vorlin::internal::report_fault();
  }
}
