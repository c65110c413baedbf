// Building, compressing and decompressing messages of the wire frame (MsgFrame.h).
#include "MsgFrame.h"

#include <cstring>

MsgFrame MsgFrame::Allocate(size_t size)
{
    MsgFrame frame;
    frame.block.reset(static_cast<BYTE*>(std::calloc(size ? size : 1, 1)));
    if (frame.block)
        frame.size = size;
    return frame;
}

bool MsgFrame::Resize(size_t newSize)
{
    BYTE* grown = static_cast<BYTE*>(std::realloc(block.get(), newSize ? newSize : 1));
    if (!grown)
        return false;
    block.release();
    block.reset(grown);
    if (newSize > size)
        std::memset(grown + size, 0, newSize - size);
    size = newSize;
    return true;
}

namespace {

void WriteHeader(BYTE* p, DWORD id, DWORD length, DWORD extra)
{
    StoreU32(p, id);
    StoreU32(p + 4, length);
    if (id & MSG_REPLY_FLAG)
        StoreU32(p + 8, extra);
}

}  // namespace

MsgFrame BuildMsgFrame(DWORD id, DWORD extra, const void* body, size_t length)
{
    if (length > kMaxMsgBodyLength)
        return {};
    const size_t headerSize = MsgHeaderSize(id);
    MsgFrame frame = MsgFrame::Allocate(headerSize + length);
    if (frame.Empty())
        return frame;
    WriteHeader(frame.Data(), id, DWORD(length), extra);
    if (length)
        std::memcpy(frame.Data() + headerSize, body, length);
    return frame;
}

MsgFrame CompressMsgFrame(const MsgFrame& plain, MsgZipFn compress, bool always)
{
    if (plain.Empty() || !compress || IsCompressedMsgId(plain.Id()))
        return {};
    const DWORD length = plain.BodyLength();
    if ((!always && length < kMinCompressibleBodyLength) || length > kMaxMsgBodyLength)
        return {};
    // Without always, no more room than the plain body: a longer output is not worth it.
    // Else the most that zlib's stream can grow by, with a margin.
    const size_t room = always ? size_t(length) + length / 8 + 64 : length;
    const size_t headerSize = MsgHeaderSize(plain.Id());
    MsgFrame packed = MsgFrame::Allocate(headerSize + 4 + room);
    if (packed.Empty())
        return packed;
    unsigned long written = (unsigned long)room;
    if (compress(packed.Data() + headerSize + 4, &written, plain.Body(), length) != 0 || written > room ||
        written + 4 > kMaxMsgBodyLength)
        return {};
    WriteHeader(packed.Data(), plain.Id() | MSG_COMPRESSED_FLAG, DWORD(written + 4), plain.Extra());
    StoreU32(packed.Data() + headerSize, length);
    packed.Shrink(headerSize + 4 + written);
    return packed;
}

MsgInflated DecompressMsgFrame(const MsgFrame& compressed, MsgZipFn uncompress)
{
    if (compressed.Empty() || !IsCompressedMsgId(compressed.Id()))
        return {MsgInflateResult::NotCompressed, {}};
    const DWORD length = compressed.BodyLength();
    const size_t headerSize = MsgHeaderSize(compressed.Id());
    if (length < kMinCompressedBodyLength || compressed.Size() < headerSize + length)
        return {MsgInflateResult::TooShort, {}};
    const DWORD plainLength = LoadU32(compressed.Body());
    if (plainLength > kMaxMsgBodyLength)
        return {MsgInflateResult::TooLong, {}};
    if (!uncompress)
        return {MsgInflateResult::Damaged, {}};
    MsgFrame plain = MsgFrame::Allocate(headerSize + plainLength);
    if (plain.Empty())
        return {MsgInflateResult::OutOfMemory, {}};
    unsigned long restored = plainLength;
    if (uncompress(plain.Data() + headerSize, &restored, compressed.Body() + 4, length - 4) != 0 ||
        restored != plainLength)
        return {MsgInflateResult::Damaged, {}};
    WriteHeader(plain.Data(), compressed.Id() & ~MSG_COMPRESSED_FLAG, plainLength, compressed.Extra());
    return {MsgInflateResult::Ok, std::move(plain)};
}
