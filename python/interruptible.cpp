#include "python/interruptible.hpp"

#include <Python.h>

namespace vorlin::internal::python {

bool on_main_thread() {
  // Asked each time rather than kept: after a fork from another thread, the
  // child's main thread is the one that forked.
  const unsigned long main = pybind11::module_::import("threading")
                                 .attr("main_thread")()
                                 .attr("ident")
                                 .cast<unsigned long>();
  return PyThread_get_thread_ident() == main;
}

}  // namespace vorlin::internal::python
