// The arguments of the module's calls, taken from their Python objects: the
// columns of edges, the questions and a thread count.
//
// NumPy arrays, and whatever NumPy takes as one (an object with __array__
// such as a pandas Series, a buffer such as array.array), are read whole as
// the array np.asarray makes of them. An int32 column of ids, or an int64
// column of weights, laid out contiguously is read where it is; any other
// integer array is copied with every value checked, so that a value the
// column's type cannot hold is an error rather than a wrapped id (an int32
// column of weights is copied into int64). Other sequences are read item by
// item, each item held while it is read (objects.hpp).
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vorlin/vorlin.hpp"

namespace vorlin::internal::python {

namespace py = pybind11;

static_assert(sizeof(vorlin::VertexId) == 4 && sizeof(vorlin::EdgeCount) == 4 &&
                  sizeof(vorlin::Weight) == 8,
              "the module reads ids and edge counts as 32-bit integers, weights and sums as "
              "64-bit ones");

// One column of edges as the C++ API takes it: the caller's own memory of
// T, or a checked copy of it.
template <class T>
struct Column {
  py::object owner;  // the array read in place, kept alive while it is read; else none
  std::span<const T> borrowed;
  std::vector<T> copy;

  std::span<const T> span() const { return owner ? borrowed : std::span<const T>(copy); }
};

// The column `name` ("u", "v" or "w") of Tree.from_edges: ids of 32 bits,
// weights of 64.
Column<vorlin::VertexId> id_column_of(const std::string& name, py::handle object);
Column<vorlin::Weight> weight_column_of(const std::string& name, py::handle object);

struct EdgeColumns {
  Column<vorlin::VertexId> u, v;
  Column<vorlin::Weight> w;
};

// The columns u, v, w of Tree.from_edges(edges): an integer array of shape
// (E, 3), or what np.asarray makes one of (a DataFrame of three columns, a
// sequence of triples).
EdgeColumns edge_columns_of(py::handle object);

// The questions of Tree.answer: a sequence of (sum, edges) pairs, or an
// integer array of shape (k, 2).
std::vector<vorlin::Question> questions_of(py::handle object);

// The ends of Tree.answer: None for every vertex, "leaves", or a sequence or
// 1-D array of ids or of names (as Tree.from_edges takes a column).
std::optional<vorlin::Ends> ends_of(py::handle object);

// None for one thread per processor, as 0 is to the C++ API.
int thread_option(py::handle threads);

// Tree.answer's pairs=: None, a count of 1 or more, or "all".
std::optional<vorlin::PairCount> pairs_option(py::handle pairs);

}  // namespace vorlin::internal::python
