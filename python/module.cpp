// vorlin for Python: the public C++ API (include/vorlin/vorlin.hpp) as the
// compiled half of the package `vorlin` (python/vorlin/__init__.py).
//
// Every argument is taken from its Python object (python/arguments.hpp)
// before the GIL is let go. The calls that take long run without the GIL:
// building and reading a tree in place, answering as python/interruptible.hpp
// runs it, so that Ctrl-C stops a long search.
#include <Python.h>
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/tree_heap.hpp"
#include "python/arguments.hpp"
#include "python/command_line.hpp"
#include "python/interruptible.hpp"
#include "python/names.hpp"
#include "vorlin/vorlin.hpp"

namespace py = pybind11;

namespace {

using vorlin::internal::python::edge_columns_of;
using vorlin::internal::python::EdgeColumns;
using vorlin::internal::python::ends_of;
using vorlin::internal::python::id_column_of;
using vorlin::internal::python::interruptibly;
using vorlin::internal::python::name_column_of;
using vorlin::internal::python::name_to_python;
using vorlin::internal::python::NameColumn;
using vorlin::internal::python::names_of;
using vorlin::internal::python::pairs_option;
using vorlin::internal::python::questions_of;
using vorlin::internal::python::thread_option;
using vorlin::internal::python::weight_column_of;

// A large tree's build and search allocate and free hundreds of megabytes,
// and first touching fresh pages doubled the time of from_edges and of answer
// for 10^7 edges (bench/python_bench.py): before a large tree is built, the
// process's heap is set up as the program's (vorlin::prepare_heap: freed
// memory kept for reuse, the next tables on huge pages; lib/tree_heap.hpp,
// which leaves small trees' heap alone, and any with VORLIN_PREPARE_HEAP=0).
// For the edges of the column `u`, as many as its length, before any column
// is read: a column copied (int32 weights widened to 64 bits,
// 80 MB at 10^7 edges) then lies in the prepared heap too, rather than in
// fresh pages of its own, unmapped again once the tree is built.
void prepare_heap_for_column(py::handle u) {
  const Py_ssize_t length = PyObject_Length(u.ptr());
  if (length < 0) {
    PyErr_Clear();  // no length: the column's reading says what it is
    return;
  }
  vorlin::internal::set_up_marked_heap_for_edges(static_cast<std::size_t>(length));
}

// The edges of a file, as far as its size tells; 0 where it has none.
std::size_t edges_in_file(const std::filesystem::path& file) {
  std::error_code error;
  const std::uintmax_t bytes = std::filesystem::file_size(file, error);
  return error ? 0 : vorlin::internal::edges_in_text(bytes);
}

// Whether a search may take long enough for a Ctrl-C to want to stop it:
// one takes 5 to 30 ns per vertex and question, so below this it ends within
// about 10 ms anyway.
constexpr double kLongSearch = 1 << 18;  // vertices times questions

bool may_take_long(const vorlin::Tree& tree, const std::vector<vorlin::Question>& questions) {
  return static_cast<double>(tree.vertex_count()) * static_cast<double>(questions.size()) >=
         kLongSearch;
}

// A path as a read-only 1-D int32 array over the vector's own memory, which
// the array's capsule frees: no Python object per id, so that 60 paths of
// 10^6 ids hold the GIL for microseconds rather than a second as lists did.
py::array_t<std::int32_t> path_array(std::vector<vorlin::VertexId>&& ids) {
  static_assert(sizeof(vorlin::VertexId) == sizeof(std::int32_t));
  auto* owned = new std::vector<vorlin::VertexId>(std::move(ids));
  const py::capsule owner(owned,
                          [](void* p) { delete static_cast<std::vector<vorlin::VertexId>*>(p); });
  py::array_t<std::int32_t> array(static_cast<py::ssize_t>(owned->size()), owned->data(), owner);
  array.attr("setflags")(py::arg("write") = false);
  return array;
}

// A named tree's path as a read-only 1-D array of its names (str objects).
py::array path_names(const vorlin::Tree& tree, const std::vector<vorlin::VertexId>& ids) {
  py::array names(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(ids.size())});
  // A new object array's slots are null: each takes its name's reference.
  auto** slots = static_cast<PyObject**>(names.mutable_data());
  for (std::size_t i = 0; i < ids.size(); ++i) {
    slots[i] = name_to_python(tree.name(ids[i])).release().ptr();
  }
  names.attr("setflags")(py::arg("write") = false);
  return names;
}

// An answer's pair: ids, or a named tree's names.
py::object pair_of(const vorlin::Tree& tree, const vorlin::Answer& answer) {
  if (!answer.pair) return py::none();
  const auto [u, v] = *answer.pair;
  if (tree.named())
    return py::make_tuple(name_to_python(tree.name(u)), name_to_python(tree.name(v)));
  return py::make_tuple(u, v);
}

// An answer's listed pairs: a read-only (k, 2) int32 array of ids, or of a
// named tree a list of tuples of two names.
py::object listed_pairs(const vorlin::Tree& tree, const vorlin::Answer& answer) {
  if (tree.named()) {
    py::list names;
    for (const auto& [u, v] : answer.pairs) {
      names.append(py::make_tuple(name_to_python(tree.name(u)), name_to_python(tree.name(v))));
    }
    return names;
  }
  py::array_t<std::int32_t> ids({static_cast<py::ssize_t>(answer.pairs.size()), py::ssize_t{2}});
  auto cells = ids.mutable_unchecked<2>();
  for (std::size_t i = 0; i < answer.pairs.size(); ++i) {
    cells(static_cast<py::ssize_t>(i), 0) = answer.pairs[i].first;
    cells(static_cast<py::ssize_t>(i), 1) = answer.pairs[i].second;
  }
  ids.attr("setflags")(py::arg("write") = false);
  return ids;
}

// The listed pairs' paths, each as Answer.path is.
py::list listed_paths(const vorlin::Tree& tree, vorlin::Answer& answer) {
  py::list paths;
  for (std::vector<vorlin::VertexId>& ids : answer.paths) {
    paths.append(tree.named() ? py::object(path_names(tree, ids)) : path_array(std::move(ids)));
  }
  return paths;
}

// A question as it was asked: each field an int, or a range (lo, hi).
py::tuple question_tuple(const vorlin::Question& q) {
  const auto field = [](auto lo, auto hi) -> py::object {
    if (!hi) return py::int_(lo);
    return py::make_tuple(lo, *hi);
  };
  return py::make_tuple(field(q.sum, q.sum_to), field(q.edges, q.edges_to));
}

// Tree.answer: the answers as Python sees them (vorlin/_answer.py).
py::list answers_to(const vorlin::Tree& tree, py::handle asked, bool path, bool count,
                    py::handle threads, py::handle ends, py::handle pairs) {
  const std::vector<vorlin::Question> questions = questions_of(asked);
  vorlin::Options options;
  options.threads = thread_option(threads);
  options.path = path;
  options.count = count;
  options.ends = ends_of(ends);
  options.pairs = pairs_option(pairs);
  const auto search = [&](const std::atomic<bool>& stop) {
    return vorlin::answer(tree, questions, options, stop);
  };
  std::vector<vorlin::Answer> answers = interruptibly(search, may_take_long(tree, questions));
  const py::object record = py::module_::import("vorlin._answer").attr("Answer");
  py::list out;
  for (std::size_t i = 0; i < answers.size(); ++i) {
    vorlin::Answer& a = answers[i];
    py::object ids = py::none();
    if (path)
      ids = tree.named() ? py::object(path_names(tree, a.path)) : path_array(std::move(a.path));
    const py::object counted = count ? py::object(py::int_(a.count)) : py::object(py::none());
    const py::tuple question = question_tuple(questions[i]);
    if (!options.pairs) {
      out.append(record(question, pair_of(tree, a), ids, counted));
      continue;
    }
    out.append(record(question, pair_of(tree, a), ids, counted, listed_pairs(tree, a),
                      path ? py::object(listed_paths(tree, a)) : py::object(py::none())));
  }
  return out;
}

// Tree.from_edges(u, v, w): ids or names.
vorlin::Tree tree_of_columns(py::handle u, py::handle v, py::handle w, int team) {
  prepare_heap_for_column(u);
  if (std::optional<NameColumn> from = names_of("u", u)) {
    const NameColumn to = name_column_of("v", v);
    const auto weights = weight_column_of("w", w);
    const py::gil_scoped_release unlocked;
    return vorlin::Tree::from_names(from->span(), to.span(), weights.span(), team);
  }
  EdgeColumns columns{id_column_of("u", u), id_column_of("v", v), weight_column_of("w", w)};
  const py::gil_scoped_release unlocked;
  return vorlin::Tree::from_edges(columns.u.span(), columns.v.span(), columns.w.span(), team);
}

void bind_tree(py::module_& m) {
  py::class_<vorlin::Tree>(m, "Tree",
                           "A checked tree, answered any number of times, from any thread.")
      .def_static(
          "from_edges",
          [](py::handle u, py::handle v, py::handle w, py::handle threads) {
            const int team = thread_option(threads);
            if (v.is_none() != w.is_none()) {
              throw py::type_error(
                  "from_edges: expected the columns u, v and w, or one array of edges");
            }
            if (!v.is_none()) return tree_of_columns(u, v, w, team);
            prepare_heap_for_column(u);
            const EdgeColumns columns = edge_columns_of(u);
            const py::gil_scoped_release unlocked;
            return vorlin::Tree::from_edges(columns.u.span(), columns.v.span(), columns.w.span(),
                                            team);
          },
          py::arg("u"), py::arg("v") = py::none(), py::arg("w") = py::none(), py::kw_only(),
          py::arg("threads") = py::none(),
          "from_edges(u, v, w, *, threads=None) -> Tree\n"
          "from_edges(edges, *, threads=None) -> Tree\n\n"
          "The tree of the edges u[i]-v[i] of weight w[i], checked as the program checks a "
          "file's edges without a header. u, v and w are NumPy arrays of any integer type (ids "
          "of 32 bits and weights of 64; contiguous int32 ids and int64 weights are read in "
          "place), objects np.asarray takes for one (a pandas Series) or sequences of ints. "
          "u and v may instead hold names, as vorlin --names reads them: arrays of dtype U, S "
          "or object (a pandas column of strings) or sequences of str or bytes; the tree is "
          "then named, and its answers give names. Alone, edges is an integer array of shape "
          "(E, 3) whose columns are u, v and w (or a DataFrame of three columns, a sequence of "
          "triples); it is copied. threads=None uses every processor.")
      .def_static(
          "read",
          [](const std::filesystem::path& file, bool header, bool names, py::handle threads) {
            const int team = thread_option(threads);
            const py::gil_scoped_release unlocked;
            vorlin::internal::set_up_marked_heap_for_edges(edges_in_file(file));
            return vorlin::Tree::read(file, {.header = header, .names = names, .threads = team});
          },
          py::arg("file"), py::arg("header") = true, py::kw_only(), py::arg("names") = false,
          py::arg("threads") = py::none(),
          "read(file, header=True, *, names=False, threads=None) -> Tree\n\n"
          "The tree of a file (str or os.PathLike) in the program's input format: with "
          "header, 'n NS NL' and n - 1 edges; without it, the edges alone. With names, the "
          "edges' vertices are names, as vorlin --names reads them.")
      .def_property_readonly("vertex_count", &vorlin::Tree::vertex_count,
                             "The number of vertices, n.")
      .def_property_readonly("named", &vorlin::Tree::named,
                             "Whether the vertices have names, not ids.")
      .def_property_readonly(
          "question",
          [](const vorlin::Tree& tree) -> py::object {
            const std::optional<vorlin::Question> q = tree.question();
            if (!q) return py::none();
            return py::make_tuple(q->sum, q->edges);
          },
          "The header's question (NS, NL) of a tree read with a header, else None.")
      .def(
          "answer", &answers_to, py::arg("questions"), py::kw_only(), py::arg("path") = false,
          py::arg("count") = false, py::arg("threads") = py::none(), py::arg("ends") = py::none(),
          py::arg("pairs") = py::none(),
          "answer(questions, *, path=False, count=False, threads=None, ends=None, pairs=None) -> "
          "list[Answer]\n\n"
          "Answers each (sum, edges) of questions (pairs, or an integer array of shape (k, 2)), in "
          "order: a list of Answer, whose pair and path are names (str) for a named tree. Sums "
          "are 64-bit, edge counts 32-bit. Either field may be a range (lo, hi), both ends "
          "included (lo <= hi; an edge range from 0): the pairs whose path's sum and edge count "
          "lie in the ranges, each vertex with itself too where both hold 0. With ends, only pairs "
          "of two ends qualify (their path "
          "may pass through any vertex): \"leaves\", the vertices of degree 1, or a sequence or "
          "array of ids or, of a named tree, names; (0, 0) then gives the smallest end with "
          "itself, or None when there is no end. With pairs, a count of 1 or more or \"all\", "
          "each Answer lists that many of the smallest qualifying pairs in increasing order "
          "(Answer.pairs) and, with path, their paths (Answer.paths); time and memory grow with "
          "the count, not with the pairs there are. On the main thread, Ctrl-C stops a long "
          "search.")
      .def("__repr__", [](const vorlin::Tree& tree) {
        return "<vorlin.Tree of " + std::to_string(tree.vertex_count()) + " vertices>";
      });
}

}  // namespace

PYBIND11_MODULE(_vorlin, m) {
  m.doc() = "The compiled half of vorlin; use the package `vorlin`.";
  // Each docstring starts with the call as Python writes it: pybind11's own
  // would show the C++ types the arguments are taken as ("handle").
  py::options options;
  options.disable_function_signatures();
  m.attr("__version__") = VORLIN_VERSION;
  py::register_exception<vorlin::Error>(m, "Error", PyExc_ValueError);
  bind_tree(m);
  m.def(
      "_main",
      [](const std::vector<std::string>& args) {
        const py::gil_scoped_release unlocked;
        return vorlin::internal::python::run_command_line(args);
      },
      py::arg("argv"),
      "_main(argv) -> int\n\nThe program's run of the command line argv (argv[0] its name): "
      "its output and messages on the process's standard output and error, its exit status "
      "returned. For python -m vorlin.");
}
