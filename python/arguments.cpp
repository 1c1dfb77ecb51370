/*
 * Turns the Python arguments of the module's calls into the C++ types the library takes, or raises
 * an error that names the exact place of the bad value. Each column, question or edge argument is
 * first offered to as_array; an array has its shape and then its dtype checked, and is either
 * borrowed in place or copied through convert with a range check on every value. Other sequences
 * of ids, weights or questions are read item by item through item_value, while a sequence of edge
 * triples is made an array first. Callers must hold the GIL, because only checked_copy lets it go,
 * and only for its copying loop.
 */
#include "python/arguments.hpp"

#include <Python.h>
#include <pybind11/numpy.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <utility>

#include "python/names.hpp"
#include "python/objects.hpp"

namespace vorlin::internal::python {
namespace {

// For To of 32 bits and a bad value at u[4], this reads "u[4]: expected a 32-bit integer
// (-2147483648 to 2147483647), found 3000000000".
template <class To>
std::string range_message(const std::string& where, const std::string& found) {
  return where + ": expected a " + std::to_string(8 * sizeof(To)) + "-bit integer (" +
         std::to_string(std::numeric_limits<To>::min()) + " to " +
         std::to_string(std::numeric_limits<To>::max()) + "), found " + found;
}

// An integer array in this machine's byte order; TypeError for any other.
py::array native_integers(const std::string& name, py::array array) {
  // The test goes by dtype and not by content, so booleans (kind 'b') and even an empty float64
  // array are refused.
  const char kind = array.dtype().kind();
  if (kind != 'i' && kind != 'u') {
    throw py::type_error(name + ": expected an array of integers, found dtype " +
                         py::str(array.dtype()).cast<std::string>());
  }
  // Bytes in the other order are turned round by NumPy first.
  if (!array.dtype().attr("isnative").cast<bool>()) {
    // astype gives a new array with its own memory and strides, so callers must take both from the
    // array returned here, not from the one they passed in.
    array = py::array::ensure(array.attr("astype")(array.dtype().attr("newbyteorder")("=")));
  }
  return array;
}

// `rows` rows of `width` values each, of the array's own type, at the
// strides NumPy gives.
struct Matrix {
  // Borrowed: the array this points into must outlive the Matrix.
  const char* data;
  std::size_t rows, width;
  // In bytes, not elements, and signed, since a reversed view such as a[::-1] has a negative
  // stride.
  std::ptrdiff_t row_stride, column_stride;
};

// A value's place in a message: "u[4]" for a column, "questions[4][1]".
std::string place(const std::string& name, std::size_t width, std::size_t i, std::size_t j) {
  std::string where = name + "[" + std::to_string(i) + "]";
  return width == 1 ? where : where + "[" + std::to_string(j) + "]";
}

// Copies the values of type T into To, row by row, refusing the first that
// does not fit. Runs without the GIL.
template <class To, class T>
void convert(const Matrix& from, const std::string& name, std::vector<To>& to) {
  to.resize(from.rows * from.width);
  To* out = to.data();
  for (std::size_t i = 0; i < from.rows; ++i) {
    // The index is made signed before it is multiplied, so that negative strides work: with a
    // row_stride of -4, row 2 starts 8 bytes before data.
    const char* row = from.data + static_cast<std::ptrdiff_t>(i) * from.row_stride;
    for (std::size_t j = 0; j < from.width; ++j) {
      T value;
      // memcpy rather than a typed read, because a strided or offset buffer need not be aligned
      // for T.
      std::memcpy(&value, row + static_cast<std::ptrdiff_t>(j) * from.column_stride, sizeof value);
      // in_range compares by value whatever the signs of the two types. A plain cast would turn
      // 4294967297 into the 32-bit id 1.
      if (!std::in_range<To>(value)) {
        throw vorlin::Error(
            range_message<To>(place(name, from.width, i, j), std::to_string(value)));
      }
      *out++ = static_cast<To>(value);
    }
  }
}

// The checked copy of an integer array's values (native_integers) as To.
template <class To>
std::vector<To> checked_copy(const py::array& array, const Matrix& from, const std::string& name) {
  // The dtype and item size are read while the GIL is still held; once it is released below, no
  // Python object may be touched.
  const bool is_signed = array.dtype().kind() == 'i';
  const py::ssize_t size = array.itemsize();
  if (size != 1 && size != 2 && size != 4 && size != 8) {
    throw py::type_error(name + ": integers of " + std::to_string(size) + " bytes");
  }
  std::vector<To> out;
  // If convert throws, unwinding destroys this object and so takes the GIL back before the error
  // reaches Python code. The error's text is built from C++ strings alone.
  const py::gil_scoped_release unlocked;
  if (size == 1) {
    is_signed ? convert<To, std::int8_t>(from, name, out)
              : convert<To, std::uint8_t>(from, name, out);
  } else if (size == 2) {
    is_signed ? convert<To, std::int16_t>(from, name, out)
              : convert<To, std::uint16_t>(from, name, out);
  } else if (size == 4) {
    is_signed ? convert<To, std::int32_t>(from, name, out)
              : convert<To, std::uint32_t>(from, name, out);
  } else {
    is_signed ? convert<To, std::int64_t>(from, name, out)
              : convert<To, std::uint64_t>(from, name, out);
  }
  return out;
}

// Makes a column in one of two ways: borrowed, with owner set, or copied, with owner left empty.
// Column::span() chooses by owner, so exactly one of the two must be filled.
template <class T>
Column<T> array_column(const std::string& name, const py::array& given) {
  if (given.ndim() != 1) {
    throw vorlin::Error(name + ": expected a 1-D array, found one of shape " + shape_of(given));
  }
  // May be a new array rather than the one given, which is why owner below keeps this one alive.
  const py::array array = native_integers(name, given);
  const auto n = static_cast<std::size_t>(array.shape(0));
  const std::ptrdiff_t stride = array.strides(0);
  const auto* data = static_cast<const char*>(array.data());
  Column<T> column;
  // Read in place only where a T may be read: a buffer at an odd offset
  // (np.frombuffer(..., offset=1)) is copied.
  const bool aligned = reinterpret_cast<std::uintptr_t>(data) % alignof(T) == 0;
  constexpr auto kSize = static_cast<py::ssize_t>(sizeof(T));
  // Borrowing skips the range check, so it needs a signed dtype of exactly T's size. For 32-bit
  // ids, a stride of 4 is borrowed, while a[::2] with stride 8 and any uint32 array are copied.
  // With at most one element the stride is never used, so its value does not matter.
  if (array.dtype().kind() == 'i' && array.itemsize() == kSize && (stride == kSize || n <= 1) &&
      aligned) {
    column.owner = array;
    column.borrowed = {reinterpret_cast<const T*>(data), n};
  } else {
    // One value per row: the column stride is only ever multiplied by 0.
    column.copy = checked_copy<T>(array, {data, n, 1, stride, 0}, name);
  }
  return column;
}

// The values of a (k, `width`) integer array, row after row, each checked
// as a 64-bit integer; `expected` says in the fault what shape was wanted.
std::vector<std::int64_t> checked_rows(const py::array& given, py::ssize_t width, const char* name,
                                       const std::string& expected) {
  // A shape of (0, width) passes and gives an empty vector.
  if (given.ndim() != 2 || given.shape(1) != width) {
    throw vorlin::Error(std::string(name) + ": expected an array of shape " + expected +
                        ", found one of shape " + shape_of(given));
  }
  const py::array array = native_integers(name, given);
  const Matrix from{static_cast<const char*>(array.data()),
                    static_cast<std::size_t>(array.shape(0)), static_cast<std::size_t>(width),
                    array.strides(0), array.strides(1)};
  // All columns are read as 64-bit values first, since one array can hold both 32-bit and 64-bit
  // fields; narrow_value then checks the narrower ones.
  return checked_copy<std::int64_t>(array, from, name);
}

// Value (i, j) of checked_rows' `values` as a 32-bit integer.
std::int32_t narrow_value(const std::vector<std::int64_t>& values, std::size_t width,
                          const char* name, std::size_t i, std::size_t j) {
  // Rows lie one after another: with width 3, value (4, 1) is at index 13.
  const std::int64_t value = values[width * i + j];
  if (!std::in_range<std::int32_t>(value)) {
    throw vorlin::Error(
        range_message<std::int32_t>(place(name, width, i, j), std::to_string(value)));
  }
  return static_cast<std::int32_t>(value);
}

// Each row holds one sum and one edge count, so the upper ends of the ranges stay unset.
std::vector<vorlin::Question> array_questions(const py::array& given) {
  const std::vector<std::int64_t> values = checked_rows(given, 2, "questions", "(k, 2)");
  std::vector<vorlin::Question> questions(values.size() / 2);
  for (std::size_t i = 0; i < questions.size(); ++i) {
    questions[i] = {values[2 * i], narrow_value(values, 2, "questions", i, 1)};
  }
  return questions;
}

EdgeColumns array_edges(const py::array& given) {
  const std::vector<std::int64_t> values =
      checked_rows(given, 3, "edges", "(E, 3), columns u, v and w");
  const std::size_t rows = values.size() / 3;
  // Only the copies are filled; with no owner set, span() reads them.
  EdgeColumns columns;
  columns.u.copy.resize(rows);
  columns.v.copy.resize(rows);
  columns.w.copy.resize(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    columns.u.copy[i] = narrow_value(values, 3, "edges", i, 0);
    columns.v.copy[i] = narrow_value(values, 3, "edges", i, 1);
    columns.w.copy[i] = values[3 * i + 2];
  }
  return columns;
}

// One integer of a sequence, as Python's own int() of an index would take it:
// ints and NumPy's integer scalars, but no float, string or bool.
template <class To>
To item_value(const std::string& where, py::handle item) {
  // bool is a subclass of int and would pass the index test, so True is refused explicitly rather
  // than read as 1.
  if (PyBool_Check(item.ptr()) || !PyIndex_Check(item.ptr())) {
    throw py::type_error(where + ": expected an integer, found " + type_name(item));
  }
  // PyNumber_Index returns a new reference, or null with a Python exception set.
  const py::object number = py::reinterpret_steal<py::object>(PyNumber_Index(item.ptr()));
  if (!number) throw py::error_already_set();
  int overflow = 0;
  const long long value = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
  // -1 is also a valid value, so only a pending exception marks a failure.
  if (value == -1 && PyErr_Occurred()) throw py::error_already_set();
  // The overflow flag must be tested as well: for 2**70 the call returns -1, which would pass the
  // range test.
  if (overflow != 0 || !std::in_range<To>(value)) {
    throw vorlin::Error(range_message<To>(where, py::str(number).cast<std::string>()));
  }
  return static_cast<To>(value);
}

// A field of a question: an integer, or a range (lo, hi) of two, kept in
// `lo` and `hi`.
template <class To>
void field_value(const std::string& where, py::handle item, To& lo, std::optional<To>& hi) {
  // Anything that is not a sequence also goes to item_value, whose type error names what was
  // found. hi is left unset for a single value.
  if (PyIndex_Check(item.ptr()) || PyBool_Check(item.ptr()) || is_text(item) ||
      !PySequence_Check(item.ptr())) {
    lo = item_value<To>(where, item);
    return;
  }
  if (length_of(item) != 2) {
    throw vorlin::Error(where + ": expected a range (lo, hi), found " +
                        std::to_string(length_of(item)) + " values");
  }
  // Each end has its own index in a message: the upper end of the sum range of question 3 is
  // "questions[3][0][1]".
  lo = item_value<To>(where + "[0]", item_of(item, 0));
  hi = item_value<To>(where + "[1]", item_of(item, 1));
}

// Text is refused first, since a string of two characters is also a sequence of length 2.
vorlin::Question pair_question(const std::string& where, py::handle item) {
  if (is_text(item) || !PySequence_Check(item.ptr())) {
    throw py::type_error(where + ": expected a pair (sum, edges), found " + type_name(item));
  }
  const std::size_t size = length_of(item);
  if (size != 2) {
    throw vorlin::Error(where + ": expected a pair (sum, edges), found " + std::to_string(size) +
                        " values");
  }
  // The item ((5, 9), 3) gives sum 5, sum_to 9 and edges 3, with edges_to unset.
  vorlin::Question question{0, 0};
  field_value<vorlin::Weight>(where + "[0]", item_of(item, 0), question.sum, question.sum_to);
  field_value<vorlin::EdgeCount>(where + "[1]", item_of(item, 1), question.edges,
                                 question.edges_to);
  return question;
}

template <class T>
Column<T> column_of(const std::string& name, py::handle object) {
  if (const std::optional<py::array> array = as_array(object)) return array_column<T>(name, *array);
  if (is_text(object) || !PySequence_Check(object.ptr())) {
    throw py::type_error(name + ": expected a NumPy array or a sequence of integers, found " +
                         type_name(object));
  }
  // No owner is set, so span() reads the copy filled below.
  Column<T> column;
  const std::size_t n = length_of(object);
  column.copy.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    column.copy.push_back(item_value<T>(name + "[" + std::to_string(i) + "]", item_of(object, i)));
  }
  return column;
}

}  // namespace

Column<vorlin::VertexId> id_column_of(const std::string& name, py::handle object) {
  return column_of<vorlin::VertexId>(name, object);
}

Column<vorlin::Weight> weight_column_of(const std::string& name, py::handle object) {
  return column_of<vorlin::Weight>(name, object);
}

// An empty list becomes an array of shape (0,), not (0, 3), and is refused for its shape.
EdgeColumns edge_columns_of(py::handle object) {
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

// Reading through item_value means that True is a type error, not one thread.
int thread_option(py::handle threads) {
  return threads.is_none() ? 0 : item_value<std::int32_t>("threads", threads);
}

std::optional<vorlin::PairCount> pairs_option(py::handle pairs) {
  if (pairs.is_none()) return std::nullopt;
  // Strings are handled before item_value, which would report a misspelt "all" as a type error
  // instead of a value error.
  if (py::isinstance<py::str>(pairs)) {
    if (pairs.cast<std::string>() == "all") return vorlin::all_pairs;
    throw py::value_error("pairs: expected a count of 1 or more or \"all\", found " +
                          py::repr(pairs).cast<std::string>());
  }
  const auto count = item_value<std::int64_t>("pairs", pairs);
  // Tested before the cast to PairCount, so 0 and negative counts never reach it.
  if (count < 1) {
    throw py::value_error("pairs: expected a count of 1 or more or \"all\", found " +
                          std::to_string(count));
  }
  return static_cast<vorlin::PairCount>(count);
}

std::optional<vorlin::Ends> ends_of(py::handle object) {
  // None leaves the option unset, meaning every vertex; an empty sequence still gives a set Ends.
  if (object.is_none()) return std::nullopt;
  if (py::isinstance<py::str>(object)) {
    if (object.cast<std::string>() == "leaves") return vorlin::Ends{.leaves = true};
    throw py::value_error("ends: expected \"leaves\" or a sequence of ids or names, found " +
                          py::repr(object).cast<std::string>());
  }
  vorlin::Ends ends;
  // Names are tried before ids; whatever names_of does not take must then read as a column of ids.
  if (const std::optional<NameColumn> names = names_of("ends", object)) {
    ends.names.assign(names->views.begin(), names->views.end());
    return ends;
  }
  // This column may only borrow the caller's array, and its hold on it ends with this function, so
  // the ids are copied into the result.
  const Column<vorlin::VertexId> ids = id_column_of("ends", object);
  ends.ids.assign(ids.span().begin(), ids.span().end());
  return ends;
}

}  // namespace vorlin::internal::python
