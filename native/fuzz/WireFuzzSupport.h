// Shared by the wire fuzz targets and their seed writer: how an input is laid out, and the
// checks that a text or block read from a body lies inside it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "MsgIds.h"

// frame_reassembly_fuzz: byte 0 gives the number of chunk-size bytes that follow (1 to 16);
// each of those is a chunk size (1 to 256), used in turn; the rest is the stream.
constexpr size_t kMaxChunkSizeBytes = 16;
inline size_t ChunkSizeByteCount(uint8_t first) { return size_t(first % kMaxChunkSizeBytes) + 1; }
inline size_t ChunkSize(uint8_t b) { return size_t(b) + 1; }

// framework_message_fuzz: byte 0 picks the id from this table; the rest is the body.
constexpr uint32_t kFrameworkFuzzIds[] = {
    MSG_NOTICE,         MSG_QUESTION,      MSG_SHOW_MESSAGE,   MSG_PLAYER_DATA, MSG_POPUP,
    MSG_AUTOPLAY_STATE, MSG_AUTOPLAY_QUIT, MSG_PLAYER_RECORDS, MSG_SET_CLOSED,  MSG_PLAYER_DROPPED,
    MSG_PLAYER_BACK,    MSG_REFUSED,       MSG_CLOSE_NOTICE,
};
constexpr size_t kFrameworkFuzzIdCount = sizeof kFrameworkFuzzIds / sizeof kFrameworkFuzzIds[0];
inline uint8_t FrameworkFuzzSelector(uint32_t id)
{
    for (size_t i = 0; i < kFrameworkFuzzIdCount; ++i)
        if (kFrameworkFuzzIds[i] == id)
            return uint8_t(i);
    return 0;
}

// A text read from the body lies inside it; touching each byte lets AddressSanitizer see a
// read past the body.
inline void CheckInside(std::string_view text, const uint8_t* body, size_t length)
{
    if (text.empty())
        return;
    const uint8_t* p = reinterpret_cast<const uint8_t*>(text.data());
    FUZZ_CHECK(p >= body && text.size() <= length && p - body <= std::ptrdiff_t(length - text.size()));
    volatile uint8_t sink = 0;
    for (char c : text) sink = sink + uint8_t(c);
}
inline void CheckInside(const uint8_t* block, size_t size, const uint8_t* body, size_t length)
{
    if (size == 0)
        return;
    FUZZ_CHECK(block != nullptr);
    CheckInside(std::string_view(reinterpret_cast<const char*>(block), size), body, length);
}
