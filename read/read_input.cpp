#include "read/read_input.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <limits>
#include <optional>

#include "read/compressed_input.hpp"
#include "read/id_index.hpp"
#include "read/parallel_names.hpp"
#include "read/parallel_read.hpp"
#include "read/read_header.hpp"
#include "read/too_many_vertices.hpp"
#include "util/failure.hpp"
#include "util/file_descriptor.hpp"
#include "util/message_text.hpp"
#include "util/quantities.hpp"
#include "util/tuning.hpp"

namespace vorlin::internal {

void fail_number(const std::string& name, const TokenScanner::Number& number, const char* what) {
  using Status = TokenScanner::Number::Status;
  const std::string expected = std::string("expected ") + what;
  switch (number.status) {
    case Status::ok:
      break;
    case Status::end:
      fail_at(name, number.line, expected + ", found end of file");
    case Status::not_a_number:
      fail_at(name, number.line, expected + ", found " + quoted_token(number.text));
    case Status::out_of_range:
      fail_at(name, number.line,
              expected +
                  (number.bits == 32 ? " from -2147483648 to 2147483647"
                                     : " from -9223372036854775808 to 9223372036854775807") +
                  ", found " + quoted_token(number.text));
    case Status::too_long:
      fail_at(name, number.line,
              expected + ", found a token of more than " + std::to_string(TokenScanner::kMaxToken) +
                  " bytes starting " + quoted_token(number.text));
  }
  fail_at(name, number.line, expected);  // not reached: ok is no fault
}

namespace {

using Status = TokenScanner::Number::Status;

class Reader {
 public:
  Reader(TokenScanner& scanner, const std::string& name) : scanner_(scanner), name_(name) {}

  EdgeList read(bool header) {
    if (!header) return read_to_end();
    EdgeList& in = list_;
    read_header(scanner_, name_, in);
    const EdgeCount expected = in.n - 1;
    // Most inputs number their vertices from 1 to n. While they do, the ids
    // serve as dense indices as they are, with no lookup; the first id past
    // n starts the mapping, which then takes over the edges read so far.
    for (EdgeCount i = 0; i < expected; ++i) {
      if (!edge(expected, i)) break;  // too many vertices: the builder names it
    }
    in.ids_are_indices = by_id_;
    in.weights_fit_32 = !long_weights_;
    in.last_line = scanner_.line();
    return std::move(in);
  }

 private:
  // The edges alone, up to the end of the file: n is one more than their
  // number, and the tree need not hold vertex 1. The ids serve as dense
  // indices unless one lies past n, which is known only at the end; the
  // mapping then takes over every edge at once.
  EdgeList read_to_end() {
    EdgeList& in = list_;
    in.n = INT32_MAX;  // no id lies past it while the edges are read
    const std::size_t room = edge_room(scanner_, UINT64_MAX);
    in.edges.reserve(room);
    in.lines.reserve(room);
    for (;;) {
      const TokenScanner::EdgeNumbers numbers = scanner_.next_edge();
      if (numbers.stopped_at == 0 && numbers.stop.status == Status::end) break;
      // n = edges + 1 must be a 32-bit vertex count.
      static_assert(std::numeric_limits<VertexCount>::max() == INT32_MAX,
                    "the limit on the edges, and its message, are a 32-bit vertex count's");
      if (in.edges.size() == INT32_MAX - 1) {
        fail(numbers.line, "expected at most 2147483646 edges, found more");
      }
      if (!numbers.complete()) fail_edge(numbers);
      checked_edge(numbers);
    }
    if (in.edges.empty()) fail(scanner_.line(), "expected at least one edge, found end of file");
    in.n = static_cast<VertexCount>(in.edges.size()) + 1;
    VertexId largest = 0;
    for (const Edge& e : in.edges) largest = std::max({largest, e.u, e.v});
    if (largest > in.n) start_mapping();
    in.ids_are_indices = by_id_;
    in.weights_fit_32 = !long_weights_;
    in.last_line = scanner_.line();
    if (!by_id_) {
      if (in.vertex_count() > in.n) {
        // A cycle among the edges is the earlier fault, the builder's to find.
        note_past_the_edges(in, in.vertex_count(), in.last_line);
        return std::move(in);
      }
      // Any vertex will do to start from; the first one named.
      if (in.search_start == 0) in.search_start = 1;
    }
    return std::move(in);
  }

  [[noreturn]] void fail(long line, const std::string& what) { fail_at(name_, line, what); }

  // The number's value; any other token, or the end, fails as not `what`.
  std::int64_t number(const TokenScanner::Number& number, const char* what) {
    last_ = number.line;
    if (number.status != Status::ok) fail_number(number, what);
    return number.value;
  }

  [[noreturn, gnu::cold]] void fail_number(const TokenScanner::Number& number, const char* what) {
    vorlin::internal::fail_number(name_, number, what);
  }

  // False when the edge names too many vertices.
  bool edge(EdgeCount expected, EdgeCount found) {
    const TokenScanner::EdgeNumbers numbers = scanner_.next_edge();
    if (!numbers.complete()) {
      if (numbers.stop.status == Status::end) {
        fail(numbers.stop.line,
             "expected " + std::to_string(expected) + " edges, found " + std::to_string(found));
      }
      fail_edge(numbers);
    }
    return checked_edge(numbers);
  }

  // The token at which an edge stopped short, as a fault.
  [[noreturn]] void fail_edge(const TokenScanner::EdgeNumbers& numbers) {
    number(numbers.stop, numbers.stopped_at < 2 ? "a vertex id" : "an edge weight");
    fail(last_, "expected a vertex id of at least 1, found " + quoted_token(numbers.stop.text));
  }

  bool checked_edge(const TokenScanner::EdgeNumbers& numbers) {
    const std::int32_t* id = numbers.ids;
    if (id[0] == id[1]) fail(numbers.line, edge_name(id[0], id[1]) + " joins a vertex to itself");
    return add_edge(id, numbers.weight, numbers.line);
  }

  static std::string edge_name(VertexId u, VertexId v) {
    return "edge " + std::to_string(u) + "-" + std::to_string(v);
  }

  // Adds the edge id[0]-id[1] of weight w that starts on `line`; false when
  // it names one vertex more than n.
  bool add_edge(const std::int32_t* id, Weight w, long line) {
    static_assert(sizeof(VertexId) == 4 && sizeof(Weight) == 8,
                  "an edge's ids are read as 32-bit tokens, its weight as a 64-bit one");
    // While the ids are the indices an edge's ends hold ids; and so do the
    // edges read before the mapping starts, until it takes them over.
    static_assert(std::numeric_limits<Vertex>::max() >= std::numeric_limits<VertexId>::max(),
                  "an edge's end holds an input id until the ids are mapped");
    if (by_id_ && (id[0] > list_.n || id[1] > list_.n)) start_mapping();
    const Vertex u = by_id_ ? id[0] : vertex(id[0]);
    const Vertex v = by_id_ ? id[1] : vertex(id[1]);
    list_.edges.push_back({u, v, w});
    long_weights_ |= !fits_32_bits(w);
    list_.lines.add(line);
    if (!by_id_ && list_.vertex_count() > list_.n) {
      // A cycle among the edges so far is the earlier fault, the builder's
      // to find.
      note_past_the_header(list_, line);
      return false;
    }
    return true;
  }

  // From here on, vertices get dense indices in the order they first appear,
  // starting with the edges already read.
  void start_mapping() {
    by_id_ = false;
    // Ids below n + 1 are looked up in an array, as far as the bytes read so
    // far justify one (4 bytes an id, for at least 2 bytes of input each).
    const std::uint64_t direct =
        std::min<std::uint64_t>(static_cast<std::uint64_t>(list_.n), scanner_.bytes_read() / 2) + 1;
    index_of_ = IdIndex(static_cast<std::size_t>(direct));
    list_.id_of.reserve(2 * list_.edges.size() + 2);
    for (Edge& e : list_.edges) {
      e.u = vertex(e.u);
      e.v = vertex(e.v);
    }
  }

  // Dense index of input id `id`, made on its first appearance.
  Vertex vertex(VertexId id) { return dense_vertex(index_of_, list_, id); }

  TokenScanner& scanner_;
  const std::string& name_;
  EdgeList list_;
  long last_ = 1;              // line of the last number read one by one
  bool by_id_ = true;          // dense index = input id, while ids stay within 1..n
  bool long_weights_ = false;  // a weight needs more than 32 bits
  IdIndex index_of_{0};
};

}  // namespace

EdgeList read_edges(TokenScanner& scanner, const std::string& name, bool header) {
  return Reader(scanner, name).read(header);
}

namespace {

// `path` is the file as the shell names it, empty for a stream.
EdgeList read_fd(int fd, const std::string& name, std::string_view path,
                 const ReadProgress& progress, int threads, bool header, const NameRules* names) {
  struct stat info {};
  const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  const std::uint64_t file_size = regular ? static_cast<std::uint64_t>(info.st_size) : 0;
  // Names take the threaded reader on one thread too: its table and sort
  // beat the sequential reader's.
  if ((threads > 1 || names != nullptr) && regular && header) {
    // A large file is read on all threads when it is the common case; any
    // other is read again from where it starts, one token at a time, which
    // names its first fault. pread(2) leaves the offset there.
    const off_t start = ::lseek(fd, 0, SEEK_CUR);
    if (start >= 0 && static_cast<std::uint64_t>(start) <= file_size &&
        file_size - static_cast<std::uint64_t>(start) >= tuning.parallel_read_bytes) {
      const auto from = static_cast<std::uint64_t>(start);
      std::optional<EdgeList> edges =
          names != nullptr
              ? read_named_edges_parallel(fd, from, threads, tuning.read_slice, *names, progress)
              : read_edges_parallel(fd, from, threads, tuning.read_slice, progress);
      if (edges) return std::move(*edges);
    }
  }
  std::uint64_t total = 0;
  // read(2) returns what the stream has: a pipe whose writer has sent the
  // whole tree is answered without waiting for the writer to close it.
  TokenScanner scanner([&](char* buffer, std::size_t capacity) {
    const ssize_t got = read_some(fd, buffer, capacity);
    if (got < 0) fail_system(name, errno);
    total += static_cast<std::uint64_t>(got);
    if (progress && got > 0) progress(total, file_size);
    return static_cast<std::size_t>(got);
  });
  // Compressed data is no tree either: told apart here, where every file
  // and stream is read from its start (the threaded reader gives up on it).
  fail_if_compressed(scanner, name, path);
  if (names != nullptr) return read_named_edges(scanner, name, header, *names);
  return read_edges(scanner, name, header);
}

}  // namespace

EdgeList read_input_fd(int fd, const std::string& name, const ReadProgress& progress, int threads,
                       bool header, const NameRules* names) {
  return read_fd(fd, name, {}, progress, threads, header, names);
}

int open_input(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) fail_system(path, errno);
  return fd;
}

EdgeList read_input_file(const std::string& path, const ReadProgress& progress, int threads,
                         bool header, const NameRules* names) {
  const FileDescriptor file(open_input(path));
  return read_fd(file.get(), path, path, progress, threads, header, names);
}

}  // namespace vorlin::internal
