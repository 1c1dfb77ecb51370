// Hints to the system about the whole pages of a stretch of memory the
// caller owns: those inside [from, to), a part page at either end left as
// it is, so that a neighbour's part of the page is never touched.
#pragma once

namespace vorlin::internal {

// Drops the pages of a stretch of a table that is spent while the rest of
// it is still in use; they read as zeros if touched again. A pass that reads
// one table from one end to the other while it fills another the same way
// can so keep the two at about the size of the larger.
void release_pages(const void* from, const void* to);

// Faults in, for writing and without writing them, the pages of memory
// allocated and not yet used, so that the threads that call it take the
// kernel's clearing of fresh pages rather than the one that writes first.
// Refused on kernels before 5.14 and for want of memory: the first writes
// then fault the pages in as before.
void fault_in_pages(void* from, void* to);

}  // namespace vorlin::internal
