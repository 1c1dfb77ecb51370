#include "lib/tree_data.hpp"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

#include "lib/memory_edges.hpp"
#include "lib/plain_columns.hpp"
#include "lib/search_tree.hpp"
#include "lib/tree_heap.hpp"
#include "read/read_input.hpp"
#include "search/stop_request.hpp"
#include "util/failure.hpp"

namespace vorlin::detail {

// This file joins the public side's calls to the layers' own types.
using namespace ::vorlin::internal;

struct TreeData {
  std::unique_ptr<SearchTree> tree;
  std::shared_ptr<const VertexNames> names;  // null for numbered vertices
  bool has_question = false;
  RequiredSum NS = 0;
  EdgeCount NL = 0;
};

namespace {

// A fault at an edge's line, which is its index, as "edges[K]: what";
// other faults as they are.
[[noreturn]] void fail_indexed(const Failure& failure) {
  if (failure.place().name == kEdges) throw failure.line_as_index();
  throw failure;
}

}  // namespace

std::shared_ptr<const TreeData> tree_from_columns(IdColumn u, IdColumn v, WeightColumn w,
                                                  std::size_t count, int threads) {
  set_up_heap_for_edges(count, threads);
  auto data = std::make_shared<TreeData>();
  const EdgeColumns edges{u, v, w, count};
  if (plain_columns(edges, threads)) {
    data->tree = build_narrow_tree(edges, threads);
    if (data->tree != nullptr) return data;
  }
  try {
    data->tree = build_search_tree(numbered_edges(u, v, w, count, threads), kEdges, threads);
  } catch (const Failure& failure) {
    fail_indexed(failure);
  }
  return data;
}

std::shared_ptr<const TreeData> tree_from_named_columns(NameColumn u, NameColumn v, WeightColumn w,
                                                        std::size_t count, int threads) {
  set_up_heap_for_edges(count, threads);
  auto data = std::make_shared<TreeData>();
  try {
    EdgeList edges = named_edges(u, v, w, count, threads);
    data->names = edges.names;
    data->tree = build_search_tree(std::move(edges), kEdges, threads);
  } catch (const Failure& failure) {
    fail_indexed(failure);
  }
  return data;
}

std::shared_ptr<const TreeData> tree_from_file(const std::string& path, const FileRules& rules,
                                               int threads) {
  // A file with no size (a pipe) leaves the heap as it is.
  std::error_code no_size;
  const std::uintmax_t bytes = std::filesystem::file_size(path, no_size);
  if (!no_size) set_up_heap_for_file(bytes, threads);
  const NameRules names{rules.utf8_names, threads};
  EdgeList edges = read_input_file(path, {}, threads, rules.header, rules.names ? &names : nullptr);
  auto data = std::make_shared<TreeData>();
  data->has_question = rules.header;
  data->NS = edges.NS;
  data->NL = edges.NL;
  data->names = edges.names;
  data->tree = build_search_tree(std::move(edges), path, threads);
  return data;
}

VertexCount vertex_count(const TreeData& data) {
  return data.tree->vertex_count();
}

bool has_names(const TreeData& data) {
  return data.names != nullptr;
}

std::string_view vertex_name(const TreeData& data, VertexId id) {
  return data.names->name(id);
}

VertexId vertex_of_name(const TreeData& data, std::string_view name) {
  return data.names->find(name);
}

bool header_question(const TreeData& data, RequiredSum& sum, EdgeCount& edges) {
  sum = data.NS;
  edges = data.NL;
  return data.has_question;
}

std::vector<Found> answer(const TreeData& data, std::span<const Asked> questions, bool count,
                          bool paths, int threads, const std::atomic<bool>* stop,
                          const EndSet& ends, PairCount listed) {
  std::vector<Question> asked;
  asked.reserve(questions.size());
  for (std::size_t i = 0; i < questions.size(); ++i) {
    asked.push_back(
        {questions[i].sum, questions[i].edges, questions[i].sum_to, questions[i].edges_to});
  }
  std::vector<Outcome> outcomes;
  {
    // The search's tables are process-wide (search/state.hpp): one search at
    // a time. It reads the shared tree in place, making only the sizes and
    // removed flags it changes.
    static std::mutex search;
    std::unique_lock<std::mutex> lock(search, std::defer_lock);
    // A caller asked to stop gives up its turn too, not only its search. A
    // try and a short sleep rather than a timed lock, which the thread
    // sanitizer's runtime does not see as a lock.
    if (stop == nullptr) lock.lock();
    while (!lock.owns_lock() && !lock.try_lock()) {
      if (stop->load(std::memory_order_relaxed)) throw SearchStopped();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    outcomes = data.tree->solve(asked, count, paths, threads, stop, ends, listed);
  }
  std::vector<Found> found;
  found.reserve(outcomes.size());
  for (Outcome& outcome : outcomes) {
    // NL = 0 comes with its count, asked for or not.
    found.push_back({outcome.answer, count ? outcome.count : 0, std::move(outcome.path),
                     std::move(outcome.pairs), std::move(outcome.pair_paths)});
  }
  return found;
}

}  // namespace vorlin::detail
