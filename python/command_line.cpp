#include "python/command_line.hpp"

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <ctime>
#include <exception>
#include <new>
#include <optional>
#include <string_view>
#include <unordered_map>

#include "app/answer_text.hpp"
#include "app/asked_ends.hpp"
#include "app/asked_questions.hpp"
#include "app/command_line.hpp"
#include "app/exit_status.hpp"
#include "util/failure.hpp"
#include "vorlin/vorlin.hpp"

namespace vorlin::internal::python {
namespace {

// The public API reads a tree from a path: standard input is read through
// this one, and named in messages as the program names it.
constexpr std::string_view kStdinPath = "/dev/stdin";

vorlin::Tree tree_of(const Options& options) {
  // JSON strings are UTF-8: a name that is not is refused as it is read.
  const vorlin::ReadOptions read{.header = options.header,
                                 .names = options.names,
                                 .utf8_names = options.format == Format::json,
                                 .threads = options.threads};
  if (options.input != "-") return vorlin::Tree::read(options.input, read);
  try {
    return vorlin::Tree::read(std::string(kStdinPath), read);
  } catch (const vorlin::Error& error) {
    const std::string_view message = error.what();
    if (!message.starts_with(kStdinPath)) throw;
    throw vorlin::Error(kStdinName + std::string(message.substr(kStdinPath.size())));
  }
}

// The program's outcomes of the library's answers; NL = 0 is settled there
// without a search.
std::vector<Outcome> outcomes_of(const std::vector<Question>& questions,
                                 std::vector<vorlin::Answer>& answers) {
  std::vector<Outcome> outcomes(answers.size());
  for (std::size_t i = 0; i < answers.size(); ++i) {
    outcomes[i].answer = answers[i].pair.value_or(std::pair<VertexId, VertexId>{0, 0});
    outcomes[i].searched = questions[i].NL != 0;
    outcomes[i].count = answers[i].count;
    outcomes[i].path = std::move(answers[i].path);
    outcomes[i].pairs = std::move(answers[i].pairs);
    outcomes[i].pair_paths = std::move(answers[i].paths);
  }
  return outcomes;
}

// The names of the vertices that the outcomes give, in a table of their own,
// each id of the outcomes made its place there: the writer takes names from
// such a table, and the answers name few of the tree's vertices.
VertexNames answered_names(const vorlin::Tree& tree, std::vector<Outcome>& outcomes) {
  VertexNames names;
  std::unordered_map<VertexId, VertexId> place;
  const auto rename = [&](VertexId& id) {
    if (id == 0) return;  // no pair
    const auto [at, added] = place.try_emplace(id, names.size() + 1);
    if (added) names.add(tree.name(id));
    id = at->second;
  };
  for (Outcome& outcome : outcomes) {
    rename(outcome.answer.first);
    rename(outcome.answer.second);
    for (VertexId& id : outcome.path) rename(id);
    for (auto& [u, v] : outcome.pairs) {
      rename(u);
      rename(v);
    }
    for (std::vector<VertexId>& path : outcome.pair_paths) {
      for (VertexId& id : path) rename(id);
    }
  }
  return names;
}

// The library's ends of the command line's: the file's ids in its order, so
// that a fault's index is a token's.
std::optional<vorlin::Ends> library_ends(const AskedEnds& asked) {
  switch (asked.set().kind) {
    case EndSet::Kind::every:
      return std::nullopt;
    case EndSet::Kind::leaves:
      return vorlin::Ends{.leaves = true};
    case EndSet::Kind::listed:
      break;
  }
  if (asked.listed.named) {
    return vorlin::Ends{.names = asked.listed.names};
  }
  return vorlin::Ends{.ids = asked.listed.ids_in_order()};
}

// The library's fault of an end the tree does not have, "ends[I]: ...", at
// the file's line of end I, as the program reports it.
[[noreturn]] void fail_as_program(const AskedEnds& asked, const vorlin::Ends& ends,
                                  const vorlin::Error& error) {
  const std::string_view message = error.what();
  std::size_t index = 0;
  const char* const digits = message.data() + std::string_view("ends[").size();
  if (!message.starts_with("ends[") ||
      std::from_chars(digits, message.data() + message.size(), index).ec != std::errc{}) {
    throw error;
  }
  if (!ends.names.empty()) {
    fail_at(asked.file, asked.listed.lines[index], unknown_end_text(ends.names[index]));
  }
  fail_unknown_end(asked, UnknownEnd({ends.ids[index]}));
}

int run(const Options& options) {
  std::vector<Question> questions = asked_questions(options);
  const AskedEnds asked_end_set = asked_ends(options);
  const vorlin::Tree tree = tree_of(options);
  if (options.questions.empty()) {
    questions.push_back({tree.question()->sum, tree.question()->edges});
  }
  std::vector<vorlin::Question> asked(questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    asked[i] = {questions[i].NS, questions[i].NL};
  }
  vorlin::Options library_options{.threads = options.threads,
                                  .path = options.path,
                                  .count = options.count,
                                  .ends = library_ends(asked_end_set)};
  if (options.pairs != 0) library_options.pairs = options.pairs;
  std::vector<vorlin::Answer> answers;
  try {
    answers = vorlin::answer(tree, asked, library_options);
  } catch (const vorlin::Error& error) {
    if (!library_options.ends) throw;
    fail_as_program(asked_end_set, *library_options.ends, error);
  }
  std::vector<Outcome> outcomes = outcomes_of(questions, answers);
  const bool json = options.format == Format::json;
  const std::optional<VertexNames> names =
      tree.named() ? std::optional(answered_names(tree, outcomes)) : std::nullopt;
  std::string text = answers_text(questions, outcomes, options.path, options.count, json,
                                  names ? &*names : nullptr, options.pairs != 0);
  bool searched = false;
  for (const Outcome& outcome : outcomes) searched = searched || outcome.searched;
  finish_run(options, std::move(text), searched);
  return 0;
}

int dispatch(const CommandLine& command) {
  if (const std::optional<int> status = answer_without_running(command)) return *status;
  return run(command.options);
}

}  // namespace

int run_command_line(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  argv.push_back(nullptr);
  try {
    return dispatch(parse_command_line(static_cast<int>(args.size()), argv.data()));
  } catch (...) {
    return report_fault();
  }
}

}  // namespace vorlin::internal::python
