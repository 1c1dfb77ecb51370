// The program's own operator new (large_blocks.cpp) keeps the pages of the
// large blocks deleted, for the blocks asked for next.
#pragma once

namespace vorlin::internal {

// Hands the kept pages back: for the end of a stage whose large tables the
// next one does not remake, where blocks kept beside the next stage's smaller
// ones would only add to its peak.
void give_back_kept_pages();

}  // namespace vorlin::internal
