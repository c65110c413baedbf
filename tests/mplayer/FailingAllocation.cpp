// The playback tests' operator new; see FailingAllocation.h. Alone in its file, so that no
// new-expression meets the free() below in one function after inlining.
#include "FailingAllocation.h"

#include <cstdlib>
#include <new>

namespace {
thread_local size_t failingSize = 0;
}

void FailAllocationsOfSize(size_t bytes) { failingSize = bytes; }

void* operator new(size_t bytes)
{
    if (bytes != 0 && bytes == failingSize)
        throw std::bad_alloc();
    if (void* block = std::malloc(bytes ? bytes : 1))
        return block;
    throw std::bad_alloc();
}

void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, size_t) noexcept { std::free(block); }
