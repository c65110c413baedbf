// Allocations that fail on demand, to show what code does when memory runs out. A test program
// that lists FailingAllocations.cpp among its sources replaces the global operator new; while a
// FailingAllocations lives, the thread that made it counts its allocations and, from the chosen
// one on, each throws std::bad_alloc. Other threads allocate as usual.
#pragma once

class FailingAllocations {
public:
    // failFrom = 1 fails the next allocation and every later one; 0 fails none and only counts.
    explicit FailingAllocations(long failFrom);
    ~FailingAllocations();
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
    // Allocations tried on this thread since construction, the failed ones included.
    long Tried() const;
};
