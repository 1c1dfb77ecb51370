// The program's quantities by what they are, each type spelled once, here:
// widening one (a weight of 64 bits) is an edit of this file that the
// compiler then leads through every place the quantity goes. A plain
// std::int32_t elsewhere is a number that is none of these (a thread, a
// bit, a hash).
#pragma once

#include <cstdint>

namespace vorlin::internal {

// A vertex as the input names it: 1 to 2^31 - 1, not necessarily dense.
using VertexId = std::int32_t;

// A vertex as the search numbers it: 1 to n, densely, in pre-order from the
// start; 0 stands for no vertex.
using Vertex = std::int32_t;

// A number of vertices: n, a component's or a subtree's size. At most
// 2^31 - 1, the number of ids.
using VertexCount = std::int32_t;

// The weight of one edge, as read: any signed 64-bit number. The tree keeps
// it, and the search adds it up, in the width the tree's weights need
// (tree/sum_width.hpp: LinkWeight, PathSum).
using Weight = std::int64_t;

// A question's required weight sum, NS: a weight's width.
using RequiredSum = Weight;

// A number of edges: a path's length, a depth, a question's NL.
using EdgeCount = std::int32_t;

// A number of pairs of vertices, exact: at most n (n - 1) / 2 < 2^61.
using PairCount = std::uint64_t;

}  // namespace vorlin::internal
