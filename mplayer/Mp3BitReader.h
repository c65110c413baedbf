// A bounded MSB-first bit reader over bytes in memory: reads past its limit give zero
// bits and never touch memory beyond it, so the decoding stages need no bounds checks
// of their own; Overrun() tells afterwards whether a stage asked for more than it had.
// The bits ahead are kept in one word of the target's (Mp3BitReader, Mp3TargetShape.h: 64
// bits on a 64-bit target, 32 on a 32-bit one, where a 64-bit word would be a pair of
// registers that every shift has to join), refilled a word's bytes at a time while that
// many remain before the limit's last byte, then byte by byte.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Mp3TargetShape.h"

template <class Word>
class Mp3BitReaderOf {
public:
    static constexpr int kWordBits = 8 * int(sizeof(Word));
    // At least this many bits are ahead after a refill, unless the data ends first.
    static constexpr int kRefilledBits = kWordBits - 8;
    // The most bits Peek and Read take at once.
    static constexpr int kMaxRead = kRefilledBits < 32 ? kRefilledBits : 32;

    Mp3BitReaderOf() = default;
    // data must hold at least (startBit + bitCount + 7) / 8 bytes.
    Mp3BitReaderOf(const uint8_t* data, size_t startBit, size_t bitCount)
        : next_(data + (startBit >> 3)),
          end_(data + ((startBit + bitCount + 7) >> 3)),
          limit_(startBit + bitCount),
          atLimit_(ptrdiff_t(startBit & ~size_t(7)) - ptrdiff_t(limit_))
    {
        Refill();
        Consume(int(startBit & 7));
    }

    // The next count (0..kMaxRead) bits without consuming them.
    uint32_t Peek(int count)
    {
        if (count == 0)
            return 0;
        if (bits_ < count)
            Refill();
        return PeekBuffered(count);
    }
    void Skip(int count)
    {
        if (bits_ < count)
            Refill();
        Consume(count);
    }
    uint32_t Read(int count)
    {
        uint32_t value = Peek(count);
        Consume(count);
        return value;
    }

    // For decoding loops: Refill when fewer than a code's bits are ahead, then Peek and
    // Consume up to the bits that are ahead (kRefilledBits after a refill).
    int Buffered() const { return bits_; }
    void Refill()
    {
        if (end_ - next_ >= int(sizeof(Word))) {
            Word word = 0;
            for (int i = 0; i < int(sizeof(Word)); ++i) word = word << 8 | next_[i];
            // The bits below the whole bytes taken are those of the next bytes, so the next
            // refill puts the same bits there again.
            cache_ |= word >> bits_;
            int bytes = (kWordBits - 1 - bits_) >> 3;
            next_ += bytes;
            bits_ += 8 * bytes;
            atLimit_ += 8 * bytes;
            return;
        }
        while (bits_ <= kWordBits - 8 && next_ < end_) {
            cache_ |= Word(*next_++) << (kWordBits - 8 - bits_);
            bits_ += 8;
            atLimit_ += 8;
        }
    }
    // count 1..kMaxRead.
    uint32_t PeekBuffered(int count) const { return uint32_t(cache_ >> (kWordBits - count)); }
    void Consume(int count)
    {
        cache_ <<= count;
        bits_ -= count;
    }

    // Whether the limit lies past the bits ahead, so that none of them reaches it. Asked right
    // after a refill, it also means that the data did not run out: at least kRefilledBits are
    // ahead.
    bool LimitPastBuffered() const { return atLimit_ < 0; }
    size_t Position() const { return size_t(ptrdiff_t(limit_) - (bits_ - atLimit_)); }
    size_t Limit() const { return limit_; }
    bool AtEnd() const { return bits_ <= atLimit_; }
    bool Overrun() const { return bits_ < atLimit_; }

private:
    const uint8_t* next_ = nullptr;
    const uint8_t* end_ = nullptr;
    Word cache_ = 0;  // the bits ahead, first in the top bit; zero past the data
    int bits_ = 0;    // how many of them are the data's (negative once past its end)
    size_t limit_ = 0;
    // bits_ at the limit: the limit is bits_ - atLimit_ bits ahead. Only a refill moves it,
    // so that consuming bits changes one count, not a position as well.
    ptrdiff_t atLimit_ = 0;
};

// The decoder's reader, of its target's word.
using Mp3BitReader = Mp3BitReaderOf<Mp3Word>;
