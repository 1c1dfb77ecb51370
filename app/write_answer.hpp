// Writes the answer pair as "%d %d", with no line break, to a file that is
// created or replaced only now, once the input has been read and checked.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace vorlin {

// Fails with the system's reason when the file cannot be created, written or
// closed. An existing file ends up holding the answer alone, as if truncated
// first.
void write_answer(const std::string& path, std::pair<std::int32_t, std::int32_t> answer);

}  // namespace vorlin
