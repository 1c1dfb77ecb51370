#include "lib/tree_data.hpp"

#include <sched.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <thread>

#include "read/id_index.hpp"
#include "read/read_input.hpp"
#include "search/stop_request.hpp"
#include "lib/search_tree.hpp"
#include "tree/cycle_check.hpp"
#include "util/failure.hpp"

namespace vorlin::detail {

// This file joins the public side's calls to the layers' own types.
using namespace ::vorlin::internal;

struct TreeData {
  std::unique_ptr<SearchTree> tree;
  bool has_question = false;
  RequiredSum NS = 0;
  EdgeCount NL = 0;
};

namespace {

// The name that messages about edges from memory go by; each edge's "line"
// is its index, which the message then shows as edges[INDEX].
constexpr char kEdges[] = "edges";

// "edges:K: what" as "edges[K]: what"; other messages as they are.
[[noreturn]] void fail_indexed(const Failure& failure) {
  const std::string message = failure.what();
  const std::size_t name = sizeof kEdges - 1;
  const std::size_t digits = message.find_first_not_of("0123456789", name + 1);
  if (message.compare(0, name, kEdges) == 0 && message.size() > name && message[name] == ':' &&
      digits != std::string::npos && digits > name + 1 && message.compare(digits, 2, ": ") == 0) {
    throw Failure(std::string(kEdges) + "[" + message.substr(name + 1, digits - name - 1) + "]" +
                  message.substr(digits));
  }
  throw failure;
}

// The edges as the reader hands them on when it reads them without a header:
// each checked on its own, numbered densely, by id while every id is at most
// n = count + 1, else in the order they first appear.
EdgeList edge_list(Column u, Column v, Column w, std::size_t count) {
  if (count == 0) fail_about(kEdges, "expected at least one edge, found none");
  if (count > static_cast<std::size_t>(INT32_MAX) - 1) {
    fail_about(kEdges, "expected at most 2147483646 edges, found " + std::to_string(count));
  }
  EdgeList list;
  list.n = static_cast<VertexCount>(count) + 1;
  list.edges.reserve(count);
  list.lines.reserve(count);
  VertexId largest = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const VertexId a = u[i];
    const VertexId b = v[i];
    const long line = static_cast<long>(i);
    for (const VertexId id : {a, b}) {
      if (id < 1) {
        fail_at(kEdges, line,
                "expected a vertex id of at least 1, found " + quoted_token(std::to_string(id)));
      }
    }
    if (a == b) {
      fail_at(kEdges, line,
              "edge " + std::to_string(a) + "-" + std::to_string(b) + " joins a vertex to itself");
    }
    largest = std::max({largest, a, b});
    list.edges.push_back({a, b, w[i]});
    list.lines.add(line);
  }
  list.last_line = static_cast<long>(count) - 1;
  if (largest <= list.n) {
    list.ids_are_indices = true;
    return list;
  }
  IdIndex index_of(static_cast<std::size_t>(list.n) + 1);
  list.id_of.reserve(count + 2);
  const auto vertex = [&](VertexId id) { return dense_vertex(index_of, list, id); };
  for (Edge& e : list.edges) {
    e.u = vertex(e.u);
    e.v = vertex(e.v);
  }
  if (list.vertex_count() > list.n) {
    // A cycle among the edges is the earlier fault.
    fail_at_first_cycle(list, list.edges.size(), kEdges);
    fail_about(kEdges, "the " + std::to_string(list.n - 1) + " edges name " +
                           std::to_string(list.vertex_count()) + " vertices, not the " +
                           std::to_string(list.n) + " of one tree");
  }
  // Any vertex will do to start from; the first one named.
  if (list.search_start == 0) list.search_start = 1;
  return list;
}

}  // namespace

std::shared_ptr<const TreeData> tree_from_columns(Column u, Column v, Column w, std::size_t count,
                                                  int threads) {
  auto data = std::make_shared<TreeData>();
  try {
    data->tree = build_search_tree(edge_list(u, v, w, count), kEdges, threads);
  } catch (const Failure& failure) {
    fail_indexed(failure);
  }
  return data;
}

std::shared_ptr<const TreeData> tree_from_file(const std::string& path, bool header, int threads) {
  EdgeList edges = read_input_file(path, {}, threads, header);
  auto data = std::make_shared<TreeData>();
  data->has_question = header;
  data->NS = edges.NS;
  data->NL = edges.NL;
  data->tree = build_search_tree(std::move(edges), path, threads);
  return data;
}

VertexCount vertex_count(const TreeData& data) {
  return data.tree->vertex_count();
}

bool header_question(const TreeData& data, RequiredSum& sum, EdgeCount& edges) {
  sum = data.NS;
  edges = data.NL;
  return data.has_question;
}

std::vector<Found> answer(const TreeData& data,
                          std::span<const std::pair<RequiredSum, EdgeCount>> questions,
                          bool count, bool paths, int threads, const std::atomic<bool>* stop) {
  std::vector<Question> asked;
  asked.reserve(questions.size());
  for (const auto& [sum, edges] : questions) asked.push_back({sum, edges});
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
    outcomes = data.tree->solve(asked, count, paths, threads, stop);
  }
  std::vector<Found> found;
  found.reserve(outcomes.size());
  for (Outcome& outcome : outcomes) {
    // NL = 0 comes with its count, asked for or not.
    found.push_back({outcome.answer, count ? outcome.count : 0, std::move(outcome.path)});
  }
  return found;
}

int thread_count(int requested) {
  if (requested > 0) return requested;
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  if (sched_getaffinity(0, sizeof cpus, &cpus) != 0) return 1;
  return std::max(CPU_COUNT(&cpus), 1);
}

}  // namespace vorlin::detail
