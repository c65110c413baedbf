// WireReader: a bounded little-endian reader over one message body. A read past the end gives
// zeros or empty texts and never touches memory beyond the body; Overrun() tells afterwards
// whether a reader asked for more than the body held. Portable core.
#pragma once
#include <cstddef>
#include <cstring>
#include <string_view>

#include "ByteOrder.h"
#include "KOBaseTypes.h"

class WireReader {
public:
    WireReader(const BYTE* data, size_t size) : data_(data), size_(data ? size : 0) {}

    size_t Remaining() const { return size_ - pos_; }
    size_t Position() const { return pos_; }
    bool Overrun() const { return overrun_; }

    const BYTE* Bytes(size_t n)
    {
        if (n > Remaining()) {
            overrun_ = true;
            pos_ = size_;
            return nullptr;
        }
        const BYTE* p = data_ + pos_;
        pos_ += n;
        return p;
    }
    BYTE U8()
    {
        const BYTE* p = Bytes(1);
        return p ? p[0] : 0;
    }
    WORD U16()
    {
        const BYTE* p = Bytes(2);
        return p ? LoadU16(p) : 0;
    }
    DWORD U32()
    {
        const BYTE* p = Bytes(4);
        return p ? LoadU32(p) : 0;
    }
    // A fixed field of n bytes read as text: up to its first NUL, never past the field.
    std::string_view Field(size_t n)
    {
        const BYTE* p = Bytes(n);
        return p ? Text(p, n) : std::string_view();
    }
    // A NUL-terminated text and its terminator; an unterminated text ends at the body's end.
    std::string_view Text()
    {
        const std::string_view text = Text(data_ + pos_, Remaining());
        pos_ += text.size() < Remaining() ? text.size() + 1 : text.size();
        return text;
    }

    static std::string_view Text(const BYTE* p, size_t n)
    {
        if (!p || n == 0)
            return {};
        const void* end = std::memchr(p, 0, n);
        const size_t length = end ? size_t(static_cast<const BYTE*>(end) - p) : n;
        return {reinterpret_cast<const char*>(p), length};
    }

private:
    const BYTE* data_;
    size_t size_;
    size_t pos_ = 0;
    bool overrun_ = false;
};
