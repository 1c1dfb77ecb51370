// Named vertices as Python gives them to Tree.from_edges, and as it gets
// them back: a column of names is a NumPy array of dtype U (str), S (bytes)
// or object, whatever np.asarray makes such an array of (a pandas column of
// strings), or a sequence of str or bytes. A str is its UTF-8 bytes; bytes
// are the name's bytes as they are, NumPy's S arrays without the NULs that
// pad them. The names' bytes are held, not copied, where they can be: the
// bytes of an S array, each str's UTF-8 (a reference held to each item).
#pragma once

#include <pybind11/pybind11.h>

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vorlin::internal::python {

namespace py = pybind11;

struct NameColumn {
  std::vector<py::object> held;  // what the views point into, kept alive
  // The UTF-8 of a U array's names: a vector, whose bytes stay where they
  // are when the column is moved (a short string's would not).
  std::vector<char> encoded;
  std::vector<std::string_view> views;

  std::span<const std::string_view> span() const { return views; }
};

// The column `name` ("u", "v") when `object` holds names, judged by an
// array's dtype or a sequence's first item; none for anything else (ids).
std::optional<NameColumn> names_of(const std::string& name, py::handle object);

// The same for a column that must hold names: TypeError for any other.
NameColumn name_column_of(const std::string& name, py::handle object);

// A name as Python gets it: its bytes decoded as UTF-8, any byte that is not
// UTF-8 as a lone surrogate (errors="surrogateescape", as os.fsdecode).
py::str name_to_python(std::string_view name);

}  // namespace vorlin::internal::python
