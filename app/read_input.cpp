#include "app/read_input.hpp"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <memory>
#include <unordered_map>

#include "app/failure.hpp"
#include "app/union_find.hpp"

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
  Reader(TokenScanner& scanner, const std::string& name) : scanner_(scanner), name_(name) {}

  Input read() {
    Input in;
    in.n = number("the vertex count");
    if (in.n < 1) fail("expected a vertex count of at least 1, found " + quoted(last_));
    in.NS = number("the required weight sum");
    in.NL = number("the required edge count");
    tree_ = &in.tree;
    const std::int32_t expected = in.n - 1;
    for (std::int32_t i = 0; i < expected; ++i) edge(in.n, expected, i);
    if (in.n == 1) vertex(1);
    if (in.tree.start == 0) fail("the edges do not touch vertex 1, where the search starts");
    return in;
  }

 private:
  [[noreturn]] void fail(const std::string& what) { fail_at(name_, scanner_.line(), what); }

  // The next token as a number; false at the end of the stream.
  bool try_number(const char* what, std::int32_t& value) {
    last_ = scanner_.next();
    if (last_.empty()) return false;
    if (scanner_.cut()) {
      fail(std::string("expected ") + what + ", found a token of more than " +
           std::to_string(TokenScanner::kMaxToken) + " bytes starting " + quoted(last_));
    }
    // from_chars takes a minus sign but no plus sign.
    const bool signed_token = last_.front() == '+' || last_.front() == '-';
    const std::string_view unsigned_part = signed_token ? last_.substr(1) : last_;
    const std::string_view digits = last_.front() == '+' ? unsigned_part : last_;
    if (unsigned_part.empty() ||
        unsigned_part.find_first_not_of("0123456789") != std::string_view::npos) {
      fail(std::string("expected ") + what + ", found " + quoted(last_));
    }
    const auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (ec != std::errc{} || end != digits.data() + digits.size()) {
      fail(std::string("expected ") + what + " from -2147483648 to 2147483647, found " +
           quoted(last_));
    }
    return true;
  }

  std::int32_t number(const char* what) {
    std::int32_t value = 0;
    if (!try_number(what, value)) fail(std::string("expected ") + what + ", found end of file");
    return value;
  }

  // Dense index of input id `id`, made on its first appearance.
  std::int32_t vertex(std::int32_t id) {
    auto [it, inserted] = index_of_.try_emplace(id, 0);
    if (inserted) {
      it->second = static_cast<std::int32_t>(tree_->id_of.size());
      tree_->id_of.push_back(id);
      sets_.add();
      if (id == 1) tree_->start = it->second;
    }
    return it->second;
  }

  void edge(std::int32_t n, std::int32_t expected, std::int32_t found) {
    std::int32_t id[3];
    for (int k = 0; k < 3; ++k) {
      if (!try_number(k < 2 ? "a vertex id" : "an edge weight", id[k])) {
        fail("expected " + std::to_string(expected) + " edges, found " + std::to_string(found));
      }
      if (k < 2 && id[k] < 1) fail("expected a vertex id of at least 1, found " + quoted(last_));
    }
    const std::string name = std::to_string(id[0]) + "-" + std::to_string(id[1]);
    if (id[0] == id[1]) fail("edge " + name + " joins a vertex to itself");
    const std::int32_t u = vertex(id[0]);
    const std::int32_t v = vertex(id[1]);
    // The endpoints are a set's elements shifted by one: index 0 is no vertex.
    if (!sets_.unite(u - 1, v - 1)) {
      for (const Edge& e : tree_->edges) {
        if ((e.u == u && e.v == v) || (e.u == v && e.v == u))
          fail("edge " + name + " is given twice");
      }
      fail("edge " + name + " closes a cycle");
    }
    if (tree_->vertex_count() > n) {
      fail("the edges name more than the " + std::to_string(n) +
           " vertices the header gives, so they cannot form one tree");
    }
    tree_->edges.push_back({u, v, id[2]});
  }

  TokenScanner& scanner_;
  const std::string& name_;
  std::string_view last_;
  Tree* tree_ = nullptr;
  std::unordered_map<std::int32_t, std::int32_t> index_of_;
  UnionFind sets_;
};

}  // namespace

Input parse_input(TokenScanner& scanner, const std::string& name) {
  return Reader(scanner, name).read();
}

Input read_input_file(const std::string& path) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"),
                                                       &std::fclose);
  if (!file) fail_system(path, errno);
  TokenScanner scanner([&](char* buffer, std::size_t capacity) {
    const std::size_t got = std::fread(buffer, 1, capacity, file.get());
    if (got == 0 && std::ferror(file.get())) fail_system(path, errno);
    return got;
  });
  return parse_input(scanner, path);
}

}  // namespace vorlin
