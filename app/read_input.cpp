#include "app/read_input.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <numeric>

#include "app/failure.hpp"
#include "app/heap_warmup.hpp"
#include "app/id_index.hpp"
#include "app/parse_int.hpp"
#include "app/union_find.hpp"
#include "search/relabel.hpp"

namespace vorlin {
namespace {

// A token as it may appear in a message: quoted, with bytes that could upset
// a terminal escaped, and cut short when long.
std::string quoted(std::string_view token) {
  constexpr std::size_t kShown = 40;
  std::string out = "\"";
  for (std::size_t i = 0; i < token.size() && i < kShown; ++i) {
    const unsigned char c = static_cast<unsigned char>(token[i]);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  if (token.size() > kShown) out += "...";
  return out + "\"";
}

class Reader {
 public:
  Reader(TokenScanner& scanner, const std::string& name, std::size_t size_hint)
      : scanner_(scanner), name_(name), size_hint_(size_hint) {}

  Input read() {
    Input in;
    in.n = number("the vertex count");
    if (in.n < 1) fail("expected a vertex count of at least 1, found " + quoted(last_));
    in.NS = number("the required weight sum");
    in.NL = number("the required edge count");
    tree_ = &in.tree;
    n_ = in.n;
    const std::int32_t expected = in.n - 1;
    // Reserve only what the bytes at hand can hold (an edge takes at least
    // six), never what the unverified header promises.
    const std::size_t room = std::min<std::size_t>(expected, size_hint_ / 6 + 1);
    // The run's tables take four to eight times the input's size, 64 to 120
    // bytes a vertex, the most on long paths. Warming five times, 80 bytes a
    // vertex, spares the long ones most of their page faults (100,099
    // vertices: path, broom and deep 4 to 7 % faster) at little cost to the
    // rest; warming more raises the peak of runs that need less. A file that
    // is mostly left unread must not make it warm gigabytes.
    warm_heap(std::min(size_hint_ * 5, (room + 1) * 80));
    in.tree.edges.reserve(room);
    line_steps_.reserve(room);
    room_ = room;
    // Most inputs number their vertices from 1 to n. While they do, the ids
    // serve as dense indices as they are, with no lookup; the first id past
    // n starts the mapping, which then takes over the edges read so far.
    // A header that promises more vertices than the file can hold maps from
    // the start, so that no table is sized by the promise.
    by_id_ = static_cast<std::size_t>(in.n) <= room + 1;
    if (!by_id_) start_mapping();
    for (std::int32_t i = 0; i < expected; ++i) edge(in.n, expected, i);
    if (by_id_) {
      // Vertices that no edge names are left for the walk below to find.
      in.tree.id_of.resize(static_cast<std::size_t>(in.n) + 1);
      std::iota(in.tree.id_of.begin(), in.tree.id_of.end(), 0);
      in.tree.ids_are_indices = true;
      in.tree.start = 1;
    } else if (in.n == 1) {
      vertex(1);
    }
    // n - 1 edges on fewer than n vertices must close a cycle.
    if (in.tree.vertex_count() < in.n) fail_not_a_tree();
    if (in.tree.start == 0) fail("the edges do not touch vertex 1, where the search starts");
    index_of_ = IdIndex(0);  // no longer needed: free it for what follows
    // n - 1 edges on n vertices form a tree exactly when they connect them,
    // which the walk that renumbers the tree for the search finds out.
    if (!relabel_preorder(in.tree)) fail_not_a_tree();
    return in;
  }

 private:
  [[noreturn]] void fail(const std::string& what) { fail_at(name_, scanner_.line(), what); }

  // The next token as a number; false at the end of the stream.
  bool try_number(const char* what, std::int32_t& value) {
    last_ = scanner_.next_plain_number(value);
    if (!last_.empty()) return true;
    last_ = scanner_.next();
    if (last_.empty()) return false;
    if (scanner_.cut()) {
      fail(std::string("expected ") + what + ", found a token of more than " +
           std::to_string(TokenScanner::kMaxToken) + " bytes starting " + quoted(last_));
    }
    switch (parse_int32(last_, value)) {
      case Parsed::ok:
        return true;
      case Parsed::not_a_number:
        fail(std::string("expected ") + what + ", found " + quoted(last_));
      case Parsed::out_of_range:
        fail(std::string("expected ") + what + " from -2147483648 to 2147483647, found " +
             quoted(last_));
    }
    return false;
  }

  std::int32_t number(const char* what) {
    std::int32_t value = 0;
    if (!try_number(what, value)) fail(std::string("expected ") + what + ", found end of file");
    return value;
  }

  // From here on, vertices get dense indices in the order they first appear,
  // starting with the edges already read.
  void start_mapping() {
    by_id_ = false;
    // Numbered from 1, the ids of n vertices stay below n + 1; the bytes at
    // hand bound it again.
    index_of_ = IdIndex(std::min<std::size_t>(static_cast<std::size_t>(n_), room_ + 1) + 1);
    tree_->id_of.reserve(room_ + 2);
    for (Edge& e : tree_->edges) {
      e.u = vertex(e.u);
      e.v = vertex(e.v);
    }
  }

  // Dense index of input id `id`, made on its first appearance.
  std::int32_t vertex(std::int32_t id) {
    bool inserted = false;
    const std::int32_t index = index_of_.find_or_insert(id, tree_->vertex_count() + 1, inserted);
    if (inserted) {
      tree_->id_of.push_back(id);
      if (id == 1) tree_->start = index;
    }
    return index;
  }

  void edge(std::int32_t n, std::int32_t expected, std::int32_t found) {
    std::int32_t id[3];
    long line = 0;
    // Most edges are three plain numbers on one line: taken in one go. The
    // rest, and any that the checks below would refuse, are read again token
    // by token, so that a fault is reported on its own token and line.
    const TokenScanner::Mark before = scanner_.mark();
    if (scanner_.next_plain_numbers(id, 3, line) && id[0] >= 1 && id[1] >= 1 && id[0] != id[1]) {
      add_edge(n, id, line);
      return;
    }
    scanner_.rewind(before);
    for (int k = 0; k < 3; ++k) {
      if (!try_number(k < 2 ? "a vertex id" : "an edge weight", id[k])) {
        fail("expected " + std::to_string(expected) + " edges, found " + std::to_string(found));
      }
      if (k < 2 && id[k] < 1) fail("expected a vertex id of at least 1, found " + quoted(last_));
      if (k == 0) line = scanner_.line();
    }
    if (id[0] == id[1]) {
      fail_at(name_, line, edge_name(id[0], id[1]) + " joins a vertex to itself");
    }
    add_edge(n, id, line);
  }

  // Adds the edge id[0]-id[1] of weight id[2] that starts on `line`.
  void add_edge(std::int32_t n, const std::int32_t* id, long line) {
    if (by_id_ && (id[0] > n || id[1] > n)) start_mapping();
    const std::int32_t u = by_id_ ? id[0] : vertex(id[0]);
    const std::int32_t v = by_id_ ? id[1] : vertex(id[1]);
    tree_->edges.push_back({u, v, id[2]});
    // Lines are kept as steps from the edge before, in 32 bits: only a gap of
    // over four billion line breaks between two edges would be clipped.
    line_steps_.push_back(
        static_cast<std::uint32_t>(std::min<long>(line - last_edge_line_, UINT32_MAX)));
    last_edge_line_ = line;
    if (!by_id_ && tree_->vertex_count() > n) {
      // A cycle among the edges so far is the earlier fault.
      fail_at_first_cycle(tree_->edges.size() - 1);
      fail_at(name_, line,
              "the edges name more than the " + std::to_string(n) +
                  " vertices the header gives, so they cannot form one tree");
    }
  }

  [[noreturn]] void fail_not_a_tree() {
    fail_at_first_cycle(tree_->edges.size());
    fail("the edges do not form one tree");  // not reached: they close a cycle
  }

  static std::string edge_name(std::int32_t u, std::int32_t v) {
    return "edge " + std::to_string(u) + "-" + std::to_string(v);
  }

  // Reports the first of the first `count` edges that closes a cycle, if one
  // does. Only faulty input comes here, so the hot path keeps no union-find.
  void fail_at_first_cycle(std::size_t count) {
    const std::vector<Edge>& edges = tree_->edges;
    const std::vector<std::int32_t>& id_of = tree_->id_of;
    UnionFind sets;
    for (std::int32_t i = 0; i < tree_->vertex_count(); ++i) sets.add();
    long line = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const Edge& e = edges[i];
      line += line_steps_[i];
      // Dense index 0 is no vertex: the sets' elements are shifted by one.
      if (sets.unite(e.u - 1, e.v - 1)) continue;
      const std::string name = edge_name(id_of[e.u], id_of[e.v]);
      for (std::size_t j = 0; j < i; ++j) {
        if ((edges[j].u == e.u && edges[j].v == e.v) || (edges[j].u == e.v && edges[j].v == e.u)) {
          fail_at(name_, line, name + " is given twice");
        }
      }
      fail_at(name_, line, name + " closes a cycle");
    }
  }

  TokenScanner& scanner_;
  const std::string& name_;
  const std::size_t size_hint_;
  std::string_view last_;
  Tree* tree_ = nullptr;
  std::int32_t n_ = 0;
  std::size_t room_ = 0;
  bool by_id_ = false;  // dense index = input id, while ids stay within 1..n
  IdIndex index_of_{0};
  // Where each edge is, for faults found after reading: line steps.
  std::vector<std::uint32_t> line_steps_;
  long last_edge_line_ = 0;
};

}  // namespace

Input parse_input(TokenScanner& scanner, const std::string& name, std::size_t size_hint) {
  return Reader(scanner, name, size_hint).read();
}

Input read_input_file(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) fail_system(path, errno);
  struct stat info {};
  const std::size_t size_hint =
      fstat(fileno(file.get()), &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
  TokenScanner scanner([&](char* buffer, std::size_t capacity) {
    const std::size_t got = std::fread(buffer, 1, capacity, file.get());
    if (got == 0 && std::ferror(file.get())) fail_system(path, errno);
    return got;
  });
  return parse_input(scanner, path, size_hint);
}

Input read_input_fd(int fd, const std::string& name) {
  // A stream of its own over a copy of the descriptor, so that closing the
  // stream leaves `fd` open.
  const int copy = ::dup(fd);
  if (copy < 0) fail_system(name, errno);
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(::fdopen(copy, "rb"), &std::fclose);
  if (!file) {
    const int fdopen_errno = errno;
    ::close(copy);
    fail_system(name, fdopen_errno);
  }
  struct stat info {};
  const std::size_t size_hint = fstat(copy, &info) == 0 && S_ISREG(info.st_mode) ? info.st_size : 0;
  TokenScanner scanner([&](char* buffer, std::size_t capacity) {
    const std::size_t got = std::fread(buffer, 1, capacity, file.get());
    if (got == 0 && std::ferror(file.get())) fail_system(name, errno);
    return got;
  });
  return parse_input(scanner, name, size_hint);
}

}  // namespace vorlin
