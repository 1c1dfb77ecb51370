#include "python/arguments.hpp"

#include <Python.h>
#include <pybind11/numpy.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

namespace vorlin::internal::python {
namespace {

constexpr long long kLow = std::numeric_limits<std::int32_t>::min();
constexpr long long kHigh = std::numeric_limits<std::int32_t>::max();

std::string range_message(const std::string& where, const std::string& found) {
  return where + ": expected a 32-bit integer (" + std::to_string(kLow) + " to " +
         std::to_string(kHigh) + "), found " + found;
}

std::string type_name(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__")).cast<std::string>();
}

std::string shape_of(const py::array& array) {
  std::string shape = "(";
  for (py::ssize_t d = 0; d < array.ndim(); ++d) {
    if (d > 0) shape += ", ";
    shape += std::to_string(array.shape(d));
  }
  return shape + (array.ndim() == 1 ? ",)" : ")");  // as Python writes a tuple
}

// Strings and bytes are sequences and buffers too, of letters and of bytes.
bool is_text(py::handle object) {
  return PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr());
}

// `object` as np.asarray takes it, when it is an array or offers itself as
// one; none for any other object.
std::optional<py::array> as_array(py::handle object) {
  if (py::isinstance<py::array>(object)) return py::reinterpret_borrow<py::array>(object);
  if (is_text(object)) return std::nullopt;
  if (!PyObject_CheckBuffer(object.ptr()) && !py::hasattr(object, "__array__") &&
      !py::hasattr(object, "__array_interface__")) {
    return std::nullopt;
  }
  return py::reinterpret_borrow<py::array>(py::module_::import("numpy").attr("asarray")(object));
}

// An integer array in this machine's byte order; TypeError for any other.
py::array native_integers(const std::string& name, py::array array) {
  const char kind = array.dtype().kind();
  if (kind != 'i' && kind != 'u') {
    throw py::type_error(name + ": expected an array of integers, found dtype " +
                         py::str(array.dtype()).cast<std::string>());
  }
  // Bytes in the other order are turned round by NumPy first.
  if (!array.dtype().attr("isnative").cast<bool>()) {
    array = py::array::ensure(array.attr("astype")(array.dtype().attr("newbyteorder")("=")));
  }
  return array;
}

// `rows` rows of `width` values each, of the array's own type, at the
// strides NumPy gives.
struct Matrix {
  const char* data;
  std::size_t rows, width;
  std::ptrdiff_t row_stride, column_stride;
};

// A value's place in a message: "u[4]" for a column, "questions[4][1]".
std::string place(const std::string& name, const Matrix& from, std::size_t i, std::size_t j) {
  std::string where = name + "[" + std::to_string(i) + "]";
  return from.width == 1 ? where : where + "[" + std::to_string(j) + "]";
}

// Copies the values of type T into int32, row by row, refusing the first
// that does not fit. Runs without the GIL.
template <class T>
void convert(const Matrix& from, const std::string& name, std::vector<std::int32_t>& to) {
  to.resize(from.rows * from.width);
  std::int32_t* out = to.data();
  for (std::size_t i = 0; i < from.rows; ++i) {
    const char* row = from.data + static_cast<std::ptrdiff_t>(i) * from.row_stride;
    for (std::size_t j = 0; j < from.width; ++j) {
      T value;
      std::memcpy(&value, row + static_cast<std::ptrdiff_t>(j) * from.column_stride, sizeof value);
      if (!std::in_range<std::int32_t>(value)) {
        throw vorlin::Error(range_message(place(name, from, i, j), std::to_string(value)));
      }
      *out++ = static_cast<std::int32_t>(value);
    }
  }
}

// The checked int32 copy of an integer array's values (native_integers).
std::vector<std::int32_t> checked_copy(const py::array& array, const Matrix& from,
                                       const std::string& name) {
  const bool is_signed = array.dtype().kind() == 'i';
  const py::ssize_t size = array.itemsize();
  if (size != 1 && size != 2 && size != 4 && size != 8) {
    throw py::type_error(name + ": integers of " + std::to_string(size) + " bytes");
  }
  std::vector<std::int32_t> out;
  const py::gil_scoped_release unlocked;
  if (size == 1) {
    is_signed ? convert<std::int8_t>(from, name, out) : convert<std::uint8_t>(from, name, out);
  } else if (size == 2) {
    is_signed ? convert<std::int16_t>(from, name, out) : convert<std::uint16_t>(from, name, out);
  } else if (size == 4) {
    is_signed ? convert<std::int32_t>(from, name, out) : convert<std::uint32_t>(from, name, out);
  } else {
    is_signed ? convert<std::int64_t>(from, name, out) : convert<std::uint64_t>(from, name, out);
  }
  return out;
}

Column array_column(const std::string& name, const py::array& given) {
  if (given.ndim() != 1) {
    throw vorlin::Error(name + ": expected a 1-D array, found one of shape " + shape_of(given));
  }
  const py::array array = native_integers(name, given);
  const auto n = static_cast<std::size_t>(array.shape(0));
  const std::ptrdiff_t stride = array.strides(0);
  const auto* data = static_cast<const char*>(array.data());
  Column column;
  // Read in place only where an int32 may be read: a buffer at an odd
  // offset (np.frombuffer(..., offset=1)) is copied.
  const bool aligned = reinterpret_cast<std::uintptr_t>(data) % alignof(std::int32_t) == 0;
  if (array.dtype().kind() == 'i' && array.itemsize() == 4 && (stride == 4 || n <= 1) && aligned) {
    column.owner = array;
    column.borrowed = {reinterpret_cast<const std::int32_t*>(data), n};
  } else {
    column.copy = checked_copy(array, {data, n, 1, stride, 0}, name);
  }
  return column;
}

// The values of a (k, `width`) integer array, row after row, each checked;
// `expected` says in the fault what shape was wanted.
std::vector<std::int32_t> checked_rows(const py::array& given, py::ssize_t width, const char* name,
                                       const std::string& expected) {
  if (given.ndim() != 2 || given.shape(1) != width) {
    throw vorlin::Error(std::string(name) + ": expected an array of shape " + expected +
                        ", found one of shape " + shape_of(given));
  }
  const py::array array = native_integers(name, given);
  const Matrix from{static_cast<const char*>(array.data()),
                    static_cast<std::size_t>(array.shape(0)), static_cast<std::size_t>(width),
                    array.strides(0), array.strides(1)};
  return checked_copy(array, from, name);
}

std::vector<vorlin::Question> array_questions(const py::array& given) {
  const std::vector<std::int32_t> values = checked_rows(given, 2, "questions", "(k, 2)");
  std::vector<vorlin::Question> questions(values.size() / 2);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    questions[i] = {values[2 * i], values[2 * i + 1]};
  }
  return questions;
}

std::array<Column, 3> array_edges(const py::array& given) {
  const std::vector<std::int32_t> values =
      checked_rows(given, 3, "edges", "(E, 3), columns u, v and w");
  const std::size_t rows = values.size() / 3;
  std::array<Column, 3> columns;
  for (std::size_t j = 0; j < 3; ++j) {
    columns[j].copy.resize(rows);
    for (std::size_t i = 0; i < rows; ++i) columns[j].copy[i] = values[3 * i + j];
  }
  return columns;
}

std::size_t length_of(py::handle sequence) {
  const Py_ssize_t length = PySequence_Size(sequence.ptr());
  if (length < 0) throw py::error_already_set();
  return static_cast<std::size_t>(length);
}

// Item i of a sequence, with a reference of its own.
py::object item_of(py::handle sequence, std::size_t i) {
  PyObject* item = PySequence_GetItem(sequence.ptr(), static_cast<Py_ssize_t>(i));
  if (item == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(item);
}

// One integer of a sequence, as Python's own int() of an index would take it:
// ints and NumPy's integer scalars, but no float, string or bool.
std::int32_t item_value(const std::string& where, py::handle item) {
  if (PyBool_Check(item.ptr()) || !PyIndex_Check(item.ptr())) {
    throw py::type_error(where + ": expected an integer, found " + type_name(item));
  }
  const py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(item.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
  if (overflow != 0 || value < kLow || value > kHigh) {
    throw vorlin::Error(range_message(where, py::str(number).cast<std::string>()));
  }
  return static_cast<std::int32_t>(value);
}

vorlin::Question pair_question(const std::string& where, py::handle item) {
  if (is_text(item) || !PySequence_Check(item.ptr())) {
    throw py::type_error(where + ": expected a pair (sum, edges), found " + type_name(item));
  }
  const std::size_t size = length_of(item);
  if (size != 2) {
    throw vorlin::Error(where + ": expected a pair (sum, edges), found " + std::to_string(size) +
                        " values");
  }
  return {item_value(where + "[0]", item_of(item, 0)), item_value(where + "[1]", item_of(item, 1))};
}

}  // namespace

Column column_of(const std::string& name, py::handle object) {
  if (const std::optional<py::array> array = as_array(object)) return array_column(name, *array);
  if (is_text(object) || !PySequence_Check(object.ptr())) {
    throw py::type_error(name + ": expected a NumPy array or a sequence of integers, found " +
                         type_name(object));
  }
  Column column;
  const std::size_t n = length_of(object);
  column.copy.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    column.copy.push_back(item_value(name + "[" + std::to_string(i) + "]", item_of(object, i)));
  }
  return column;
}

std::array<Column, 3> edge_columns_of(py::handle object) {
  if (const std::optional<py::array> array = as_array(object)) return array_edges(*array);
  if (is_text(object) || !PySequence_Check(object.ptr())) {
    throw py::type_error(
        "edges: expected an integer array of shape (E, 3) or a sequence of (u, v, w) triples, "
        "found " +
        type_name(object));
  }
  // A sequence of triples, as NumPy reads it; ragged or non-integer ones come
  // out as an array NumPy cannot make, or as one of the wrong type.
  return array_edges(
      py::reinterpret_borrow<py::array>(py::module_::import("numpy").attr("asarray")(object)));
}

std::vector<vorlin::Question> questions_of(py::handle object) {
  if (const std::optional<py::array> array = as_array(object)) return array_questions(*array);
  if (is_text(object) || !PySequence_Check(object.ptr())) {
    throw py::type_error("questions: expected a sequence of (sum, edges) pairs, found " +
                         type_name(object));
  }
  const std::size_t n = length_of(object);
  std::vector<vorlin::Question> questions;
  questions.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    questions.push_back(pair_question("questions[" + std::to_string(i) + "]", item_of(object, i)));
  }
  return questions;
}

int thread_option(py::handle threads) {
  return threads.is_none() ? 0 : item_value("threads", threads);
}

}  // namespace vorlin::internal::python
