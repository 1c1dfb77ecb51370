// The arguments of the module's calls, taken from their Python objects: the
// columns of edges, the questions and a thread count.
//
// NumPy arrays, and whatever NumPy takes as one (an object with __array__
// such as a pandas Series, a buffer such as array.array), are read whole as
// the array np.asarray makes of them. An int32 column laid out contiguously
// is read where it is; any other integer array is copied into int32 with
// every value checked, so that a value no 32-bit integer holds is an error
// rather than a wrapped id. Other sequences are read item by item, each item
// held while it is read: a sequence may make its items as they are asked for,
// and such an item lives only as long as the reference to it.
#pragma once

#include <pybind11/pybind11.h>

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "vorlin/vorlin.hpp"

namespace vorlin::internal::python {

namespace py = pybind11;

// Every column, ids and weights alike, and both numbers of a question are
// read as 32-bit integers; a wider quantity needs a column of its own width.
static_assert(sizeof(VertexId) == 4 && sizeof(Weight) == 4 && sizeof(EdgeCount) == 4,
              "the module reads ids, weights, sums and edge counts as 32-bit integers");

// One column of edges as the C++ API takes it: the caller's own int32 memory,
// or a checked copy of it.
struct Column {
  py::object owner;  // the array read in place, kept alive while it is read; else none
  std::span<const std::int32_t> borrowed;
  std::vector<std::int32_t> copy;

  std::span<const std::int32_t> span() const {
    return owner ? borrowed : std::span<const std::int32_t>(copy);
  }
};

// The column `name` ("u", "v" or "w") of Tree.from_edges.
Column column_of(const std::string& name, py::handle object);

// The columns u, v, w of Tree.from_edges(edges): an integer array of shape
// (E, 3), or what np.asarray makes one of (a DataFrame of three columns, a
// sequence of triples).
std::array<Column, 3> edge_columns_of(py::handle object);

// The questions of Tree.answer: a sequence of (sum, edges) pairs, or an
// integer array of shape (k, 2).
std::vector<vorlin::Question> questions_of(py::handle object);

// None for one thread per processor, as 0 is to the C++ API.
int thread_option(py::handle threads);

}  // namespace vorlin::internal::python
