#include "read/parallel_read.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "read/count_tokens.hpp"
#include "read/parallel_ids.hpp"
#include "read/parse_int.hpp"
#include "read/plain_numbers.hpp"
#include "read/token_scanner.hpp"
#include "read/white_space.hpp"
#include "util/file_descriptor.hpp"
#include "util/quantities.hpp"
#include "util/whole_pages.hpp"
#include "util/team_error.hpp"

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

// Takes the number at `p`, a token before `end`: a weight of 64 bits when
// `weight`, else an id of 32; false, leaving `p`, when it is no such number.
bool take_number(const char*& p, const char* end, bool weight, std::int64_t& value) {
  if (std::int32_t plain_value = 0; plain::take_plain_number(p, plain_value)) {
    value = plain_value;
    return true;
  }
  const char* q = p;
  while (q < end && !is_space_fast(*q)) ++q;
  const auto length = static_cast<std::size_t>(q - p);
  if (length > TokenScanner::kMaxToken) return false;
  const std::string_view token(p, length);
  std::int32_t id = 0;
  if (weight ? parse_int64(token, value) != Parsed::ok : parse_int32(token, id) != Parsed::ok) {
    return false;
  }
  if (!weight) value = id;
  p = q;
  return true;
}

struct Header {
  std::int64_t values[3];  // n and NL of 32 bits, NS of 64
  long line;           // of the last of them
  std::uint64_t end;   // bytes from the offset to just past the last
  std::uint64_t read;  // bytes read for them
};

// The three numbers of the header, read one by one from the first 64 KiB;
// nullopt when they are not three plain numbers there.
std::optional<Header> read_header(int fd, std::uint64_t offset) {
  constexpr std::size_t kHead = std::size_t{1} << 16;
  std::vector<char> head(kHead);
  const std::int64_t read = read_fully_at(fd, head.data(), kHead, offset);
  if (read < 0) return std::nullopt;
  const auto got = static_cast<std::size_t>(read);
  const bool whole_file = got < kHead;
  Header header{};
  long line = 1;
  std::size_t at = 0;
  for (int k = 0; k < 3; ++k) {
    for (; at < got && is_space_fast(head[at]); ++at) line += head[at] == '\n';
    const std::size_t start = at;
    while (at < got && !is_space_fast(head[at])) ++at;
    // A token that reaches the end of what was read may go on past it.
    if (at == start || (at == got && !whole_file)) return std::nullopt;
    const std::string_view token(head.data() + start, at - start);
    std::int32_t narrow = 0;
    const Parsed parsed = k == 1 ? parse_int64(token, header.values[k]) : parse_int32(token, narrow);
    if (parsed != Parsed::ok) return std::nullopt;
    if (k != 1) header.values[k] = narrow;
  }
  header.line = line;
  header.end = at;
  header.read = got;
  return header;
}

class ParallelReader {
 public:
  ParallelReader(int fd, int threads, std::size_t slice, const ReadProgress& progress)
      : fd_(fd),
        ranges_(kRangesPerThread * static_cast<std::size_t>(std::max(threads, 1))),
        threads_(std::max(threads, 1)),
        slice_(std::clamp<std::size_t>(slice, 1,
                                       std::max<std::size_t>(kMaxWindow / ranges_.size(), 1))),
        next_slice_(std::max<std::size_t>(slice_ / 32, 1)),
        progress_(progress) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      file_size_ = static_cast<std::uint64_t>(info.st_size);
    }
  }

  std::optional<EdgeList> read(std::uint64_t offset) {
    const std::optional<Header> header = read_header(fd_, offset);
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
  struct Range : TokenRange {
    bool past_n = false;       // an id here lies past n
    bool long_weight = false;  // a weight here needs more than 32 bits
  };

  // A window's bytes as read, a slice for each range, into a buffer of its
  // own, with each slice's tokens and line breaks as the thread that read it
  // counted them: a token at a slice's first byte counted as starting there.
  struct WindowRead {
    char* buffer = nullptr;  // in buffers_
    std::uint64_t offset = 0;  // of its first byte in the file
    std::size_t slice = 0;
    std::vector<std::int64_t> got;  // bytes read for each slice, or -1
    std::vector<std::int64_t> tokens;
    std::vector<long> newlines;
    std::size_t valid = 0;  // bytes of the window, once finished
    bool at_end = false;    // the file ends within it
  };

  // The slice of the next window to be read.
  std::size_t take_slice() {
    const std::size_t slice = next_slice_;
    next_slice_ = std::min(2 * next_slice_, slice_);
    return slice;
  }

  // Reads (unless it was read while the window before was parsed) and
  // parses the next window; false to give up.
  bool window() {
    WindowRead& read = reads_[now_];
    bool have = read_ahead_;
    std::size_t slice = have ? read.slice : take_slice();
    read_ahead_ = false;
    std::size_t cut = 0;
    for (;;) {
      if (!have) {
        prepare(read, offset_, slice);
        const auto count = static_cast<std::int64_t>(ranges_.size());
#pragma omp parallel for num_threads(threads_) schedule(dynamic, 1)
        for (std::int64_t r = 0; r < count; ++r) read_slice(read, static_cast<std::size_t>(r));
      }
      have = false;
      if (!finish(read)) return false;
      cut = read.valid;
      if (!read.at_end) {
        // A token cut off by the window's end is read with the next window.
        while (cut > 0 && !is_space_fast(read.buffer[cut - 1])) --cut;
      }
      if (cut > 0 || read.at_end) break;
      // No white space in the whole window: one token at least this long.
      if (read.valid > TokenScanner::kMaxToken) return false;
      slice *= 2;
    }
    const std::int64_t found = split(read, cut);
    const std::int64_t tokens_after = tokens_before_ + found;
    if (read.at_end && tokens_after < needed_) return false;  // the file ends too early
    const std::optional<std::size_t> ahead = make_room(std::min(tokens_after, needed_), cut);
    if (!ahead) return false;
    // The window after this one is read while this one is parsed, unless
    // this one ends the edges or the file.
    WindowRead* next = nullptr;
    if (tokens_after < needed_ && !read.at_end) {
      next = &reads_[1 - now_];
      prepare(*next, offset_ + cut, take_slice());
    }
    parse(*ahead, next);
    if (!check_and_join()) return false;
    tokens_before_ = tokens_after;
    for (const Range& range : ranges_) line_ += range.newlines;
    offset_ += cut;
    if (next != nullptr) {
      now_ = 1 - now_;
      read_ahead_ = true;
    }
    return true;
  }

  // Readies `read` for the window of a `slice` for each range from `offset`
  // on. The two buffers are one block, made at the first window with room
  // for the largest windows: the pages are touched only as windows are read
  // into them, and the smaller first windows then use the same ones. Made
  // apart, the second lay past the edges' room, and the room's next
  // reservation past both, which a limit on address space refused; as one
  // block they lie in the heap as the one buffer of a window twice their
  // size did. Only a window with no white space asks for more (the one
  // being read, while the other's window is parsed already), and the block
  // is then made again.
  void prepare(WindowRead& read, std::uint64_t offset, std::size_t slice) {
    const std::size_t size = slice * ranges_.size();
    if (capacity_ < size) {
      buffers_.reset();
      capacity_ = std::max(size, slice_ * ranges_.size());
      const std::size_t each = capacity_ + 1 + plain::kReadAhead;
      buffers_.reset(new char[2 * each]);
      reads_[0].buffer = buffers_.get();
      reads_[1].buffer = buffers_.get() + each;
    }
    read.offset = offset;
    read.slice = slice;
    read.got.assign(ranges_.size(), 0);
    read.tokens.assign(ranges_.size(), 0);
    read.newlines.assign(ranges_.size(), 0);
  }

  // Reads slice `r` of `read`'s window and counts its tokens and line
  // breaks, while its bytes are in the cache of the thread that read them:
  // a pass of its own read the whole window back from memory.
  void read_slice(WindowRead& read, std::size_t r) const {
    char* const at = read.buffer + r * read.slice;
    const std::int64_t bytes = read_fully_at(fd_, at, read.slice, read.offset + r * read.slice);
    read.got[r] = bytes;
    if (bytes > 0) count_range(at, at + bytes, read.tokens[r], read.newlines[r]);
  }

  // Takes the slices of `read` up to the first that ended early, and ends
  // them with a NUL and plain::kReadAhead more bytes; false when a read
  // failed.
  bool finish(WindowRead& read) {
    read.valid = 0;
    read.at_end = false;
    for (const std::int64_t bytes : read.got) {
      if (bytes < 0) return false;
      read.valid += static_cast<std::size_t>(bytes);
      // A slice that ends early ends the file; what later ones hold (should
      // the file have grown meanwhile) is not taken.
      if (static_cast<std::size_t>(bytes) < read.slice) {
        read.at_end = true;
        break;
      }
    }
    std::memset(read.buffer + read.valid, 0, 1 + plain::kReadAhead);
    read_to_ = std::max(read_to_, read.offset + read.valid);
    if (progress_) progress_(read_to_ - start_, file_size_);
    return true;
  }

  // Cuts [0, cut) of the window `read` holds into a range for each of its
  // slices: from the slice's start moved on
  // to white space, up to the next range's. Each range's tokens, line breaks,
  // first token and first line follow from the slices' counts, for the
  // bytes a start moves over are no white space: they hold no line break,
  // and a token can start among them only at the slice's first byte. Past
  // the cut lies one token that the window's end cuts off. Returns the
  // window's tokens.
  std::int64_t split(const WindowRead& read, std::size_t cut) {
    const char* const bytes = read.buffer;
    const std::size_t slice = read.slice;
    const std::size_t valid = read.valid;
    const std::size_t count = ranges_.size();
    // A token that goes on across a slice's start, which that slice counted
    // too.
    const auto goes_on = [&](std::size_t at) {
      return at > 0 && at < valid && !is_space_fast(bytes[at]) && !is_space_fast(bytes[at - 1]);
    };
    // First, in first_token and first_line, the tokens and line breaks
    // before each slice's start.
    std::int64_t tokens = 0;
    long newlines = 0;
    for (std::size_t r = 0; r < count; ++r) {
      Range& range = ranges_[r];
      const std::size_t start = r * slice;
      range.first_token = tokens;
      range.first_line = newlines;
      if (start >= valid) continue;
      tokens += read.tokens[r] - (goes_on(start) ? 1 : 0);
      newlines += read.newlines[r];
    }
    const std::int64_t total = tokens - (cut < valid ? 1 : 0);
    // Then those before each range's start.
    std::size_t begin = 0;
    for (std::size_t r = 1; r < count; ++r) {
      Range& range = ranges_[r];
      const std::size_t start = r * slice;
      std::size_t at = std::min(std::max(begin, start), cut);
      while (at < cut && !is_space_fast(bytes[at])) ++at;
      const bool starts_here = at > start && !goes_on(start);
      range.first_token = at < cut ? range.first_token + (starts_here ? 1 : 0) : total;
      range.first_line = at < cut ? range.first_line : newlines;
      range.begin = begin = at;
    }
    ranges_[0].begin = 0;
    for (std::size_t r = 0; r < count; ++r) {
      Range& range = ranges_[r];
      const bool last = r + 1 == count;
      range.end = last ? cut : ranges_[r + 1].begin;
      range.tokens = (last ? total : ranges_[r + 1].first_token) - range.first_token;
      range.newlines = (last ? newlines : ranges_[r + 1].first_line) - range.first_line;
    }
    for (Range& range : ranges_) {
      range.first_token += tokens_before_;
      range.first_line += line_;
    }
    return total;
  }

  // Room among the edges for every edge that one of the first `tokens`
  // tokens belongs to. Returns the room the next window will likely need,
  // or nullopt when not even the room for these edges can be had.
  std::optional<std::size_t> make_room(std::int64_t tokens, std::size_t cut) {
    const auto edges = static_cast<std::size_t>((tokens - 3 + 2) / 3);
    std::vector<Edge>& list = list_.edges;
    if (edges > list.capacity()) {
      // Enough for the rest of the file at the density seen so far, but never
      // more than 1024 times the edges read: room reserved is not touched, so
      // costs no memory, but it is address space, which a limit may bound,
      // and a sparse file claims any size. At 256 times, the first window of
      // 10^7 vertices with weights of 64 bits (a 32nd of a slice) held too
      // few edges: they moved to a second room, and the first, freed, stayed
      // in the heap beside it, 136 MiB at the building's peak. Room refused is asked for again
      // by halves down to what the edges read need; the sequential reader
      // then takes the file if even that is refused, and names its fault
      // when it has one.
      const std::uint64_t taken = offset_ + cut - start_;
      const double file = static_cast<double>(std::max(file_size_, offset_ + cut) - start_);
      const double guess = static_cast<double>(edges) * (file / static_cast<double>(taken)) * 1.01;
      const double most = std::min(1024.0 * static_cast<double>(edges), double{INT32_MAX});
      auto room = static_cast<std::size_t>(std::min(guess, most));
      room = std::clamp<std::size_t>(room, edges, static_cast<std::size_t>(list_.n - 1));
      for (;;) {
        try {
          list.reserve(room);
          list_.lines.reserve(room);
          break;
        } catch (const std::bad_alloc&) {
        }
        if (room == edges) return std::nullopt;
        room = std::max(edges, room / 2);
      }
    }
    // Mostly made during the window before (parse), and cut back when that
    // made too much.
    list.resize(edges);
    edges_ = list.data();
    for (Range& range : ranges_) range.faulty = false;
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
            parse_range(ranges_[i]);
          } else {
            read_slice(*next, i);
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

  void parse_range(Range& range) {
    const char* const buffer = reads_[now_].buffer;
    const char* p = buffer + range.begin;
    const char* const end = buffer + range.end;
    Edge* const edges = edges_;
    const VertexCount n = list_.n;
    static_assert(sizeof(VertexId) == 4 && sizeof(Weight) == 8,
                  "an edge's ids are read as 32-bit tokens, its weight as a 64-bit one");
    // Any id from 1 up is taken, into an edge's end; one past n makes the
    // edges need numbering.
    static_assert(std::numeric_limits<Vertex>::max() >= std::numeric_limits<VertexId>::max(),
                  "an edge's end holds an input id until the ids are numbered");
    bool past_n = false;
    const auto is_id = [n, &past_n](std::int64_t value) {
      past_n |= value > n;
      return value >= 1;
    };
    std::int64_t k = range.first_token;
    const std::int64_t stop = std::min(k + range.tokens, needed_);
    long line = range.first_line;
    // The range holds a token at each k below stop, so skipping white space
    // always stops at one.
    while (k < stop) {
      long newlines = 0;
      plain::skip_space(p, newlines);
      line += newlines;
      const auto e = static_cast<std::size_t>((k - 3) / 3);
      const auto field = static_cast<int>((k - 3) % 3);
#if defined(__SSE2__)
      if (field == 0 && stop - k >= 3) {
        std::int32_t values[3];
        plain::TriplePlaces places;
        if (plain::take_plain_triple(p, values, places) && p + places.end[2] <= end) {
          if (!is_id(values[0]) || !is_id(values[1]) || values[0] == values[1]) break;
          edges[e] = {values[0], values[1], values[2]};
          range.lines.add(line);
          line += places.breaks_before[2];
          p += places.end[2];
          k += 3;
          if (k == needed_) range.last_line = line;
          continue;
        }
      }
#endif
      std::int64_t value = 0;
      if (!take_number(p, end, field == 2, value)) break;
      if (field == 0) {
        if (!is_id(value)) break;
        edges[e].u = static_cast<Vertex>(value);
        range.lines.add(line);
      } else if (field == 1) {
        // An edge whose first id lies in the range before is checked once
        // both are in.
        if (!is_id(value) || (k > range.first_token && value == edges[e].u)) break;
        edges[e].v = static_cast<Vertex>(value);
      } else {
        edges[e].w = value;
        range.long_weight |= !fits_32_bits(value);
      }
      ++k;
      if (k == needed_) range.last_line = line;
    }
    range.faulty = k < stop;
    range.past_n = past_n;
  }

  // The checks that span ranges, and the ranges' lines joined in order;
  // false to give up.
  bool check_and_join() {
    const std::vector<Edge>& edges = list_.edges;
    for (Range& range : ranges_) {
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
  std::vector<Range> ranges_;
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
  // The window being parsed is reads_[now_]; the next one is read into the
  // other meanwhile.
  std::unique_ptr<char[]> buffers_;
  std::size_t capacity_ = 0;  // of each buffer, besides the NUL and the bytes after it
  WindowRead reads_[2];
  int now_ = 0;
  bool read_ahead_ = false;  // reads_[now_] holds the next window, read
};

}  // namespace

std::optional<EdgeList> read_edges_parallel(int fd, std::uint64_t offset, int threads,
                                            std::size_t slice, const ReadProgress& progress) {
  return ParallelReader(fd, threads, slice, progress).read(offset);
}

}  // namespace vorlin::internal
