// The C library's memory settings for the program.
#include "platform/core/memory.h"

#include <malloc.h>

namespace navello {

namespace {

// Blocks from this size get pages of their own. A fixed threshold also stops
// the library from raising it after each large block is freed, which would
// leave every later table copy on the heap for good.
constexpr int kOwnPagesFrom = 512 * 1024;

}  // namespace

void returnLargeBlocksWhenFreed() {
    mallopt(M_MMAP_THRESHOLD, kOwnPagesFrom);
}

}  // namespace navello
