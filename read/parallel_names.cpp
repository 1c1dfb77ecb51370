#include "read/parallel_names.hpp"

#include <omp.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "read/count_tokens.hpp"
#include "read/name_blocks.hpp"
#include "read/name_order.hpp"
#include "read/name_ranks.hpp"
#include "read/parse_int.hpp"
#include "read/plain_numbers.hpp"
#include "read/read_header.hpp"
#include "read/shared_name_index.hpp"
#include "read/token_scanner.hpp"
#include "read/white_space.hpp"
#include "util/failure.hpp"
#include "util/file_descriptor.hpp"
#include "util/quantities.hpp"
#include "util/team.hpp"
#include "util/team_error.hpp"
#include "util/utf8.hpp"
#include "util/whole_pages.hpp"

namespace vorlin::internal {
namespace {

// A window is cut into four ranges for each thread, each read and parsed by
// whichever thread comes free: one held up on a busy machine leaves the
// rest of its share to the others. A window holds 16 MiB at the most,
// however many threads there are.
constexpr std::size_t kRangesPerThread = 4;
constexpr std::size_t kMaxWindow = std::size_t{16} << 20;

// Names a thread collects before it looks them up, their slots and records
// asked for from memory a few names ahead of each lookup.
constexpr std::size_t kBatch = 256;

// A weight, read as the numbered readers read one (parse_int.hpp).
bool parse_weight(std::string_view token, Weight& weight) {
  static_assert(sizeof(Weight) == sizeof(std::int64_t), "a weight is read as a 64-bit token");
  return parse_int64(token, weight) == Parsed::ok;
}

// The end of the token at `p`, at white space or `end`, whichever comes
// first: 16 bytes at a time where the machine has SSE2, for the 16 bytes
// from any byte before `end` may be read (the window's are followed by
// plain::kReadAhead more).
const char* token_end(const char* p, const char* end) {
#if defined(__SSE2__)
  for (; p < end; p += 16) {
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto bits = static_cast<unsigned>(_mm_movemask_epi8(space_bytes(x)));
    if (bits != 0) return std::min(end, p + __builtin_ctz(bits));
  }
  return end;
#else
  while (p < end && !is_space_fast(*p)) ++p;
  return p;
#endif
}

// The header, as the sequential reader takes it (read_header.hpp), from the
// first 64 KiB: the list it starts, the bytes from the offset to just past
// its last number, and that number's line. nullopt when it is not there.
struct Head {
  EdgeList list;
  std::uint64_t end = 0;
  long line = 1;
};

std::optional<Head> read_head(int fd, std::uint64_t offset) {
  constexpr std::size_t kHead = std::size_t{1} << 16;
  std::vector<char> bytes(kHead + 16);  // token_end reads 16 bytes at a time
  const std::int64_t read = read_fully_at(fd, bytes.data(), kHead, offset);
  if (read < 0) return std::nullopt;
  const auto got = static_cast<std::size_t>(read);
  Head head;
  std::size_t at = 0;
  for (int token = 0; token < 3; ++token) {
    for (; at < got && is_space_fast(bytes[at]); ++at) head.line += bytes[at] == '\n';
    const std::size_t start = at;
    at = static_cast<std::size_t>(token_end(bytes.data() + at, bytes.data() + got) - bytes.data());
    // A token that reaches the end of what was read may go on past it.
    if (at == start || (at == got && got == kHead)) return std::nullopt;
  }
  try {
    TokenScanner scanner = TokenScanner::over_text(std::string_view(bytes.data(), at));
    read_header(scanner, "", head.list);
  } catch (const Failure&) {
    return std::nullopt;
  }
  head.end = at;
  return head;
}

// Slots of the index counted together: each thread counts the names it adds
// to each stretch of this many, so that the names can be gathered stretch by
// stretch on the team.
constexpr unsigned kStretchBits = 14;

// A thread's share of the names new to the team: the pen that writes the
// long ones, and how many it added to each stretch of slots. A cache line
// of its own: the threads' pens side by side took a third of the reading's
// time in lines passed between their cores.
struct alignas(64) Pen {
  Pen(NameBlocks& blocks, std::size_t stretches) : writer(blocks), added(stretches, 0) {}
  NameBlocks::Writer writer;
  std::vector<std::uint32_t> added;
};

// What an entry of the sort keeps of a name beside its first eight bytes:
// a short name's slot and length, or a long one's record and length.
constexpr std::uint64_t kShortKey = std::uint64_t{1} << 63;
constexpr std::uint64_t kRef = (std::uint64_t{1} << 40) - 1;

std::uint64_t short_key(std::size_t slot, std::size_t length) {
  return kShortKey | std::uint64_t{length} << 32 | slot;
}
std::uint64_t long_key(std::uint64_t ref, std::size_t length) {
  return std::uint64_t{length} << 40 | ref;
}
std::size_t key_length(std::uint64_t key) {
  return (key & kShortKey) != 0 ? (key >> 32) & 0xff : key >> 40;
}

// An entry's name: a short one's bytes from its prefix into `bytes`, a long
// one's from its record.
std::string_view name_of(const NameOrder& entry, const NameBlocks& names, char (&bytes)[8]) {
  if ((entry.key & kShortKey) == 0) return names.name(entry.key & kRef);
  for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>(entry.prefix >> (56 - 8 * i));
  return {bytes, key_length(entry.key)};
}

// A name waiting in a batch for its lookup, and the end it gives an id:
// 2 e for edge e's first, 2 e + 1 for its second.
struct Pending {
  const char* at;
  std::size_t length;
  std::uint64_t hash;
  std::size_t place;
};

class NamedReader {
 public:
  NamedReader(int fd, int threads, std::size_t slice, const NameRules& rules,
              const ReadProgress& progress)
      : fd_(fd),
        threads_(std::max(threads, 1)),
        ranges_(kRangesPerThread * static_cast<std::size_t>(threads_)),
        slice_(std::clamp<std::size_t>(slice, 1,
                                       std::max<std::size_t>(kMaxWindow / ranges_.size(), 1))),
        rules_(rules),
        progress_(progress) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
      file_size_ = static_cast<std::uint64_t>(info.st_size);
    }
  }

  std::optional<EdgeList> read(std::uint64_t offset) {
    std::optional<Head> head = read_head(fd_, offset);
    if (!head || head->list.n < 2) return std::nullopt;
    list_ = std::move(head->list);
    start_ = offset;
    offset_ = offset + head->end;
    line_ = head->line;
    list_.last_line = head->line;
    tokens_before_ = 3;
    needed_ = 3 + 3 * (std::int64_t{list_.n} - 1);
    if (!make_tables()) return std::nullopt;
    buffer_.reset(new char[slice_ * ranges_.size() + 1 + plain::kReadAhead]);
    while (tokens_before_ < needed_) {
      if (!window()) return std::nullopt;
    }
    buffer_.reset();
    if (!rank()) return std::nullopt;
    take_names_as_ids(list_);
    return std::move(list_);
  }

 private:
  using Range = TokenRange;

  bool make_tables();
  void fault_in(void* from, void* to) const;
  bool window();
  std::optional<std::size_t> read_window(std::size_t& valid, bool& at_end);
  std::int64_t split(std::size_t cut);
  bool parse();
  void parse_range(Range& range, Pen& pen);
  bool resolve(const Pending* batch, std::size_t count, Pen& pen);
  bool rank();
  FillVector<NameOrder> distinct_names();
  std::shared_ptr<VertexNames> sorted_names(const NameOrder* order, std::size_t size, Vertex* rank);
  bool renumber(const Vertex* rank);

  const int fd_;
  const int threads_;
  std::vector<Range> ranges_;
  const std::size_t slice_;
  const NameRules& rules_;
  const ReadProgress& progress_;
  std::uint64_t file_size_ = 0;

  EdgeList list_;
  std::unique_ptr<NameBlocks> names_ = std::make_unique<NameBlocks>();
  std::unique_ptr<SharedNameIndex::Slot[]> room_;  // the index's slots, then the sort's scratch
  std::size_t room_size_ = 0;
  std::optional<SharedNameIndex> index_;
  std::vector<Pen> pens_;           // one for each thread of the team
  std::unique_ptr<char[]> buffer_;  // the window, a NUL and plain::kReadAhead bytes
  std::int64_t needed_ = 0;         // tokens the header and the edges take
  std::int64_t tokens_before_ = 0;  // tokens before the window
  long line_ = 1;                   // line of the window's first byte
  std::uint64_t start_ = 0;         // offset the input starts at
  std::uint64_t offset_ = 0;        // of the window
};

// The index, the edges' room and the threads' pens; false when the names
// could be too many for the index.
bool NamedReader::make_tables() {
  const auto edges = static_cast<std::size_t>(list_.n - 1);
  // The names can be no more than n, nor more than the bytes can hold.
  const std::uint64_t bytes = file_size_ > offset_ ? file_size_ - offset_ : 0;
  const auto most = static_cast<std::size_t>(
      std::min<std::uint64_t>(static_cast<std::uint64_t>(list_.n), bytes / 2 + 1));
  const std::size_t slots = SharedNameIndex::slots_for(most);
  if (slots > SharedNameIndex::kMostSlots) return false;
  // The index's slots, and once it is done the sort's scratch, which then
  // takes warm pages.
  static_assert(sizeof(SharedNameIndex::Slot) == sizeof(NameOrder), "a sort entry takes a slot");
  room_size_ = std::max(slots, most);
  room_.reset(new SharedNameIndex::Slot[room_size_]);
  index_.emplace(room_.get(), most, threads_);
  list_.edges.reserve(std::min<std::uint64_t>(edges, bytes / 6 + 1));
  list_.lines.reserve(list_.edges.capacity());
  fault_in(list_.edges.data(), list_.edges.data() + list_.edges.capacity());
  const std::size_t stretches = ((slots - 1) >> kStretchBits) + 1;
  pens_.reserve(static_cast<std::size_t>(threads_));
  for (int t = 0; t < threads_; ++t) pens_.emplace_back(*names_, stretches);
  return true;
}

// Faults in the pages of [from, to) on the team: the kernel clears each
// fresh page, which took as long as the parse of a window when it fell to
// the one thread that grows the edges.
void NamedReader::fault_in(void* from, void* to) const {
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  char* const start = static_cast<char*>(from);
  const auto size = static_cast<std::size_t>(static_cast<char*>(to) - start);
  const auto pieces = static_cast<std::int64_t>((size + kPiece - 1) / kPiece);
#pragma omp parallel for num_threads(threads_) schedule(dynamic, 1)
  for (std::int64_t p = 0; p < pieces; ++p) {
    const std::size_t at = static_cast<std::size_t>(p) * kPiece;
    fault_in_pages(start + at, start + std::min(size, at + kPiece));
  }
}

// Reads the next window, a slice for each range on the team, and where it
// is cut: past its last white space, unless the file ends in it. A window
// with no white space is read again at twice the size. nullopt to give up.
std::optional<std::size_t> NamedReader::read_window(std::size_t& valid, bool& at_end) {
  std::size_t slice = slice_;
  for (;;) {
    const std::size_t count = ranges_.size();
    std::vector<std::int64_t> got(count, 0);
#pragma omp parallel for num_threads(threads_) schedule(dynamic, 1)
    for (std::size_t r = 0; r < count; ++r) {
      got[r] = read_fully_at(fd_, buffer_.get() + r * slice, slice, offset_ + r * slice);
    }
    valid = 0;
    at_end = false;
    for (const std::int64_t bytes : got) {
      if (bytes < 0) return std::nullopt;
      valid += static_cast<std::size_t>(bytes);
      // A slice that ends early ends the file.
      if (static_cast<std::size_t>(bytes) < slice) {
        at_end = true;
        break;
      }
    }
    std::fill_n(buffer_.get() + valid, 1 + plain::kReadAhead, '\0');
    if (progress_) progress_(offset_ + valid - start_, file_size_);
    std::size_t cut = valid;
    if (!at_end) {
      while (cut > 0 && !is_space_fast(buffer_[cut - 1])) --cut;
    }
    if (cut > 0 || at_end) return cut;
    // No white space in the whole window: one token at least this long.
    if (valid > TokenScanner::kMaxToken) return std::nullopt;
    slice *= 2;
    buffer_.reset(new char[slice * count + 1 + plain::kReadAhead]);
  }
}

// Cuts [0, cut) into a range for each slice, each from its slice's start
// moved on to white space, and counts their tokens and line breaks on the
// team; returns the window's tokens.
std::int64_t NamedReader::split(std::size_t cut) {
  const std::size_t count = ranges_.size();
  const std::size_t slice = std::max<std::size_t>(cut / count, 1);
  std::size_t begin = 0;
  for (std::size_t r = 0; r < count; ++r) {
    Range& range = ranges_[r];
    std::size_t at = std::min(std::max(begin, r * slice), cut);
    while (r > 0 && at < cut && !is_space_fast(buffer_[at])) ++at;
    range.begin = begin = at;
    range.faulty = false;
  }
  for (std::size_t r = 0; r < count; ++r) {
    ranges_[r].end = r + 1 == count ? cut : ranges_[r + 1].begin;
  }
  const char* const bytes = buffer_.get();
#pragma omp parallel for num_threads(threads_) schedule(dynamic, 1)
  for (std::size_t r = 0; r < count; ++r) {
    Range& range = ranges_[r];
    count_range(bytes + range.begin, bytes + range.end, range.tokens, range.newlines);
  }
  std::int64_t tokens = tokens_before_;
  long line = line_;
  for (Range& range : ranges_) {
    range.first_token = tokens;
    range.first_line = line;
    tokens += range.tokens;
    line += range.newlines;
  }
  return tokens - tokens_before_;
}

bool NamedReader::window() {
  std::size_t valid = 0;
  bool at_end = false;
  const std::optional<std::size_t> cut = read_window(valid, at_end);
  if (!cut) return false;
  const std::int64_t tokens_after = tokens_before_ + split(*cut);
  if (at_end && tokens_after < needed_) return false;  // the file ends too early
  const auto edges = static_cast<std::size_t>((std::min(tokens_after, needed_) - 3 + 2) / 3);
  list_.edges.resize(edges);
  if (!parse()) return false;
  for (Range& range : ranges_) {
    const std::int64_t k = range.first_token;
    if (k < needed_ && k + range.tokens >= needed_) list_.last_line = range.last_line;
    list_.lines.join(range.lines);
  }
  tokens_before_ = tokens_after;
  for (const Range& range : ranges_) line_ += range.newlines;
  offset_ += *cut;
  return true;
}

// Each range parsed on the team; false to give up.
bool NamedReader::parse() {
  const auto count = static_cast<std::int64_t>(ranges_.size());
  TeamError errors;
#pragma omp parallel for num_threads(threads_) schedule(dynamic, 1)
  for (std::int64_t r = 0; r < count; ++r) {
    errors.run([&] {
      parse_range(ranges_[static_cast<std::size_t>(r)],
                  pens_[static_cast<std::size_t>(omp_get_thread_num())]);
    });
  }
  errors.rethrow();
  return std::none_of(ranges_.begin(), ranges_.end(), [](const Range& r) { return r.faulty; });
}

void NamedReader::parse_range(Range& range, Pen& pen) {
  const char* p = buffer_.get() + range.begin;
  const char* const end = buffer_.get() + range.end;
  std::int64_t k = range.first_token;
  const std::int64_t stop = std::min(k + range.tokens, needed_);
  long line = range.first_line;
  auto e = static_cast<std::size_t>((k - 3) / 3);
  auto field = static_cast<int>((k - 3) % 3);
  std::array<Pending, kBatch> batch;
  std::size_t pending = 0;
  bool faulty = false;
  // The range holds a token at each k below stop, so skipping white space
  // always stops at one.
  for (; k < stop; ++k) {
    long newlines = 0;
    plain::skip_space(p, newlines);
    line += newlines;
    const char* const q = token_end(p, end);
    const auto length = static_cast<std::size_t>(q - p);
    if (length > TokenScanner::kMaxToken) break;
    if (field == 2) {
      if (!parse_weight(std::string_view(p, length), list_.edges[e].w)) break;
      field = 0;
      ++e;
    } else {
      if (field == 0) range.lines.add(line);
      batch[pending++] = {p, length, index_->hash(std::string_view(p, length)), 2 * e + field};
      ++field;
      if (pending == kBatch) {
        if (!resolve(batch.data(), pending, pen)) faulty = true;
        pending = 0;
        if (faulty) break;
      }
    }
    p = q;
    if (k + 1 == needed_) range.last_line = line;
  }
  if (!faulty && pending > 0) faulty = !resolve(batch.data(), pending, pen);
  range.faulty = faulty || k < stop;
}

// Looks up a batch of names, adding those new to the team, and gives their
// ends their ids; false to give up. Each name's slot is asked for
// kSlotAhead names before its lookup, and a long name's record in that slot
// kRecordAhead names before, once the slot has come.
bool NamedReader::resolve(const Pending* batch, std::size_t count, Pen& pen) {
  constexpr std::size_t kSlotAhead = 32;
  constexpr std::size_t kRecordAhead = 16;
  const auto ask = [&](std::size_t i, int step) {
    index_->prefetch(batch[i].hash, batch[i].length, step, *names_);
  };
  for (std::size_t i = 0; i < std::min(count, kSlotAhead); ++i) ask(i, 0);
  for (std::size_t i = 0; i < std::min(count, kRecordAhead); ++i) ask(i, 1);
  Edge* const edges = list_.edges.data();
  for (std::size_t i = 0; i < count; ++i) {
    if (i + kSlotAhead < count) ask(i + kSlotAhead, 0);
    if (i + kRecordAhead < count) ask(i + kRecordAhead, 1);
    const Pending& name = batch[i];
    const std::string_view text(name.at, name.length);
    bool added = false;
    const std::uint32_t id = index_->find_or_add(text, name.hash, *names_, pen.writer, added);
    if (id == 0) return false;
    if (added) {
      if (rules_.utf8_only && !is_valid_utf8(text)) return false;
      ++pen.added[(id - 1) >> kStretchBits];
    }
    Edge& edge = edges[name.place / 2];
    (name.place % 2 == 0 ? edge.u : edge.v) = static_cast<Vertex>(id);
  }
  return true;
}

// The distinct names, each with what its key keeps of it, stretch after
// stretch of the index's slots on the team.
FillVector<NameOrder> NamedReader::distinct_names() {
  const std::size_t stretches = pens_.front().added.size();
  std::vector<std::size_t> first(stretches + 1, 0);
  for (std::size_t c = 0; c < stretches; ++c) {
    first[c + 1] = first[c];
    for (const Pen& pen : pens_) first[c + 1] += pen.added[c];
  }
  FillVector<NameOrder> order(first[stretches]);  // each written below
  const std::size_t slots = index_->capacity();
#pragma omp parallel for num_threads(threads_) schedule(dynamic, 1)
  for (std::size_t c = 0; c < stretches; ++c) {
    std::size_t i = first[c];
    const std::size_t end = std::min(slots, (c + 1) << kStretchBits);
    for (std::size_t at = c << kStretchBits; at < end; ++at) {
      const std::size_t length = index_->length(at);
      if (length == 0) continue;
      const std::uint64_t held = index_->held(at);
      if (length <= SharedNameIndex::kShortest) {
        std::uint64_t prefix = 0;
        for (std::size_t b = 0; b < 8; ++b) prefix = prefix << 8 | ((held >> (8 * b)) & 0xff);
        order[i++] = {prefix, short_key(at, length)};
      } else {
        order[i++] = {name_prefix(names_->name(held)), long_key(held, length)};
      }
    }
  }
  return order;
}

// The `size` names at `order` laid out in that order, and each name's id
// ranked, on the team.
std::shared_ptr<VertexNames> NamedReader::sorted_names(const NameOrder* order, std::size_t size,
                                                       Vertex* rank) {
  const auto count = static_cast<std::int64_t>(size);
  // Where each name starts: each thread's share of the lengths summed, then
  // the shares' sums before each, then the running sums.
  FillVector<std::uint64_t> starts(size + 2);  // each written below
  starts[0] = starts[1] = 0;
  std::vector<std::uint64_t> before(static_cast<std::size_t>(threads_) + 1, 0);
#pragma omp parallel num_threads(threads_)
  {
    const Share share = my_share(size);
    const auto t = static_cast<std::size_t>(omp_get_thread_num());
    std::uint64_t sum = 0;
    for (std::size_t i = share.first; i < share.last; ++i) sum += key_length(order[i].key);
    before[t + 1] = sum;
    once_all_arrive(
        [&] { running_sums(before.data(), static_cast<std::size_t>(omp_get_num_threads())); });
    sum = before[t];
    for (std::size_t i = share.first; i < share.last; ++i) {
      sum += key_length(order[i].key);
      starts[i + 2] = sum;
    }
  }
  auto sorted = std::make_shared<VertexNames>(std::move(starts), VertexNames::kSummed);
  // A long name's record lies anywhere in the blocks: asked for ahead.
  constexpr std::int64_t kAhead = 16;
#pragma omp parallel for num_threads(threads_) schedule(static)
  for (std::int64_t i = 0; i < count; ++i) {
    if (i + kAhead < count && (order[i + kAhead].key & kShortKey) == 0) {
      __builtin_prefetch(names_->record(order[i + kAhead].key & kRef));
    }
    const NameOrder& entry = order[i];
    char bytes[8];
    sorted->place(static_cast<VertexId>(i + 1), name_of(entry, *names_, bytes));
    const std::size_t id =
        (entry.key & kShortKey) != 0 ? (entry.key & 0xffffffff) + 1 : names_->id(entry.key & kRef);
    rank[id] = static_cast<Vertex>(i + 1);
  }
  return sorted;
}

// The names sorted, and each id made its name's rank.
bool NamedReader::rank() {
  for (Pen& pen : pens_) pen.writer.finish();
  FillVector<NameOrder> order = distinct_names();
  const std::size_t distinct = order.size();
  const std::size_t slots = index_->capacity();
  // The names are at most two thirds of the slots, as n is, and the room
  // holds them and the ranks.
  if (distinct > static_cast<std::size_t>(list_.n) ||
      (room_size_ - std::min(room_size_, distinct)) * sizeof(NameOrder) <
          (slots + 1) * sizeof(Vertex)) {
    return false;
  }
  index_.reset();
  NameOrder* const scratch = std::launder(reinterpret_cast<NameOrder*>(room_.get()));
  std::uninitialized_default_construct_n(scratch, distinct);
  const auto by_name = [this](const NameOrder& a, const NameOrder& b) {
    char x[8];
    char y[8];
    // std::string_view compares as memcmp does, byte by unsigned byte.
    return name_of(a, *names_, x) < name_of(b, *names_, y);
  };
  const NameOrder* const sorted = sort_by_name(order.data(), scratch, distinct, by_name, threads_);
  // The table not holding the sorted order goes first: the sorted names
  // take its warm pages.
  if (sorted == scratch) FillVector<NameOrder>().swap(order);
  // Each id's rank, written below for the ids given, which alone are read,
  // in the room past the sorted order: (slots + 1) ranks of 4 bytes fit in
  // the third of the slots no name takes.
  Vertex* const rank = reinterpret_cast<Vertex*>(
      sorted == scratch ? scratch + distinct
                        : std::launder(reinterpret_cast<NameOrder*>(room_.get())));
  std::uninitialized_default_construct_n(rank, slots + 1);
  list_.names = sorted_names(sorted, distinct, rank);
  FillVector<NameOrder>().swap(order);
  names_.reset();
  const bool tree_like = renumber(rank);
  room_.reset();
  return tree_like;
}

// Each end's id made its name's rank; false when an edge joins a vertex to
// itself.
bool NamedReader::renumber(const Vertex* rank) {
  Edge* const edges = list_.edges.data();
  const auto count = static_cast<std::int64_t>(list_.edges.size());
  bool loop = false;
#pragma omp parallel for num_threads(threads_) schedule(static) reduction(|| : loop)
  for (std::int64_t i = 0; i < count; ++i) {
    Edge& e = edges[i];
    e.u = rank[static_cast<std::size_t>(e.u)];
    e.v = rank[static_cast<std::size_t>(e.v)];
    loop = loop || e.u == e.v;
  }
  return !loop;
}

}  // namespace

std::optional<EdgeList> read_named_edges_parallel(int fd, std::uint64_t offset, int threads,
                                                  std::size_t slice, const NameRules& rules,
                                                  const ReadProgress& progress) {
  return NamedReader(fd, threads, slice, rules, progress).read(offset);
}

}  // namespace vorlin::internal
