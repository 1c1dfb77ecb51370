// The program's operator new for large blocks (app/large_blocks.cpp), built
// into this test alone with sizes of megabytes rather than hundreds of them:
// blocks aligned for huge pages and usable to their last byte; a deleted
// block's pages, contents and all, serving the next block asked for, smaller
// or larger; pages kept apart gathered into one block; and blocks alive never
// sharing a page, on one thread or on several at once.
//
// Each case runs in a process of its own, forked from this one, which makes
// no large block itself: the pages kept by one case cannot serve the next.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <new>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr std::size_t kMiB = std::size_t{1} << 20;
constexpr std::size_t kLarge = std::size_t{VORLIN_LARGE_BLOCK_MIB} * kMiB;
constexpr std::size_t kReused = std::size_t{VORLIN_REUSED_BLOCK_MIB} * kMiB;
constexpr std::size_t kHuge = 2 * kMiB;
constexpr std::size_t kPage = 4096;

static_assert(kReused < kLarge && kReused % kHuge == 0, "the sizes the cases are written for");

// Every 4 KiB page of a block starts with its tag and its index, and the
// block's last byte is written too: a page shared with another block, or
// cleared, or missing, shows.
std::uint64_t mark_of(std::uint32_t tag, std::size_t page) {
  return (std::uint64_t{tag} << 32) | page;
}

void mark(void* block, std::size_t size, std::uint32_t tag) {
  auto* const bytes = static_cast<unsigned char*>(block);
  for (std::size_t page = 0; page * kPage < size; ++page) {
    if (size - page * kPage >= sizeof(std::uint64_t)) {
      *reinterpret_cast<std::uint64_t*>(bytes + page * kPage) = mark_of(tag, page);
    }
  }
  bytes[size - 1] = static_cast<unsigned char>(tag);
}

std::uint64_t first_word(const void* block, std::size_t page) {
  return *reinterpret_cast<const std::uint64_t*>(static_cast<const unsigned char*>(block) +
                                                 page * kPage);
}

// What is wrong with a block marked with `tag` ("" if nothing).
std::string check(const void* block, std::size_t size, std::uint32_t tag) {
  const auto* const bytes = static_cast<const unsigned char*>(block);
  for (std::size_t page = 0; (page + 1) * kPage <= size; ++page) {
    if (first_word(block, page) != mark_of(tag, page)) {
      return "block " + std::to_string(tag) + ": page " + std::to_string(page) + " overwritten\n";
    }
  }
  if (bytes[size - 1] != static_cast<unsigned char>(tag)) {
    return "block " + std::to_string(tag) + ": last byte overwritten\n";
  }
  return "";
}

std::string misaligned(const void* block) {
  return reinterpret_cast<std::uintptr_t>(block) % kHuge == 0 ? "" : "block not 2 MiB-aligned\n";
}

// Runs `scenario` in a child process and returns what it found wrong ("" if
// nothing), or that the child did not end by itself.
std::string run_alone(std::string (*scenario)()) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return "no pipe";
  const pid_t child = fork();
  if (child < 0) return "no fork";
  if (child == 0) {
    close(pipe_ends[0]);
    const std::string faults = scenario();
    std::size_t sent = 0;
    while (sent < faults.size()) {
      const ssize_t wrote = write(pipe_ends[1], faults.data() + sent, faults.size() - sent);
      if (wrote <= 0) _exit(2);
      sent += static_cast<std::size_t>(wrote);
    }
    _exit(0);
  }
  close(pipe_ends[1]);
  std::string faults;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_ends[0], buffer, sizeof buffer)) > 0;) {
    faults.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    faults += "the case's process ended abnormally\n";
  return faults;
}

// A block freed, then one asked for again: from its pages, which keep what
// was written in them, up to the smaller of the two sizes; past a first
// block that was smaller, fresh pages, which read zero.
struct Reuse {
  const char* name;
  std::size_t first;
  std::size_t second;
  bool same_start;  // carved from the first block's pages where they lie
};

const Reuse kReuses[] = {
    {"same_size", 3 * kLarge, 3 * kLarge, true},
    {"smaller", 3 * kLarge, kLarge + 1, true},
    {"smaller_than_large", 3 * kLarge, kReused, true},
    {"part_of_a_huge_page", 3 * kLarge + 5, kReused + 1, true},
    {"larger_than_all_kept", kLarge + kHuge / 2, 3 * kLarge + 1, false},
};

void PrintTo(const Reuse& c, std::ostream* out) {
  *out << c.name;
}

class LargeBlockReuse : public testing::TestWithParam<Reuse> {};

const Reuse* current = nullptr;  // the case the child runs

std::string reuse_scenario() {
  const Reuse& c = *current;
  void* const first = ::operator new(c.first);
  std::string faults = misaligned(first);
  mark(first, c.first, 1);
  ::operator delete(first);
  void* const second = ::operator new(c.second);
  faults += misaligned(second);
  if ((second == first) != c.same_start) faults += "block not where expected\n";
  for (std::size_t page = 0; (page + 1) * kPage <= c.second; ++page) {
    const bool kept = (page + 1) * kPage <= c.first;
    const bool fresh = page * kPage >= ((c.first + kHuge - 1) & ~(kHuge - 1));
    if (kept && first_word(second, page) != mark_of(1, page)) {
      faults += "page " + std::to_string(page) + " not the freed block's\n";
      break;
    }
    if (fresh && first_word(second, page) != 0) {
      faults += "page " + std::to_string(page) + " not fresh\n";
      break;
    }
  }
  mark(second, c.second, 2);
  faults += check(second, c.second, 2);
  ::operator delete(second);
  // And the pages serve once more, both blocks' worth.
  void* const third = ::operator new(c.first + c.second);
  mark(third, c.first + c.second, 3);
  faults += check(third, c.first + c.second, 3);
  ::operator delete(third);
  return faults;
}

TEST_P(LargeBlockReuse, KeepsWorking) {
  current = &GetParam();
  EXPECT_EQ(run_alone(reuse_scenario), "");
}

INSTANTIATE_TEST_SUITE_P(Sizes, LargeBlockReuse, testing::ValuesIn(kReuses),
                         [](const testing::TestParamInfo<Reuse>& test) {
                           return std::string(test.param.name);
                         });

// Three blocks freed, the middle one last, then one block as large as all
// three: it holds every page of each, once, whether they were joined where
// they lay or moved together.
std::string gather_scenario() {
  const std::size_t sizes[] = {2 * kLarge, kLarge, 3 * kLarge};
  void* blocks[3];
  for (std::uint32_t i = 0; i < 3; ++i) {
    blocks[i] = ::operator new(sizes[i]);
    mark(blocks[i], sizes[i], 10 + i);
  }
  ::operator delete(blocks[0]);
  ::operator delete(blocks[2]);
  ::operator delete(blocks[1]);
  const std::size_t total = sizes[0] + sizes[1] + sizes[2];
  void* const whole = ::operator new(total);
  std::string faults = misaligned(whole);
  std::map<std::uint64_t, int> seen;
  for (std::size_t page = 0; page * kPage < total; ++page) ++seen[first_word(whole, page)];
  for (std::uint32_t i = 0; i < 3; ++i) {
    for (std::size_t page = 0; page * kPage < sizes[i]; ++page) {
      if (seen[mark_of(10 + i, page)] != 1) {
        faults += "page " + std::to_string(page) + " of block " + std::to_string(i) + " seen " +
                  std::to_string(seen[mark_of(10 + i, page)]) + " times\n";
        return faults;
      }
    }
  }
  mark(whole, total, 4);
  faults += check(whole, total, 4);
  // Moved once, the pages move again into a block larger still.
  ::operator delete(whole);
  void* const larger = ::operator new(total + kLarge);
  for (std::size_t page = 0; page * kPage < total; ++page) {
    if (first_word(larger, page) != mark_of(4, page)) {
      faults += "moved again, page " + std::to_string(page) + " lost\n";
      break;
    }
  }
  mark(larger, total + kLarge, 5);
  faults += check(larger, total + kLarge, 5);
  ::operator delete(larger);
  return faults;
}

TEST(LargeBlocks, GathersPagesKeptApart) {
  EXPECT_EQ(run_alone(gather_scenario), "");
}

// Sizes whose rounding to whole huge pages would wrap: refused, not
// served with a block of a few bytes.
std::string wrapping_sizes_scenario() {
  std::string faults;
  const std::size_t sizes[] = {SIZE_MAX, SIZE_MAX - kHuge / 2, SIZE_MAX - 2 * kHuge + 1};
  for (const std::size_t size : sizes) {
    volatile std::size_t asked = size;  // not a constant the compiler would warn of
    try {
      void* const block = ::operator new(asked);
      ::operator delete(block);
      faults += "a block of " + std::to_string(size) + " bytes made\n";
    } catch (const std::bad_alloc&) {
    }
  }
  return faults;
}

TEST(LargeBlocks, RefusesSizesPastAddressSpace) {
  EXPECT_EQ(run_alone(wrapping_sizes_scenario), "");
}

// Blocks of every size class made and freed in a random order, each checked
// after every step: none is handed out twice or carved across another.
std::string churn(std::uint32_t seed, int steps) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<std::size_t> size_of(kReused / 2, 4 * kLarge);
  struct Live {
    void* block;
    std::size_t size;
    std::uint32_t tag;
  };
  std::vector<Live> live;
  std::string faults;
  for (int step = 0; step < steps && faults.empty(); ++step) {
    if (live.size() < 6 && (live.empty() || rng() % 3 != 0)) {
      const std::size_t size = size_of(rng);
      const std::uint32_t tag = seed * 1000 + static_cast<std::uint32_t>(step);
      void* const block = ::operator new(size);
      mark(block, size, tag);
      live.push_back({block, size, tag});
    } else {
      const std::size_t at = rng() % live.size();
      ::operator delete(live[at].block);
      live.erase(live.begin() + static_cast<std::ptrdiff_t>(at));
    }
    for (const Live& block : live) faults += check(block.block, block.size, block.tag);
  }
  for (const Live& block : live) ::operator delete(block.block);
  return faults;
}

std::string churn_scenario() {
  return churn(1, 300);
}

std::string threads_scenario() {
  constexpr int kThreads = 4;
  std::vector<std::string> faults(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back(
        [t, &faults] { faults[t] = churn(static_cast<std::uint32_t>(t + 2), 200); });
  }
  for (std::thread& thread : threads) thread.join();
  std::string all;
  for (const std::string& one : faults) all += one;
  return all;
}

TEST(LargeBlocks, BlocksAliveShareNoPage) {
  EXPECT_EQ(run_alone(churn_scenario), "");
}

TEST(LargeBlocks, ThreadsMakingAndFreeingAtOnceShareNoPage) {
  EXPECT_EQ(run_alone(threads_scenario), "");
}

}  // namespace
