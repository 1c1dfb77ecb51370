// The program's own table, built as the alternatives are (dynamically
// linked), so that only the containers differ.
#pragma once

#include "../../../../search/have_table.hpp"
