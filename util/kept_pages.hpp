// Where the program's operator new keeps the pages of freed large blocks for
// the next ones (app/large_blocks.cpp), a stage that has freed large tables
// which the next one will not remake asks for them to be handed back: kept
// beside the next stage's smaller tables, they would only add to its peak.
// The layers below the program cannot see its operator new, so it registers
// the hand-back here; with none registered (the library, the tests),
// asking does nothing.
#pragma once

namespace vorlin::internal {

void set_kept_pages_hand_back(void (*hand_back)());
void hand_back_kept_pages();

}  // namespace vorlin::internal
