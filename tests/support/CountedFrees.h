// Counts how often chosen heap blocks are freed, to show a block deleted twice, or deleted while
// its code still runs. A test program that lists CountedFrees.cpp among its sources replaces the
// global operator delete, plain, sized and array forms (operator new stays the library's, over
// malloc; the over-aligned forms stay the library's pair; a program lists at most one of this
// and FailingAllocations.cpp). While a CountedFrees lives, a free of a watched block on the
// thread that made it is counted and held back: the block is not handed out again until the
// CountedFrees ends, which frees each held block once. Only the block is held: what its object's
// destructor freed is gone, so an object used or deleted again after its delete can still crash
// the test instead of failing it. One at a time, on the thread that made it; a second one while
// one lives, or more than kMaxBlocks blocks, ends the program with a message.
#pragma once

#include <initializer_list>

class CountedFrees {
public:
    static constexpr int kMaxBlocks = 8;
    // At most kMaxBlocks blocks, each one allocated by operator new.
    explicit CountedFrees(std::initializer_list<const void*> blocks);
    ~CountedFrees();
    CountedFrees(const CountedFrees&) = delete;
    CountedFrees& operator=(const CountedFrees&) = delete;
    // The deletes that named the block since construction; 0 for a block not watched.
    int Of(const void* block) const;
};
