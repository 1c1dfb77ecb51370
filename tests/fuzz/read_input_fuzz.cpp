// libFuzzer target: any bytes as vorlin.in, as a tree without its header,
// as a tree of named vertices, and as a question file. The readers must either accept them or fail with
// a Failure; an accepted small tree must get the brute force's answers from
// the search, and accepted questions must be those a plain line-by-line
// reading of the rules finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/solve.hpp"
#include "read/parse_int.hpp"
#include "read/read_input.hpp"
#include "read/read_names.hpp"
#include "read/read_questions.hpp"
#include "read/white_space.hpp"
#include "reference.hpp"
#include "tree/build_tree.hpp"
#include "tree/vertex_names.hpp"
#include "util/failure.hpp"

namespace {

vorlin::gen::GenTree gen_tree(const vorlin::internal::BuiltTree& built) {
  vorlin::gen::GenTree tree;
  tree.n = built.vertex_count();
  // The reader hands the tree over as links to parents: every vertex but
  // the top holds one edge.
  for (std::int32_t u = 2; u <= tree.n; ++u) {
    const vorlin::internal::Link& link = built.links.link(u);
    tree.edges.push_back({built.id_of[link.parent], built.id_of[u], link.weight});
  }
  return tree;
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
    if (tokens.size() != 2 || vorlin::internal::parse_int32(tokens[0], question.NS) != vorlin::internal::Parsed::ok ||
        vorlin::internal::parse_int32(tokens[1], question.NL) != vorlin::internal::Parsed::ok) {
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
  vorlin::internal::TokenScanner scanner = vorlin::internal::TokenScanner::over_text(text, chunk);
  vorlin::internal::test::Input input;
  try {
    input = vorlin::internal::test::read_and_build(scanner, "vorlin.in", 1, false);
  } catch (const vorlin::internal::Failure&) {
    return;
  }
  if (input.tree.vertex_count() > 200) return;
  const vorlin::gen::GenTree tree = gen_tree(input.tree);
  std::int32_t smallest = INT32_MAX;
  for (const auto& e : tree.edges) smallest = std::min({smallest, e.u, e.v});
  const std::int32_t w = tree.edges.front().w;
  const std::vector<vorlin::internal::Question> questions = {
      {w, 1}, {0, 0}, {w, 2}, {0, 2}, {static_cast<std::int32_t>(tree.edges.size() % 7), 3}};
  const std::vector<vorlin::internal::Outcome> outcomes =
      vorlin::internal::solve(input.tree, questions, true, false, 1);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    vorlin::internal::test::Expected expected =
        vorlin::internal::test::brute_force(tree, questions[i].NS, questions[i].NL);
    if (questions[i].NL == 0 && questions[i].NS == 0) expected.pair = {smallest, smallest};
    if (outcomes[i].answer != expected.pair || outcomes[i].count != expected.count) std::abort();
  }
}

// The same bytes with named vertices, with or without a header: accepted
// or a Failure; an accepted tree's names come in bytewise order by id, and
// a small one gets the brute force's answers for the tree of those ids.
void check_named(std::string_view text, std::size_t chunk) {
  vorlin::internal::TokenScanner scanner = vorlin::internal::TokenScanner::over_text(text, chunk);
  const bool header = text.size() % 2 == 0;
  const vorlin::internal::NameRules rules{.utf8_only = text.size() % 3 == 0, .threads = 1};
  std::shared_ptr<vorlin::internal::VertexNames> names;
  vorlin::internal::BuiltTree built;
  try {
    vorlin::internal::EdgeList list =
        vorlin::internal::read_named_edges(scanner, "vorlin.in", header, rules);
    names = list.names;
    built = vorlin::internal::build_tree(std::move(list), "vorlin.in", 1);
  } catch (const vorlin::internal::Failure&) {
    return;
  }
  if (names == nullptr || names->size() != built.vertex_count()) std::abort();
  for (std::int32_t id = 2; id <= names->size(); ++id) {
    if (!(names->name(id - 1) < names->name(id))) std::abort();
  }
  if (built.vertex_count() > 200 || built.vertex_count() < 2) return;
  const vorlin::gen::GenTree tree = gen_tree(built);
  const std::int32_t w = tree.edges.front().w;
  const std::vector<vorlin::internal::Question> questions = {{w, 1}, {w, 2}, {0, 3}};
  const std::vector<vorlin::internal::Outcome> outcomes =
      vorlin::internal::solve(built, questions, true, false, 1);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    const vorlin::internal::test::Expected expected =
        vorlin::internal::test::brute_force(tree, questions[i].NS, questions[i].NL);
    if (outcomes[i].answer != expected.pair || outcomes[i].count != expected.count) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Small refills that vary with the input make tokens straddle them.
  const std::size_t chunk = 1 + size % 61;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  check_questions(text, chunk);
  check_without_header(text, chunk);
  check_named(text, chunk);
  vorlin::internal::TokenScanner scanner = vorlin::internal::TokenScanner::over_text(text, chunk);
  vorlin::internal::test::Input input;
  try {
    input = vorlin::internal::test::read_and_build(scanner, "vorlin.in");
  } catch (const vorlin::internal::Failure&) {
    return 0;
  }
  const auto answer = vorlin::internal::solve(input.tree, input.NS, input.NL).answer;
  if (input.tree.vertex_count() <= 300) {
    const vorlin::gen::GenTree tree = gen_tree(input.tree);
    if (answer != vorlin::internal::test::brute_force(tree, input.NS, input.NL).pair) std::abort();
  }
  return 0;
}
