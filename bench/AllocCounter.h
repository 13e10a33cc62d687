#pragma once
// Counts the heap allocations of the benchmark program: the global operator
// new is replaced (AllocCounter.cpp) by one that counts and calls malloc.

#include <cstdint>

namespace alloc_counter {

// Allocations through operator new since the program started.
uint64_t count();

}  // namespace alloc_counter
