// Allocations through operator new that fail on demand, for the playback tests: the test
// program's operator new is replaced (FailingAllocation.cpp), and on the thread that asks,
// every allocation of the given size throws std::bad_alloc until it asks for 0.
#pragma once

#include <cstddef>

void FailAllocationsOfSize(size_t bytes);
