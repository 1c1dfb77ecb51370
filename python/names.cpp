/*
 * Turns Python columns of names into string views over bytes that the returned NameColumn keeps
 * alive, and such bytes back into str. names_of tries the object as an array first and goes by its
 * dtype, then as a plain sequence and goes by its first item; name_column_of puts errors in place
 * of its empty answer. Object arrays and sequences pass item by item through item_name, while U
 * and S arrays are read from their buffer by fixed_width_names. The views point into `held` or
 * `encoded`, so they last no longer than the column's own storage.
 */
#include "python/names.hpp"

#include <Python.h>
#include <pybind11/numpy.h>

#include <cstdint>
#include <cstring>

#include "python/objects.hpp"
#include "vorlin/vorlin.hpp"

namespace vorlin::internal::python {
namespace {

bool is_name(py::handle item) {
  return PyUnicode_Check(item.ptr()) || PyBytes_Check(item.ptr());
}

// Whether the first item of an object array or a sequence is a name: the
// column is then one of names, each of which must be one.
bool starts_with_name(py::handle sequence) {
  // The length is tested first, so item 0 is not asked of an empty sequence, which counts as no
  // names here.
  return length_of(sequence) > 0 && is_name(item_of(sequence, 0));
}

// The bytes of an item that must be a name, held in `column`.
std::string_view item_name(NameColumn& column, const std::string& where, py::object item) {
  char* bytes = nullptr;
  Py_ssize_t size = 0;
  if (PyUnicode_Check(item.ptr())) {
    const char* utf8 = PyUnicode_AsUTF8AndSize(item.ptr(), &size);
    if (utf8 == nullptr) {
      // A lone surrogate, as a name that is not UTF-8 comes back
      // (name_to_python): its byte again.
      PyErr_Clear();
      item = py::reinterpret_steal<py::object>(
          PyUnicode_AsEncodedString(item.ptr(), "utf-8", "surrogateescape"));
      if (!item) throw py::error_already_set();
    } else {
      // The str object caches its UTF-8, so holding a reference to it keeps the view valid.
      column.held.push_back(std::move(item));
      return {utf8, static_cast<std::size_t>(size)};
    }
  } else if (!PyBytes_Check(item.ptr())) {
    throw py::type_error(where + ": expected a name (str or bytes), found " + type_name(item));
  }
  // Asking for the size as well lets a name contain NUL bytes, which the call would otherwise
  // refuse.
  if (PyBytes_AsStringAndSize(item.ptr(), &bytes, &size) != 0) throw py::error_already_set();
  column.held.push_back(std::move(item));
  return {bytes, static_cast<std::size_t>(size)};
}

NameColumn sequence_names(const std::string& name, py::handle sequence) {
  NameColumn column;
  const std::size_t n = length_of(sequence);
  column.held.reserve(n);
  column.views.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    column.views.push_back(
        item_name(column, name + "[" + std::to_string(i) + "]", item_of(sequence, i)));
  }
  return column;
}

// NumPy pads each name of an S or U array with NULs, which are no part of it.
template <class Unit>
std::size_t unpadded(const Unit* units, std::size_t size) {
  while (size > 0 && units[size - 1] == 0) --size;
  return size;
}

// Appends one code point as one to four bytes, six bits in each byte after the first. U+00E9 is
// below 0x800, so it gives 0xc0 | 3 = 0xc3, then 0x80 | 0x29 = 0xa9.
void append_utf8(std::vector<char>& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xc0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xe0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  } else {
    out.push_back(static_cast<char>(0xf0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3f)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3f)));
  }
}

// An S array's names where they lie; a U array's, of UCS-4 code points,
// encoded.
NameColumn fixed_width_names(py::array array) {
  NameColumn column;
  // The code points are read below as native 32-bit integers, so an array of the other byte order
  // is converted first.
  if (!array.dtype().attr("isnative").cast<bool>()) {
    array = py::array::ensure(array.attr("astype")(array.dtype().attr("newbyteorder")("=")));
  }
  const auto n = static_cast<std::size_t>(array.shape(0));
  const auto width = static_cast<std::size_t>(array.itemsize());
  const auto* data = static_cast<const char*>(array.data());
  // The stride can differ from the width, and is negative for a reversed slice such as a[::-1].
  const std::ptrdiff_t stride = array.strides(0);
  column.views.reserve(n);
  if (array.dtype().kind() == 'S') {
    for (std::size_t i = 0; i < n; ++i) {
      const char* name = data + static_cast<std::ptrdiff_t>(i) * stride;
      column.views.emplace_back(name, unpadded(name, width));
    }
    column.held.push_back(std::move(array));
    return column;
  }
  // Only offsets are noted while `encoded` grows, since growing may move its bytes; the views are
  // made once it is complete.
  std::vector<std::size_t> ends(n);
  std::vector<std::uint32_t> units(width / 4);
  for (std::size_t i = 0; i < n; ++i) {
    // Copied out because an array's items need not be aligned for 32-bit reads.
    std::memcpy(units.data(), data + static_cast<std::ptrdiff_t>(i) * stride, width);
    const std::size_t size = unpadded(units.data(), units.size());
    for (std::size_t k = 0; k < size; ++k) append_utf8(column.encoded, units[k]);
    ends[i] = column.encoded.size();
  }
  // Each name starts where the one before it ended: "ab", "" and "c" have ends 2, 2 and 3, so the
  // second view is empty.
  for (std::size_t i = 0, start = 0; i < n; start = ends[i++]) {
    column.views.emplace_back(column.encoded.data() + start, ends[i] - start);
  }
  return column;
}

std::optional<NameColumn> array_names(const std::string& name, const py::array& array) {
  const char kind = array.dtype().kind();
  if (kind != 'U' && kind != 'S' &&
      !(kind == 'O' && array.ndim() == 1 && starts_with_name(array))) {
    return std::nullopt;
  }
  // Only U and S arrays get here with other than one dimension; such an object array was passed
  // over above as not names.
  if (array.ndim() != 1) {
    throw vorlin::Error(name + ": expected a 1-D array, found one of shape " + shape_of(array));
  }
  return kind == 'O' ? sequence_names(name, array) : fixed_width_names(array);
}

}  // namespace

std::optional<NameColumn> names_of(const std::string& name, py::handle object) {
  if (const std::optional<py::array> array = as_array(object)) return array_names(name, *array);
  // A str is itself a sequence whose first item is a str, so without the is_text test "abc" would
  // be taken as three names.
  if (is_text(object) || !PySequence_Check(object.ptr()) || !starts_with_name(object)) {
    return std::nullopt;
  }
  return sequence_names(name, object);
}

NameColumn name_column_of(const std::string& name, py::handle object) {
  if (std::optional<NameColumn> names = names_of(name, object)) return std::move(*names);
  // No item to tell of what kind they are: as good as names.
  if (!is_text(object) && PySequence_Check(object.ptr()) && length_of(object) == 0) return {};
  // The message gives the most telling type there is: an array's dtype, else the first item's
  // type, as in "a sequence of int" for [1, 2], else the object's own.
  std::string found = type_name(object);
  if (const std::optional<py::array> array = as_array(object)) {
    found = "dtype " + py::str(array->dtype()).cast<std::string>();
  } else if (!is_text(object) && PySequence_Check(object.ptr()) && length_of(object) > 0) {
    found = "a sequence of " + type_name(item_of(object, 0));
  }
  throw py::type_error(name + ": expected names (str or bytes), as u holds, found " + found);
}

py::str name_to_python(std::string_view name) {
  // A byte such as 0xff, not valid here, becomes U+DCFF, which item_name turns back into the same
  // byte.
  PyObject* text =
      PyUnicode_DecodeUTF8(name.data(), static_cast<Py_ssize_t>(name.size()), "surrogateescape");
  if (text == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(text);
}

}  // namespace vorlin::internal::python
