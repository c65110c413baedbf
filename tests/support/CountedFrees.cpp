// The replaced global operator delete behind CountedFrees.h: free, except for the watched blocks
// of the watching thread, which are counted and kept until the watch ends.
#include "CountedFrees.h"

#include <cstdio>
#include <cstdlib>
#include <new>

namespace {
struct Watched {
    const void* block = nullptr;
    int frees = 0;
};
thread_local Watched watched[CountedFrees::kMaxBlocks];
thread_local int watchedCount = 0;

// Whether the block is watched on this thread; a watched one is counted and not freed now.
bool Held(void* p)
{
    for (int i = 0; i < watchedCount; ++i)
        if (watched[i].block == p) {
            ++watched[i].frees;
            return true;
        }
    return false;
}

void Release(void* p) noexcept
{
    if (p && !Held(p))
        std::free(p);
}
}  // namespace

CountedFrees::CountedFrees(std::initializer_list<const void*> blocks)
{
    // A second watch would drop the first one's held blocks; more blocks would go unwatched
    // and count 0.
    if (watchedCount != 0 || blocks.size() > std::size_t(kMaxBlocks)) {
        std::fputs("CountedFrees: one at a time, of at most kMaxBlocks blocks\n", stderr);
        std::abort();
    }
    for (const void* block : blocks) watched[watchedCount++] = {block, 0};
}

CountedFrees::~CountedFrees()
{
    const int count = watchedCount;
    watchedCount = 0;
    for (int i = 0; i < count; ++i)
        if (watched[i].frees > 0)
            std::free(const_cast<void*>(watched[i].block));
}

int CountedFrees::Of(const void* block) const
{
    for (int i = 0; i < watchedCount; ++i)
        if (watched[i].block == block)
            return watched[i].frees;
    return 0;
}

void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }
