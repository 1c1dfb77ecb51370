#include "search/decompose.hpp"

#include "search/walk.hpp"

namespace vorlin {

std::int32_t make_size(std::int32_t u, std::int32_t parent) {
  walk(
      u, 0, 0, parent, [](std::int32_t v, std::int64_t, std::int32_t) { S[v] = 1; },
      [](std::int32_t v, std::int32_t above) { S[above] += S[v]; });
  return S[u];
}

std::int32_t find_start(std::int32_t u, std::int32_t parent) {
  const std::int32_t half = S[ROOT] / 2;
  for (;;) {
    std::int32_t next = -1;
    for (const auto& [v, w] : g[u]) {
      if (del[v] == 0 && v != parent && S[v] >= half) {
        next = v;
        break;
      }
    }
    if (next < 0) return u;
    parent = u;
    u = next;
  }
}

void dfs(std::int32_t u, std::int64_t sum, std::int32_t len, std::int32_t parent) {
  walk(
      u, sum, len, parent,
      [](std::int32_t v, std::int64_t path_sum, std::int32_t path_len) {
        nw.push_back({path_sum, path_len, id_of[v]});
        // A partner's path has at least one edge, so a path of NL edges or
        // more cannot be completed; this also keeps NL - len within 32 bits.
        if (path_len >= NL) return;
        const std::int32_t x = have.find({std::int64_t{NS} - path_sum, NL - path_len});
        if (x != 0) offer(id_of[v], x);
      },
      [](std::int32_t, std::int32_t) {});
}

void get(std::int32_t a) {
  make_size(a, -1);
  ROOT = a;
  const std::int32_t c = find_start(a, -1);
  del[c] = 1;
  for (const auto& [v, w] : g[c]) {
    if (del[v] != 0) continue;
    dfs(v, w, 1, c);
    for (const path_rec& r : nw) have.keep_smallest({r.sum, r.len}, r.vertex);
    nw.clear();
  }
  const std::int32_t x = have.find({NS, NL});
  if (x != 0) offer(id_of[c], x);
  have.clear();
  for (const auto& [v, w] : g[c]) {
    if (del[v] == 0) get(v);
  }
}

}  // namespace vorlin
