// A bounded MSB-first bit reader over bytes in memory: reads past its limit give zero
// bits and never touch memory beyond it, so the decoding stages need no bounds checks
// of their own; Overrun() tells afterwards whether a stage asked for more than it had.
#pragma once

#include <cstddef>
#include <cstdint>

class Mp3BitReader {
public:
    Mp3BitReader() = default;
    // data must hold at least (startBit + bitCount + 7) / 8 bytes.
    Mp3BitReader(const uint8_t* data, size_t startBit, size_t bitCount)
        : data_(data), pos_(startBit), limit_(startBit + bitCount)
    {
    }

    // The next count (0..24) bits without consuming them.
    uint32_t Peek(int count) const
    {
        if (count == 0)
            return 0;
        size_t byte = pos_ >> 3;
        uint32_t window = 0;
        size_t lastByte = (limit_ + 7) >> 3;
        if (byte + 4 <= lastByte) {
            window = uint32_t(data_[byte]) << 24 | uint32_t(data_[byte + 1]) << 16 | uint32_t(data_[byte + 2]) << 8 |
                data_[byte + 3];
        } else {
            for (int i = 0; i < 4; ++i) {
                window <<= 8;
                if (byte + i < lastByte)
                    window |= data_[byte + i];
            }
        }
        window <<= (pos_ & 7);
        return window >> (32 - count);
    }
    void Skip(int count) { pos_ += size_t(count); }
    uint32_t Read(int count)
    {
        uint32_t value = Peek(count);
        Skip(count);
        return value;
    }

    size_t Position() const { return pos_; }
    size_t Limit() const { return limit_; }
    bool AtEnd() const { return pos_ >= limit_; }
    bool Overrun() const { return pos_ > limit_; }

private:
    const uint8_t* data_ = nullptr;
    size_t pos_ = 0;
    size_t limit_ = 0;
};
