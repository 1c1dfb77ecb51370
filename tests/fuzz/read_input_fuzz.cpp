// libFuzzer target: any bytes as vorlin.in, as a tree without its header,
// as a tree of named vertices, and as a question file. The readers must either accept them or fail
// with a Failure; an accepted small tree must get the brute force's answers from the search in the
// width its weights need (weights and sums of 64 bits too), and accepted questions must be those a
// plain line-by-line reading of the rules finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/search_tree.hpp"
#include "read/parse_int.hpp"
#include "read/parse_range.hpp"
#include "read/read_input.hpp"
#include "read/read_names.hpp"
#include "read/read_questions.hpp"
#include "read/white_space.hpp"
#include "reference.hpp"
#include "tree/vertex_names.hpp"
#include "util/failure.hpp"

namespace {

// An accepted tree: its edges as read, in input ids (a named vertex's id is
// its name's rank), for the brute force; its header's question; its names,
// when named; and the tree built for the search.
struct Accepted {
  vorlin::gen::GenTree tree;
  vorlin::internal::Question header;
  std::shared_ptr<vorlin::internal::VertexNames> names;
  std::unique_ptr<vorlin::internal::SearchTree> search;
};

// The text read as vorlin.in, named when `rules` are given; nullopt for a
// Failure.
std::optional<Accepted> accept(std::string_view text, std::size_t chunk, bool header,
                               const vorlin::internal::NameRules* rules = nullptr) {
  vorlin::internal::TokenScanner scanner = vorlin::internal::TokenScanner::over_text(text, chunk);
  try {
    vorlin::internal::EdgeList list =
        rules ? vorlin::internal::read_named_edges(scanner, "vorlin.in", header, *rules)
              : vorlin::internal::read_edges(scanner, "vorlin.in", header);
    if (list.too_many_vertices) {
      // Handed on unnumbered for the builder to refuse, naming this fault or
      // an earlier cycle: it must throw.
      (void)vorlin::internal::build_search_tree(std::move(list), "vorlin.in", 1);
      std::abort();
    }
    Accepted accepted{{list.n, {}}, {list.NS, list.NL}, list.names, nullptr};
    for (const vorlin::internal::Edge& e : list.edges) {
      accepted.tree.edges.push_back({list.input_id(e.u), list.input_id(e.v), e.w});
    }
    accepted.search = vorlin::internal::build_search_tree(std::move(list), "vorlin.in", 1);
    return accepted;
  } catch (const vorlin::internal::Failure&) {
    return std::nullopt;
  }
}

// The questions answered at once, each as the brute force answers it (the
// pair of NL = 0 and NS = 0 being `smallest` with itself).
void check_answers(const Accepted& accepted,
                   const std::vector<vorlin::internal::Question>& questions,
                   std::int32_t smallest) {
  const std::vector<vorlin::internal::Outcome> outcomes =
      accepted.search->solve(questions, true, false, 1, nullptr);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    vorlin::internal::test::Expected expected =
        vorlin::internal::test::brute_force(accepted.tree, questions[i].NS, questions[i].NL);
    if (questions[i].NL == 0 && questions[i].NS == 0) expected.pair = {smallest, smallest};
    if (outcomes[i].answer != expected.pair || outcomes[i].count != expected.count) std::abort();
  }
}

// A weight taken twice, modulo 2^64: a two-edge path's sum, or a sum only a
// search that wrapped would find.
std::int64_t twice(std::int64_t w) {
  return static_cast<std::int64_t>(static_cast<std::uint64_t>(w) * 2);
}

// The question file's rules read plainly: lines at '\n', tokens at white
// space, a line of none or starting with '#' skipped, any other line two
// numbers; nullopt for a fault, or for no question.
std::optional<std::vector<vorlin::internal::Question>> plain_questions(std::string_view text) {
  std::vector<vorlin::internal::Question> questions;
  while (!text.empty()) {
    const std::size_t end = std::min(text.find('\n'), text.size());
    std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    std::vector<std::string_view> tokens;
    while (!line.empty()) {
      if (vorlin::internal::is_space(line.front())) {
        line.remove_prefix(1);
        continue;
      }
      std::size_t length = 0;
      while (length < line.size() && !vorlin::internal::is_space(line[length])) ++length;
      tokens.push_back(line.substr(0, length));
      line.remove_prefix(length);
    }
    for (const std::string_view token : tokens) {
      if (token.size() > vorlin::internal::TokenScanner::kMaxToken) return std::nullopt;
    }
    if (tokens.empty() || tokens[0].front() == '#') continue;
    vorlin::internal::Question question;
    // A field is a number or a range LO..HI (read/parse_range.hpp has its
    // own tests); an edge range starts at 0 or above.
    using vorlin::internal::parse_range;
    using vorlin::internal::RangeParsed;
    if (tokens.size() != 2 ||
        parse_range(tokens[0], question.NS, question.NS_to) != RangeParsed::ok ||
        parse_range(tokens[1], question.NL, question.NL_to) != RangeParsed::ok ||
        (question.NL_to && question.NL < 0)) {
      return std::nullopt;
    }
    questions.push_back(question);
  }
  if (questions.empty()) return std::nullopt;
  return questions;
}

void check_questions(std::string_view text, std::size_t chunk) {
  vorlin::internal::TokenScanner scanner = vorlin::internal::TokenScanner::over_text(text, chunk);
  std::optional<std::vector<vorlin::internal::Question>> read;
  try {
    read = vorlin::internal::read_questions(scanner, "questions");
  } catch (const vorlin::internal::Failure&) {
  }
  if (read != plain_questions(text)) std::abort();
}

// Without a header: a few questions drawn from the tree's own weights, all
// answered at once, each against the brute force.
void check_without_header(std::string_view text, std::size_t chunk) {
  const std::optional<Accepted> accepted = accept(text, chunk, false);
  if (!accepted || accepted->search->vertex_count() > 200) return;
  const vorlin::gen::GenTree& tree = accepted->tree;
  std::int32_t smallest = INT32_MAX;
  for (const auto& e : tree.edges) smallest = std::min({smallest, e.u, e.v});
  const std::int64_t w = tree.edges.front().w;
  check_answers(*accepted,
                {{w, 1},
                 {0, 0},
                 {w, 2},
                 {twice(w), 2},
                 {0, 2},
                 {static_cast<std::int32_t>(tree.edges.size() % 7), 3}},
                smallest);
}

// The same bytes with named vertices, with or without a header: accepted
// or a Failure; an accepted tree's names come in bytewise order by id, and
// a small one gets the brute force's answers for the tree of those ids.
void check_named(std::string_view text, std::size_t chunk) {
  const bool header = text.size() % 2 == 0;
  const vorlin::internal::NameRules rules{.utf8_only = text.size() % 3 == 0, .threads = 1};
  const std::optional<Accepted> accepted = accept(text, chunk, header, &rules);
  if (!accepted) return;
  const std::shared_ptr<vorlin::internal::VertexNames>& names = accepted->names;
  const std::int32_t vertices = accepted->search->vertex_count();
  if (names == nullptr || names->size() != vertices) std::abort();
  for (std::int32_t id = 2; id <= names->size(); ++id) {
    if (!(names->name(id - 1) < names->name(id))) std::abort();
  }
  if (vertices > 200 || vertices < 2) return;
  const std::int64_t w = accepted->tree.edges.front().w;
  check_answers(*accepted, {{w, 1}, {w, 2}, {twice(w), 2}, {0, 3}}, 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small refills that vary with the input make tokens straddle them.
  const std::size_t chunk = 1 + size % 61;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_questions(text, chunk);
  check_without_header(text, chunk);
  check_named(text, chunk);
  const std::optional<Accepted> accepted = accept(text, chunk, true);
  if (!accepted) return 0;
  const auto answer = accepted->search->solve({&accepted->header, 1}, false, false, 1, nullptr);
  if (accepted->search->vertex_count() <= 300) {
    const vorlin::internal::Question& q = accepted->header;
    if (answer[0].answer != vorlin::internal::test::brute_force(accepted->tree, q.NS, q.NL).pair) {
      std::abort();
    }
  }
  return 0;
}
