#pragma once

#include <atomic>
#include <cstdint>

namespace gf::bench {

// Heap allocations made by the whole program so far (the benchmark binary
// replaces the global operator new to count them).
uint64_t AllocationCount();

}  // namespace gf::bench
