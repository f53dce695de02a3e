// How the program asks the C library to keep its memory.
#pragma once

namespace navello {

// Large blocks (a table's copy while an edit is made, a route read whole)
// are given back to the system when freed, rather than kept as free heap
// that the resident size never sheds. Called once, first thing in main().
void returnLargeBlocksWhenFreed();

}  // namespace navello
