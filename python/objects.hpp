// What the module's arguments are made of, taken apart as NumPy and Python's
// own calls take them: arrays, sequences and their items, and their names
// for messages.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstddef>
#include <optional>
#include <string>

namespace vorlin::internal::python {

namespace py = pybind11;

// The name of `object`'s type, as messages give it ("int", "NoneType").
std::string type_name(py::handle object);

// An array's shape as Python writes the tuple: "(2,)", "(4, 2)".
std::string shape_of(const py::array& array);

// Strings and bytes are sequences and buffers too, of letters and of bytes.
bool is_text(py::handle object);

// `object` as np.asarray takes it, when it is an array or offers itself as
// one; none for any other object.
std::optional<py::array> as_array(py::handle object);

// A sequence's length, and item i with a reference of its own: a sequence
// may make its items as they are asked for, and such an item lives only as
// long as the reference to it.
std::size_t length_of(py::handle sequence);
py::object item_of(py::handle sequence, std::size_t i);

}  // namespace vorlin::internal::python
