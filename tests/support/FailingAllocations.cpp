// The replaced global operator new behind FailingAllocations.h: malloc and free, with a
// per-thread count that makes allocations fail from a chosen one on, or those of one size.
#include "FailingAllocations.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool armed = false;
thread_local long failFrom = 0;
thread_local long tried = 0;
thread_local std::size_t failingSize = 0;

void* Allocate(std::size_t size)
{
    if (armed) {
        ++tried;
        if (failingSize ? size == failingSize : failFrom > 0 && tried >= failFrom)
            throw std::bad_alloc();
    }
    if (void* p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
}  // namespace

FailingAllocations::FailingAllocations(long from)
{
    failFrom = from;
    failingSize = 0;
    tried = 0;
    armed = true;
}

FailingAllocations::FailingAllocations(OfSize size)
{
    failFrom = 0;
    failingSize = size.bytes;
    tried = 0;
    armed = true;
}

FailingAllocations::~FailingAllocations() { armed = false; }

long FailingAllocations::Tried() const { return tried; }

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
