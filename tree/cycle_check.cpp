/*
 * Replays edges in input order through a union-find, so the earliest one joining two already
 * connected vertices is reported, ahead of a vertex limit exceeded later.
 */
#include "tree/cycle_check.hpp"

#include "tree/union_find.hpp"
#include "util/failure.hpp"
#include "util/quantities.hpp"

namespace vorlin::internal {

void fail_at_first_cycle(const EdgeList& list, std::size_t count, const std::string& name) {
  const std::vector<Edge>& edges = list.edges;
  UnionFind sets;
  // Dense index 0 is no vertex: the sets' elements are shifted by one.
  for (VertexCount i = 0; i < list.vertex_count(); ++i) sets.add();
  LineSteps::Cursor lines(list.lines);
  for (std::size_t i = 0; i < count; ++i) {
    const Edge& e = edges[i];
    // Taken before the test, since edges that join two sets also use up a line.
    const long line = lines.next();
    if (sets.unite(e.u - 1, e.v - 1)) continue;
    const std::string edge =
        "edge " + list.vertex_in_message(e.u) + "-" + list.vertex_in_message(e.v);
    // After 1-2 and 2-3, edge 2-1 matches reversed and is given twice; 3-1 matches none and closes
    // a cycle.
    for (std::size_t j = 0; j < i; ++j) {
      if ((edges[j].u == e.u && edges[j].v == e.v) || (edges[j].u == e.v && edges[j].v == e.u)) {
        fail_at(name, line, edge + " is given twice");
      }
    }
    fail_at(name, line, edge + " closes a cycle");
  }
}

void fail_if_too_many_vertices(const EdgeList& edges, const std::string& name) {
  if (!edges.too_many_vertices) return;
  const TooManyVertices& fault = *edges.too_many_vertices;
  // Returns only when those edges hold no cycle.
  fail_at_first_cycle(edges, fault.edges_before, name);
  fail_at(name, fault.line, fault.what);
}

}  // namespace vorlin::internal
