/*
 * Wraps Python's calls on sequences and array-like objects, so that a failed length or item lookup
 * is thrown as error_already_set and new references are owned by pybind11 objects.
 */
#include "python/objects.hpp"

#include <Python.h>

namespace vorlin::internal::python {

std::string type_name(py::handle object) {
  return py::str(py::type::handle_of(object).attr("__name__")).cast<std::string>();
}

std::string shape_of(const py::array& array) {
  std::string shape = "(";
  for (py::ssize_t d = 0; d < array.ndim(); ++d) {
    if (d > 0) shape += ", ";
    shape += std::to_string(array.shape(d));
  }
  // One dimension needs the trailing comma of a Python tuple; an array of none gives "()".
  return shape + (array.ndim() == 1 ? ",)" : ")");
}

bool is_text(py::handle object) {
  return PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr());
}

std::optional<py::array> as_array(py::handle object) {
  if (py::isinstance<py::array>(object)) return py::reinterpret_borrow<py::array>(object);
  // This must come before the buffer test, which bytes would pass.
  if (is_text(object)) return std::nullopt;
  // A plain list offers none of the three, so it is left to be read as a sequence.
  if (!PyObject_CheckBuffer(object.ptr()) && !py::hasattr(object, "__array__") &&
      !py::hasattr(object, "__array_interface__")) {
    return std::nullopt;
  }
  return py::reinterpret_borrow<py::array>(py::module_::import("numpy").attr("asarray")(object));
}

std::size_t length_of(py::handle sequence) {
  const Py_ssize_t length = PySequence_Size(sequence.ptr());
  if (length < 0) throw py::error_already_set();
  return static_cast<std::size_t>(length);
}

py::object item_of(py::handle sequence, std::size_t i) {
  PyObject* item = PySequence_GetItem(sequence.ptr(), static_cast<Py_ssize_t>(i));
  if (item == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::object>(item);
}

}  // namespace vorlin::internal::python
