#include "read/parallel_read.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

#include "read/parallel_ids.hpp"
#include "read/parse_edge_range.hpp"
#include "read/plain_head.hpp"
#include "read/token_scanner.hpp"
#include "read/white_space.hpp"
#include "read/window_ranges.hpp"
#include "read/window_reads.hpp"
#include "util/quantities.hpp"
#include "util/team_error.hpp"
#include "util/whole_pages.hpp"

namespace vorlin::internal {

namespace {

// Ranges, and slices read, a window has for each thread: on a busy machine,
// a thread that is held up leaves its share to the others.
constexpr std::size_t kRangesPerThread = 4;

// The most a window holds, however many threads: memory beyond the edges'
// tables stays two windows', the one parsed and the next, read meanwhile,
// 64 MiB in all even on -j 1024.
constexpr std::size_t kMaxWindow = std::size_t{32} << 20;

// Bytes of the edges' room that one thread faults in at a time.
constexpr std::size_t kFaultPiece = std::size_t{4} << 20;

// The reading of one file, window after window: each window read (unless
// it was read while the one before was parsed), cut into ranges, given room
// among the edges, parsed with the next window read meanwhile, and checked
// where its ranges meet.
class ParallelReader {
 public:
  ParallelReader(int fd, int threads, std::size_t slice, const ReadProgress& progress)
      : fd_(fd),
        ranges_(kRangesPerThread * static_cast<std::size_t>(std::max(threads, 1))),
        threads_(std::max(threads, 1)),
        slice_(std::clamp<std::size_t>(slice, 1,
                                       std::max<std::size_t>(kMaxWindow / ranges_.size(), 1))),
        next_slice_(std::max<std::size_t>(slice_ / 32, 1)),
        progress_(progress),
        windows_(ranges_.size(), slice_) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      file_size_ = static_cast<std::uint64_t>(info.st_size);
    }
  }

  std::optional<EdgeList> read(std::uint64_t offset) {
    const std::optional<PlainHead> header = read_plain_head(fd_, offset);
    if (!header || header->values[0] < 1) return std::nullopt;
    read_to_ = offset + header->read;
    if (progress_) progress_(header->read, file_size_);
    static_assert(sizeof(VertexCount) == 4 && sizeof(RequiredSum) == 8 && sizeof(EdgeCount) == 4,
                  "the header's count and edge count are read as 32-bit tokens, its sum as 64-bit");
    list_.n = static_cast<VertexCount>(header->values[0]);
    list_.NS = header->values[1];
    list_.NL = static_cast<EdgeCount>(header->values[2]);
    list_.ids_are_indices = true;
    list_.last_line = header->line;
    start_ = offset;
    offset_ = offset + header->end;
    line_ = header->line;
    tokens_before_ = 3;
    needed_ = 3 + 3 * (std::int64_t{list_.n} - 1);
    while (tokens_before_ < needed_) {
      if (!window()) return std::nullopt;
    }
    // Ids past n are numbered on the team; ids within 1..n serve as the
    // dense indices themselves.
    if (ids_past_n_ && !number_ids_parallel(list_, threads_)) return std::nullopt;
    list_.weights_fit_32 = !long_weights_;
    return std::move(list_);
  }

 private:
  // The slice of the next window to be read.
  std::size_t take_slice() {
    const std::size_t slice = next_slice_;
    next_slice_ = std::min(2 * next_slice_, slice_);
    return slice;
  }

  // Reads (unless it was read while the window before was parsed) and
  // parses the next window; false to give up.
  bool window() {
    WindowRead& read = windows_[now_];
    const std::optional<std::size_t> cut = read_window(read);
    if (!cut) return false;
    const std::int64_t found = split_window(read, *cut, tokens_before_, line_, ranges_);
    const std::int64_t tokens_after = tokens_before_ + found;
    if (read.at_end && tokens_after < needed_) return false;  // the file ends too early
    const std::optional<std::size_t> ahead = make_room(std::min(tokens_after, needed_), *cut);
    if (!ahead) return false;
    // The window after this one is read while this one is parsed, unless
    // this one ends the edges or the file.
    WindowRead* next = nullptr;
    if (tokens_after < needed_ && !read.at_end) {
      next = &windows_[1 - now_];
      windows_.prepare(*next, offset_ + *cut, take_slice());
    }
    parse(*ahead, next);
    if (!check_and_join()) return false;
    tokens_before_ = tokens_after;
    for (const EdgeRange& range : ranges_) line_ += range.newlines;
    offset_ += *cut;
    if (next != nullptr) {
      now_ = 1 - now_;
      read_ahead_ = true;
    }
    return true;
  }

  // Reads the window into `read`, unless it was read ahead, its slices
  // doubled until it holds white space; where the window's last whole
  // token ends, or nullopt to give up.
  std::optional<std::size_t> read_window(WindowRead& read) {
    bool have = read_ahead_;
    std::size_t slice = have ? read.slice : take_slice();
    read_ahead_ = false;
    for (;;) {
      if (!have) {
        windows_.prepare(read, offset_, slice);
        const auto count = static_cast<std::int64_t>(ranges_.size());
#pragma omp parallel for num_threads(threads_) schedule(dynamic, 1)
        for (std::int64_t r = 0; r < count; ++r) read_slice(fd_, read, static_cast<std::size_t>(r));
      }
      have = false;
      if (!finish(read)) return std::nullopt;
      std::size_t cut = read.valid;
      if (!read.at_end) {
        // A token cut off by the window's end is read with the next window.
        while (cut > 0 && !is_space_fast(read.buffer[cut - 1])) --cut;
      }
      if (cut > 0 || read.at_end) return cut;
      // No white space in the whole window: one token at least this long.
      if (read.valid > TokenScanner::kMaxToken) return std::nullopt;
      slice *= 2;
    }
  }

  // The window's slices taken as read, and the progress told; false when
  // a read failed.
  bool finish(WindowRead& read) {
    if (!finish_window(read)) return false;
    read_to_ = std::max(read_to_, read.offset + read.valid);
    if (progress_) progress_(read_to_ - start_, file_size_);
    return true;
  }

  // Reserves room for `edges` edges and their lines, and for the rest of
  // the file at the density seen up to `cut`, but never more than 1024
  // times the edges read: room reserved is not touched, so costs no memory,
  // but it is address space, which a limit may bound, and a sparse file
  // claims any size. At 256 times, the first window of 10^7 vertices with
  // weights of 64 bits (a 32nd of a slice) held too few edges: they moved
  // to a second room, and the first, freed, stayed in the heap beside it,
  // 136 MiB at the building's peak. Room refused is asked for again by
  // halves down to what the edges read need; false when even that is
  // refused, and the sequential reader then takes the file, and names its
  // fault when it has one.
  bool reserve(std::size_t edges, std::size_t cut) {
    const std::uint64_t taken = offset_ + cut - start_;
    const double file = static_cast<double>(std::max(file_size_, offset_ + cut) - start_);
    const double guess = static_cast<double>(edges) * (file / static_cast<double>(taken)) * 1.01;
    const double most = std::min(1024.0 * static_cast<double>(edges), double{INT32_MAX});
    auto room = static_cast<std::size_t>(std::min(guess, most));
    room = std::clamp<std::size_t>(room, edges, static_cast<std::size_t>(list_.n - 1));
    for (;;) {
      try {
        list_.edges.reserve(room);
        list_.lines.reserve(room);
        return true;
      } catch (const std::bad_alloc&) {
      }
      if (room == edges) return false;
      room = std::max(edges, room / 2);
    }
  }

  // Room among the edges for every edge that one of the first `tokens`
  // tokens belongs to. Returns the room the next window will likely need,
  // or nullopt when not even the room for these edges can be had.
  std::optional<std::size_t> make_room(std::int64_t tokens, std::size_t cut) {
    const auto edges = static_cast<std::size_t>((tokens - 3 + 2) / 3);
    std::vector<Edge>& list = list_.edges;
    if (edges > list.capacity() && !reserve(edges, cut)) return std::nullopt;
    // Mostly made during the window before (parse), and cut back when that
    // made too much.
    list.resize(edges);
    edges_ = list.data();
    for (EdgeRange& range : ranges_) range.faulty = false;
    // The edges the next window holds at the density seen so far, a little
    // short of it: the rest is made once the window is counted.
    const double per_byte =
        static_cast<double>(edges) / static_cast<double>(offset_ + cut - start_);
    const double next = static_cast<double>(next_slice_ * ranges_.size()) * per_byte * 0.95;
    const std::size_t most = std::min(list.capacity(), static_cast<std::size_t>(list_.n - 1));
    return std::min(edges + static_cast<std::size_t>(next), most);
  }

  // Pass 2: each range's tokens parsed into their places, and the slices of
  // the `next` window, when there is one, read in turn with them: the copy
  // from the system and the parse each left the team idle at its end, and
  // they use the machine differently (memory, and the processor). Meanwhile
  // one thread makes the room for the next window's edges, `ahead` in all:
  // zeroing it is the one share of a window's work that cannot be split.
  // That room lies past every edge the ranges write, within the capacity
  // reserved, so nothing they write moves. The threads that finish their
  // ranges first fault in the pages of the room past it, as much again, for
  // the window after: the kernel clears each fresh page, which took as long
  // as the zeroing itself when it fell to that one thread too.
  void parse(std::size_t ahead, WindowRead* next) {
    const auto count = static_cast<std::int64_t>(ranges_.size());
    const std::int64_t reads = next != nullptr ? count : 0;
    const std::size_t size = list_.edges.size();  // make_room keeps ahead >= size
    char* const room = reinterpret_cast<char*>(list_.edges.data());
    const std::size_t fault_from = ahead * sizeof(Edge);
    const std::size_t fault_to =
        std::min(list_.edges.capacity(), ahead + (ahead - size)) * sizeof(Edge);
    const auto pieces =
        static_cast<std::int64_t>((fault_to - fault_from + kFaultPiece - 1) / kFaultPiece);
    const char* const buffer = windows_[now_].buffer;
    // The lines of an irregular file may be refused memory.
    TeamError errors;
#pragma omp parallel for num_threads(threads_) schedule(dynamic, 1)
    for (std::int64_t r = -1; r < count + reads + pieces; ++r) {
      errors.run([&] {
        if (r < 0) {
          if (ahead > size) list_.edges.resize(ahead);
        } else if (r < count + reads) {
          // Ranges and slices alternate when there are both.
          const auto i = static_cast<std::size_t>(reads == 0 ? r : r / 2);
          if (reads == 0 || r % 2 == 0) {
            parse_edge_range(buffer, ranges_[i], edges_, list_.n, needed_);
          } else {
            read_slice(fd_, *next, i);
          }
        } else {
          const std::size_t from =
              fault_from + static_cast<std::size_t>(r - count - reads) * kFaultPiece;
          fault_in_pages(room + from, room + std::min(fault_to, from + kFaultPiece));
        }
      });
    }
    errors.rethrow();
  }

  // The checks that span ranges, and the ranges' lines joined in order;
  // false to give up.
  bool check_and_join() {
    const std::vector<Edge>& edges = list_.edges;
    for (EdgeRange& range : ranges_) {
      if (range.faulty) return false;
      ids_past_n_ |= range.past_n;
      long_weights_ |= range.long_weight;
      const std::int64_t k = range.first_token;
      if (range.tokens > 0 && k < needed_ && (k - 3) % 3 == 1) {
        const Edge& edge = edges[static_cast<std::size_t>((k - 3) / 3)];
        if (edge.u == edge.v) return false;
      }
      if (k < needed_ && k + range.tokens >= needed_) list_.last_line = range.last_line;
      list_.lines.join(range.lines);
    }
    return true;
  }

  const int fd_;
  std::vector<EdgeRange> ranges_;
  const int threads_;
  const std::size_t slice_;
  // Windows start small and double up to slice_: a fault early in a huge
  // file is found after reading little of it.
  std::size_t next_slice_;
  const ReadProgress& progress_;
  std::uint64_t file_size_ = 0;

  EdgeList list_;
  Edge* edges_ = nullptr;           // list_.edges.data(), for the threads
  bool ids_past_n_ = false;         // the edges hold ids, not yet dense indices
  bool long_weights_ = false;       // a weight needs more than 32 bits
  std::int64_t needed_ = 0;         // tokens the header and the edges take
  std::int64_t tokens_before_ = 0;  // tokens before the window
  long line_ = 1;                   // line of the window's first byte
  std::uint64_t start_ = 0;         // offset the input starts at
  std::uint64_t offset_ = 0;        // of the window
  std::uint64_t read_to_ = 0;       // offset of the first byte not yet read
  // The window being parsed is windows_[now_]; the next one is read into
  // the other meanwhile.
  WindowBuffers windows_;
  int now_ = 0;
  bool read_ahead_ = false;  // windows_[now_] holds the next window, read
};

}  // namespace

std::optional<EdgeList> read_edges_parallel(int fd, std::uint64_t offset, int threads,
                                            std::size_t slice, const ReadProgress& progress) {
  return ParallelReader(fd, threads, slice, progress).read(offset);
}

}  // namespace vorlin::internal
