// The frame of every message between client and game server: a little-endian header (id, body
// length, and an extra word when bit 31 of the id is set) followed at once by the body. Portable
// core: no Windows header; compression comes in as a function of zlib's form.
//
//   offset 0 u32 id | 4 u32 body length (header not counted) | 8 u32 extra (bit 31 ids only)
//   compressed body (bit 30, id not 0xFFFFFFFF): u32 plain body length | compress() output
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "ByteOrder.h"
#include "KOBaseTypes.h"

constexpr DWORD MSG_REPLY_FLAG = 0x80000000u;       // the header carries its extra word
constexpr DWORD MSG_COMPRESSED_FLAG = 0x40000000u;  // the body is compressed
// An id with both flags that is never taken as compressed (the server's refusal).
constexpr DWORD kMsgNeverCompressedId = 0xFFFFFFFFu;

constexpr size_t kMsgShortHeaderSize = 8;
constexpr size_t kMsgLongHeaderSize = 12;
// The longest body, and the longest plain body of a compressed one: no message of the game
// comes near it (a map file is a few kilobytes), so a larger length is a lying peer and is
// refused before anything is allocated for it.
constexpr DWORD kMaxMsgBodyLength = 16u << 20;
// A compressed body holds at least its plain length word.
constexpr DWORD kMinCompressedBodyLength = 4;
// Bodies shorter than this are sent plain: compressing them would not pay.
constexpr DWORD kMinCompressibleBodyLength = 100;

struct MsgHeader {
    DWORD id;
    DWORD length;  // of the body
    DWORD extra;   // only on the wire when id has MSG_REPLY_FLAG
};
static_assert(sizeof(MsgHeader) == kMsgLongHeaderSize && offsetof(MsgHeader, length) == 4 &&
              offsetof(MsgHeader, extra) == kMsgShortHeaderSize);

inline size_t MsgHeaderSize(DWORD id) { return (id & MSG_REPLY_FLAG) ? kMsgLongHeaderSize : kMsgShortHeaderSize; }
inline bool IsCompressedMsgId(DWORD id) { return (id & MSG_COMPRESSED_FLAG) && id != kMsgNeverCompressedId; }

// zlib's compress/uncompress form (KOZip.dll exports it): dst, in/out dst length, src, src
// length; 0 on success.
typedef int (*MsgZipFn)(BYTE* dst, unsigned long* dstLength, const BYTE* src, unsigned long srcLength);

// One whole message, header and body in one heap block. Move-only; empty when building or
// allocating failed, and an empty frame reads as id 0 with no body.
class MsgFrame {
public:
    MsgFrame() = default;
    // A zeroed block of size bytes; empty when memory runs out.
    static MsgFrame Allocate(size_t size);

    bool Empty() const { return !block; }
    BYTE* Data() { return block.get(); }
    const BYTE* Data() const { return block.get(); }
    size_t Size() const { return size; }
    DWORD Id() const { return block ? LoadU32(block.get()) : 0; }
    DWORD BodyLength() const { return block ? LoadU32(block.get() + 4) : 0; }
    DWORD Extra() const { return block && (Id() & MSG_REPLY_FLAG) ? LoadU32(block.get() + 8) : 0; }
    MsgHeader Header() const { return {Id(), BodyLength(), Extra()}; }
    const BYTE* Body() const { return block ? block.get() + MsgHeaderSize(Id()) : nullptr; }
    // Grows or shrinks the block to newSize bytes, new bytes zeroed; false, frame unchanged,
    // when memory runs out.
    bool Resize(size_t newSize);
    // Takes only the first newSize bytes as the message; the block keeps its capacity.
    void Shrink(size_t newSize)
    {
        if (newSize < size)
            size = newSize;
    }
    // Hands the block over; the caller frees it with free().
    BYTE* Release()
    {
        size = 0;
        return block.release();
    }

private:
    struct Free {
        void operator()(BYTE* p) const { std::free(p); }
    };
    std::unique_ptr<BYTE, Free> block;
    size_t size = 0;
};

// A message of the id (and extra word, written only for ids with bit 31) and body. Empty for
// a body over kMaxMsgBodyLength or when memory runs out.
MsgFrame BuildMsgFrame(DWORD id, DWORD extra, const void* body, size_t length);

// The compressed form of a plain message: bit 30 set, body = plain length + compress output.
// Empty when the id already has bit 30 or compress fails, and, unless always is set, when the
// body is shorter than kMinCompressibleBodyLength or the output would not be smaller than it.
// (The client sends nothing compressed; always is the game server's, which compresses any
// body it is told to.)
MsgFrame CompressMsgFrame(const MsgFrame& plain, MsgZipFn compress, bool always = false);

enum class MsgInflateResult { Ok, NotCompressed, TooShort, TooLong, OutOfMemory, Damaged };
// The plain form of a compressed message: bit 30 cleared, the plain body and its length. The
// declared plain length is checked against kMaxMsgBodyLength before allocating, and uncompress
// must give exactly that many bytes (else Damaged).
struct MsgInflated {
    MsgInflateResult result;
    MsgFrame frame;
};
MsgInflated DecompressMsgFrame(const MsgFrame& compressed, MsgZipFn uncompress);
