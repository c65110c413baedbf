// Writes bit strings most significant bit first, as Layer III frames hold them: the frame
// builder, the Huffman tests and the table-measuring tools (native/tools) write through it.
// Plain C++, header only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct Mp3BitWriter {
    std::vector<uint8_t> bytes;
    size_t bits = 0;

    // The low `count` bits of value, the highest first.
    void Put(uint32_t value, int count)
    {
        for (int i = count - 1; i >= 0; --i) {
            if (bits / 8 >= bytes.size())
                bytes.push_back(0);
            if ((value >> i) & 1)
                bytes[bits / 8] |= uint8_t(0x80 >> (bits % 8));
            ++bits;
        }
    }
    bool Bit(size_t at) const { return (bytes[at / 8] >> (7 - at % 8)) & 1; }
    // The bits of other from bit `from` on.
    void Append(const Mp3BitWriter& other, size_t from = 0)
    {
        for (size_t i = from; i < other.bits; ++i) Put(other.Bit(i), 1);
    }
};
