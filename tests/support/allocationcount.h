// Counting heap allocations of the running thread, for tests and benchmarks that must show
// a piece of work allocates nothing. The program that includes allocationcount.cpp replaces
// the global operator new.
#pragma once

#include <cstddef>

namespace navello::testing {

// The number of operator new calls since the program started.
std::size_t allocationCount();

}  // namespace navello::testing
