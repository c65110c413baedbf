// Allocations that fail on demand, to show what code does when memory runs out. A test program
// that lists FailingAllocations.cpp among its sources replaces the global operator new; while a
// FailingAllocations lives, the thread that made it counts its allocations and, from the chosen
// one on (or each of one chosen size), each throws std::bad_alloc. Other threads allocate as usual.
#pragma once

#include <cstddef>

class FailingAllocations {
public:
    // failFrom = 1 fails the next allocation and every later one; 0 fails none and only counts.
    explicit FailingAllocations(long failFrom);
    // Fails every allocation of exactly this many bytes, and no other.
    struct OfSize {
        std::size_t bytes;
    };
    explicit FailingAllocations(OfSize size);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    // Allocations tried on this thread since construction, the failed ones included.
    long Tried() const;
};
