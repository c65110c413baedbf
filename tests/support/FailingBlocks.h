// C heap blocks that fail on demand, to show what code does when memory runs out for a block it
// allocates with calloc (a message frame, say). A test program that lists FailingBlocks.cpp among
// its sources replaces calloc; while a FailingBlocks lives, every calloc of exactly the chosen
// size on the thread that made it returns NULL. Other sizes and other threads allocate as usual.
#pragma once

#include <cstddef>

class FailingBlocks {
public:
    explicit FailingBlocks(std::size_t bytes);
    ~FailingBlocks();
    FailingBlocks(const FailingBlocks&) = delete;
    FailingBlocks& operator=(const FailingBlocks&) = delete;
    // The callocs that failed since construction.
    long Failed() const;
};
