// The replaced calloc behind FailingBlocks.h: the C runtime's malloc, zeroed, unless the block
// is of the chosen size on the thread that chose it. Plain globals rather than thread_local
// ones: the thread-local storage of this compiler allocates with calloc itself.
#include "FailingBlocks.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace {
std::atomic<DWORD> failingThread{0};
std::atomic<std::size_t> failingSize{0};
std::atomic<long> failed{0};
}  // namespace

FailingBlocks::FailingBlocks(std::size_t bytes)
{
    failed = 0;
    failingSize = bytes;
    failingThread = ::GetCurrentThreadId();
}

FailingBlocks::~FailingBlocks() { failingThread = 0; }

long FailingBlocks::Failed() const { return failed; }

extern "C" void* calloc(std::size_t count, std::size_t size)
{
    if (size != 0 && count > SIZE_MAX / size)
        return nullptr;
    const std::size_t bytes = count * size;
    if (failingThread != 0 && failingThread == ::GetCurrentThreadId() && bytes == failingSize) {
        ++failed;
        return nullptr;
    }
    void* block = std::malloc(bytes ? bytes : 1);
    if (block)
        std::memset(block, 0, bytes);
    return block;
}
