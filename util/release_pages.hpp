// Hands back to the system the memory of a stretch of a table that is
// spent while the rest of it is still in use: the whole pages inside
// [from, to) are dropped, and read as zeros if touched again. A pass that
// reads one table from one end to the other while it fills another the same
// way can so keep the two at about the size of the larger.
#pragma once

namespace vorlin {

void release_pages(const void* from, const void* to);

}  // namespace vorlin
