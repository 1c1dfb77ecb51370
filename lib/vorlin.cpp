// The public API over the library's own calls (tree_data.hpp), which speak
// the layers' types; this file sees only the public ones.
#include "vorlin/vorlin.hpp"

#include <malloc.h>

#include <string>

#include "lib/heap_warmup.hpp"
#include "lib/tree_data.hpp"
#include "search/stop_request.hpp"
#include "util/failure.hpp"

namespace vorlin {
namespace {

// Runs `call`, turning the layers' faults into the public Error.
template <class Call>
auto translated(Call call) {
  try {
    return call();
  } catch (const internal::Failure& failure) {
    throw Error(failure.what());
  } catch (const internal::SearchStopped& stopped) {
    throw Stopped(stopped.what());
  }
}

// The threads of Options and of the builders, as the program's -j takes them.
int checked_threads(int threads) {
  if (threads < 0 || threads > 1024) {
    throw Error("threads: expected 0 (one per processor) to 1024, found " +
                std::to_string(threads));
  }
  return detail::thread_count(threads);
}

detail::Column column(const std::int32_t* data, std::ptrdiff_t stride) {
  return {reinterpret_cast<const char*>(data), stride};
}

// Both answers: `stop` null for a caller that cannot stop, which then waits
// for its turn on the lock rather than looking at a flag every millisecond.
std::vector<Answer> answer_watching(const detail::TreeData& tree,
                                    std::span<const Question> questions, const Options& options,
                                    const std::atomic<bool>* stop) {
  const int team = checked_threads(options.threads);
  std::vector<std::pair<internal::RequiredSum, EdgeCount>> asked;
  asked.reserve(questions.size());
  for (const Question& question : questions) asked.emplace_back(question.sum, question.edges);
  std::vector<detail::Found> found = translated(
      [&] { return detail::answer(tree, asked, options.count, options.path, team, stop); });
  std::vector<Answer> answers(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    if (found[i].pair.first != 0) answers[i].pair = found[i].pair;
    answers[i].path = std::move(found[i].path);
    answers[i].count = found[i].count;
  }
  return answers;
}

}  // namespace

Tree::Tree(std::shared_ptr<const detail::TreeData> data) : data_(std::move(data)) {}

Tree Tree::from_edges(std::span<const Edge> edges, int threads) {
  const int team = checked_threads(threads);
  constexpr auto stride = static_cast<std::ptrdiff_t>(sizeof(Edge));
  // No edges: no element to point into, and a fault before any is read.
  const detail::Column none{nullptr, stride};
  const Edge* first = edges.data();
  return Tree(translated([&] {
    return edges.empty()
               ? detail::tree_from_columns(none, none, none, 0, team)
               : detail::tree_from_columns(column(&first->u, stride), column(&first->v, stride),
                                           column(&first->w, stride), edges.size(), team);
  }));
}

Tree Tree::from_edges(std::span<const VertexId> u, std::span<const VertexId> v,
                      std::span<const Weight> w, int threads) {
  const int team = checked_threads(threads);
  if (u.size() != v.size() || u.size() != w.size()) {
    throw Error("edges: u, v and w differ in length (" + std::to_string(u.size()) + ", " +
                std::to_string(v.size()) + ", " + std::to_string(w.size()) + ")");
  }
  constexpr auto stride = static_cast<std::ptrdiff_t>(sizeof(std::int32_t));
  return Tree(translated([&] {
    return detail::tree_from_columns(column(u.data(), stride), column(v.data(), stride),
                                     column(w.data(), stride), u.size(), team);
  }));
}

Tree Tree::read(const std::filesystem::path& file, bool header, int threads) {
  const int team = checked_threads(threads);
  return Tree(translated([&] { return detail::tree_from_file(file.string(), header, team); }));
}

VertexCount Tree::vertex_count() const {
  return detail::vertex_count(*data_);
}

std::optional<Question> Tree::question() const {
  Question question{};
  internal::RequiredSum sum = 0;
  if (!detail::header_question(*data_, sum, question.edges)) return std::nullopt;
  // A header's sum past the public width is a tree that reads as having none.
  if (sum != static_cast<Weight>(sum)) return std::nullopt;
  question.sum = static_cast<Weight>(sum);
  return question;
}

std::vector<Answer> answer(const Tree& tree, std::span<const Question> questions,
                           const Options& options) {
  return answer_watching(*tree.data_, questions, options, nullptr);
}

std::vector<Answer> answer(const Tree& tree, std::span<const Question> questions,
                           const Options& options, const std::atomic<bool>& stop) {
  return answer_watching(*tree.data_, questions, options, &stop);
}

void prepare_heap(std::size_t bytes) {
  // As main sets them (app/main.cpp), for the same reasons.
  mallopt(M_MMAP_THRESHOLD, 1 << 30);
  mallopt(M_TRIM_THRESHOLD, 1 << 30);
  mallopt(M_ARENA_MAX, 1);
  internal::warm_heap(bytes);
}

}  // namespace vorlin
