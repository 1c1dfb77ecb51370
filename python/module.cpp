// vorlin for Python: the public C++ API (include/vorlin/vorlin.hpp) as the
// compiled half of the package `vorlin` (python/vorlin/__init__.py).
//
// Columns of edges come as NumPy arrays or as sequences of integers. An int32
// array laid out contiguously is read where it is; any other integer array is
// copied into int32 with every value checked, so that a value no 32-bit
// integer holds is an error rather than a wrapped id. The calls that take
// long (building, reading and searching a tree) run without the GIL; every
// argument is taken from its Python object before the GIL is let go.
#include <Python.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "vorlin/vorlin.hpp"

namespace py = pybind11;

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

// One column of edges as the C++ API takes it: the caller's own int32 memory,
// or a checked copy of it.
struct Column {
  py::object owner;  // the borrowed array, kept alive while it is read; else none
  std::span<const std::int32_t> borrowed;
  std::vector<std::int32_t> copy;

  std::span<const std::int32_t> span() const {
    return owner ? borrowed : std::span<const std::int32_t>(copy);
  }
};

// Copies `count` values of type T, `stride` bytes apart, into int32,
// refusing the first that does not fit. Runs without the GIL.
template <class T>
void convert(const char* from, std::ptrdiff_t stride, std::size_t count, const std::string& name,
             std::vector<std::int32_t>& to) {
  to.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    T value;
    std::memcpy(&value, from + static_cast<std::ptrdiff_t>(i) * stride, sizeof value);
    const bool fits = std::in_range<std::int32_t>(value);
    if (!fits) throw vorlin::Error(range_message(name + "[" + std::to_string(i) + "]",
                                                 std::to_string(value)));
    to[i] = static_cast<std::int32_t>(value);
  }
}

Column array_column(const std::string& name, py::array array) {
  if (array.ndim() != 1) {
    std::string shape = "(";
    for (py::ssize_t d = 0; d < array.ndim(); ++d) {
      if (d > 0) shape += ", ";
      shape += std::to_string(array.shape(d));
    }
    shape += ")";
    throw vorlin::Error(name + ": expected a 1-D array, found one of shape " + shape);
  }
  const char kind = array.dtype().kind();
  if (kind != 'i' && kind != 'u') {
    throw py::type_error(name + ": expected an array of integers, found dtype " +
                         py::str(array.dtype()).cast<std::string>());
  }
  // Bytes in the other order are turned round by NumPy first.
  if (!array.dtype().attr("isnative").cast<bool>()) {
    array = py::array::ensure(array.attr("astype")(array.dtype().attr("newbyteorder")("=")));
  }
  Column column;
  const auto n = static_cast<std::size_t>(array.shape(0));
  const std::ptrdiff_t stride = array.strides(0);
  const auto* data = static_cast<const char*>(array.data());
  if (kind == 'i' && array.itemsize() == 4 && (stride == 4 || n <= 1)) {
    column.owner = array;
    column.borrowed = {reinterpret_cast<const std::int32_t*>(data), n};
    return column;
  }
  const py::ssize_t size = array.itemsize();
  {
    const py::gil_scoped_release unlocked;
    std::vector<std::int32_t>& out = column.copy;
    if (kind == 'i') {
      if (size == 1) convert<std::int8_t>(data, stride, n, name, out);
      else if (size == 2) convert<std::int16_t>(data, stride, n, name, out);
      else if (size == 4) convert<std::int32_t>(data, stride, n, name, out);
      else if (size == 8) convert<std::int64_t>(data, stride, n, name, out);
      else throw py::type_error(name + ": integers of " + std::to_string(size) + " bytes");
    } else {
      if (size == 1) convert<std::uint8_t>(data, stride, n, name, out);
      else if (size == 2) convert<std::uint16_t>(data, stride, n, name, out);
      else if (size == 4) convert<std::uint32_t>(data, stride, n, name, out);
      else if (size == 8) convert<std::uint64_t>(data, stride, n, name, out);
      else throw py::type_error(name + ": integers of " + std::to_string(size) + " bytes");
    }
  }
  return column;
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

Column column_of(const std::string& name, py::handle object) {
  if (py::isinstance<py::array>(object)) {
    return array_column(name, py::reinterpret_borrow<py::array>(object));
  }
  // A string is a sequence too, of one-letter strings.
  if (PyUnicode_Check(object.ptr()) || PyBytes_Check(object.ptr()) ||
      !PySequence_Check(object.ptr())) {
    throw py::type_error(name + ": expected a NumPy array or a sequence of integers, found " +
                         type_name(object));
  }
  const py::sequence sequence = py::reinterpret_borrow<py::sequence>(object);
  Column column;
  column.copy.reserve(sequence.size());
  std::size_t i = 0;
  for (const py::handle item : sequence) {
    column.copy.push_back(item_value(name + "[" + std::to_string(i) + "]", item));
    ++i;
  }
  return column;
}

// None for one thread per processor, as 0 is to the C++ API.
int thread_option(py::handle threads) {
  return threads.is_none() ? 0 : item_value("threads", threads);
}

std::vector<vorlin::Question> questions_of(py::handle object) {
  if (PyUnicode_Check(object.ptr()) || !PySequence_Check(object.ptr())) {
    throw py::type_error("questions: expected a sequence of (sum, edges) pairs, found " +
                         type_name(object));
  }
  const py::sequence sequence = py::reinterpret_borrow<py::sequence>(object);
  std::vector<vorlin::Question> questions;
  questions.reserve(sequence.size());
  std::size_t i = 0;
  for (const py::handle item : sequence) {
    const std::string where = "questions[" + std::to_string(i) + "]";
    if (PyUnicode_Check(item.ptr()) || !PySequence_Check(item.ptr())) {
      throw py::type_error(where + ": expected a pair (sum, edges), found " + type_name(item));
    }
    const py::sequence pair = py::reinterpret_borrow<py::sequence>(item);
    if (pair.size() != 2) {
      throw vorlin::Error(where + ": expected a pair (sum, edges), found " +
                          std::to_string(pair.size()) + " values");
    }
    questions.push_back({item_value(where + "[0]", pair[0]), item_value(where + "[1]", pair[1])});
    ++i;
  }
  return questions;
}

// What Python sees of an answer: None for whatever was not asked for.
struct PyAnswer {
  py::tuple question;
  py::object pair;
  py::object path;
  py::object count;
};

// A large tree's build and search allocate and free hundreds of megabytes,
// and first touching fresh pages doubled the time of from_edges and of answer
// for 10^7 edges (bench/python_bench.py): before a large tree is built, the
// process's heap is set up as the program's (vorlin::prepare_heap: freed
// memory kept for reuse, the next tables on huge pages). Process-wide, so
// not for small trees, and never with VORLIN_PREPARE_HEAP=0.
constexpr std::size_t kLargeTree = 1 << 16;  // edges
constexpr std::size_t kHeapPerEdge = 128;    // bytes, prepare_heap's estimate
constexpr std::size_t kTextPerEdge = 19;     // bytes of "u v w\n" in a large file

bool heap_preparation_allowed() {
  static const bool allowed = [] {
    const char* value = std::getenv("VORLIN_PREPARE_HEAP");
    return value == nullptr || std::strcmp(value, "0") != 0;
  }();
  return allowed;
}

void prepare_heap_for(std::size_t edges) {
  if (edges >= kLargeTree && heap_preparation_allowed()) {
    vorlin::prepare_heap(std::min<std::size_t>(edges, std::size_t{1} << 30) * kHeapPerEdge);
  }
}

// The edges of a file, as far as its size tells; 0 where it has none.
std::size_t edges_in_file(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(file, error);
  return error ? 0 : static_cast<std::size_t>(bytes / kTextPerEdge);
}

}  // namespace

PYBIND11_MODULE(_vorlin, m) {
  m.doc() = "The compiled half of vorlin; use the package `vorlin`.";
  m.attr("__version__") = VORLIN_VERSION;

  py::register_exception<vorlin::Error>(m, "Error", PyExc_ValueError);

  py::class_<PyAnswer>(m, "Answer", "The answer to one question (sum, edges).")
      .def_readonly("question", &PyAnswer::question, "The question asked, (sum, edges).")
      .def_readonly("pair", &PyAnswer::pair,
                    "The lexicographically smallest qualifying pair (u, v), u <= v, or None.")
      .def_readonly("path", &PyAnswer::path,
                    "With path=True: the ids on the pair's path from u to v ([] without a pair); "
                    "else None.")
      .def_readonly("count", &PyAnswer::count,
                    "With count=True: the unordered pairs of distinct vertices whose path "
                    "qualifies (for edges = 0 and sum = 0, the vertex count); else None.")
      .def("__eq__",
           [](const PyAnswer& a, const PyAnswer& b) {
             return a.question.equal(b.question) && a.pair.equal(b.pair) && a.path.equal(b.path) &&
                    a.count.equal(b.count);
           })
      .def("__repr__", [](const PyAnswer& a) {
        return "Answer(question=" + py::repr(a.question).cast<std::string>() +
               ", pair=" + py::repr(a.pair).cast<std::string>() +
               ", path=" + py::repr(a.path).cast<std::string>() +
               ", count=" + py::repr(a.count).cast<std::string>() + ")";
      });

  py::class_<vorlin::Tree>(m, "Tree",
                           "A checked tree, answered any number of times, from any thread.")
      .def_static(
          "from_edges",
          [](py::handle u, py::handle v, py::handle w, py::handle threads) {
            const Column cu = column_of("u", u);
            const Column cv = column_of("v", v);
            const Column cw = column_of("w", w);
            const int team = thread_option(threads);
            const py::gil_scoped_release unlocked;
            prepare_heap_for(cu.span().size());
            return vorlin::Tree::from_edges(cu.span(), cv.span(), cw.span(), team);
          },
          py::arg("u"), py::arg("v"), py::arg("w"), py::kw_only(), py::arg("threads") = py::none(),
          "The tree of the edges u[i]-v[i] of weight w[i], checked as the program checks a "
          "file's edges without a header. u, v and w are NumPy arrays of any integer type (int32 "
          "and contiguous: read in place) or sequences of ints; threads=None uses every "
          "processor.")
      .def_static(
          "read",
          [](const std::filesystem::path& file, bool header, py::handle threads) {
            const int team = thread_option(threads);
            const py::gil_scoped_release unlocked;
            prepare_heap_for(edges_in_file(file));
            return vorlin::Tree::read(file, header, team);
          },
          py::arg("file"), py::arg("header") = true, py::kw_only(),
          py::arg("threads") = py::none(),
          "The tree of a file in the program's input format: with header, 'n NS NL' and n - 1 "
          "edges; without it, the edges alone.")
      .def_property_readonly("vertex_count", &vorlin::Tree::vertex_count)
      .def_property_readonly(
          "question",
          [](const vorlin::Tree& tree) -> py::object {
            const std::optional<vorlin::Question> q = tree.question();
            if (!q) return py::none();
            return py::make_tuple(q->sum, q->edges);
          },
          "The header's question (NS, NL) of a tree read with a header, else None.")
      .def(
          "answer",
          [](const vorlin::Tree& tree, py::handle asked, bool path, bool count,
             py::handle threads) {
            const std::vector<vorlin::Question> questions = questions_of(asked);
            vorlin::Options options;
            options.threads = thread_option(threads);
            options.path = path;
            options.count = count;
            std::vector<vorlin::Answer> answers;
            {
              const py::gil_scoped_release unlocked;
              answers = vorlin::answer(tree, questions, options);
            }
            py::list out;
            for (std::size_t i = 0; i < answers.size(); ++i) {
              vorlin::Answer& a = answers[i];
              PyAnswer shown;
              shown.question = py::make_tuple(questions[i].sum, questions[i].edges);
              shown.pair = a.pair ? py::object(py::make_tuple(a.pair->first, a.pair->second))
                                  : py::object(py::none());
              shown.path = path ? py::object(py::cast(a.path)) : py::object(py::none());
              shown.count = count ? py::object(py::int_(a.count)) : py::object(py::none());
              out.append(py::cast(std::move(shown)));
            }
            return out;
          },
          py::arg("questions"), py::kw_only(), py::arg("path") = false, py::arg("count") = false,
          py::arg("threads") = py::none(),
          "Answers each (sum, edges) of questions, in order: a list of Answer.")
      .def("__repr__", [](const vorlin::Tree& tree) {
        return "<vorlin.Tree of " + std::to_string(tree.vertex_count()) + " vertices>";
      });
}
