// `python -m vorlin`: the program's command line, parsed by the program's
// own parser (app/command_line.hpp) and answered through the public API,
// with the program's output, messages and exit statuses.
#pragma once

#include <string>
#include <vector>

namespace vorlin::internal::python {

// Runs the command line args (args[0] the program's name) as the program
// does and returns its exit status: 0, 1 for a fault, 2 for a usage error.
// Writes to the process's standard output and error descriptors.
int run_command_line(const std::vector<std::string>& args);

}  // namespace vorlin::internal::python
