// libFuzzer target of message reassembly: a byte stream cut into chunks whose sizes come
// from the input must give the same messages and the same verdict as the stream fed at
// once, each message as long as its header says; compressed ones are inflated over zlib.
#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "MsgReassembler.h"
#include "WireFuzzSupport.h"

namespace {

int ZlibUncompress(BYTE* dst, unsigned long* dstLength, const BYTE* src, unsigned long srcLength)
{
    return uncompress(dst, dstLength, src, srcLength);
}

struct Outcome {
    ReassemblyStatus status = ReassemblyStatus::NeedMore;
    std::vector<std::vector<uint8_t>> messages;
};

void CheckMessage(const MsgFrame& m)
{
    FUZZ_CHECK(m.Size() == MsgHeaderSize(m.Id()) + m.BodyLength());
    FUZZ_CHECK(m.BodyLength() <= kMaxMsgBodyLength);
    if (!IsCompressedMsgId(m.Id()))
        return;
    FUZZ_CHECK(m.BodyLength() >= kMinCompressedBodyLength);
    const MsgInflated plain = DecompressMsgFrame(m, ZlibUncompress);
    if (plain.result != MsgInflateResult::Ok) {
        FUZZ_CHECK(plain.frame.Empty());
        return;
    }
    FUZZ_CHECK(plain.frame.Id() == (m.Id() & ~MSG_COMPRESSED_FLAG) && plain.frame.Extra() == m.Extra());
    FUZZ_CHECK(plain.frame.BodyLength() == LoadU32(m.Body()));
    FUZZ_CHECK(plain.frame.Size() == MsgHeaderSize(plain.frame.Id()) + plain.frame.BodyLength());
}

Outcome FeedChunks(const uint8_t* stream, size_t size, const uint8_t* sizes, size_t sizeCount)
{
    CMsgReassembler reassembler;
    Outcome out;
    const auto collect = [&](MsgFrame&& m) {
        CheckMessage(m);
        out.messages.emplace_back(m.Data(), m.Data() + m.Size());
    };
    size_t at = 0;
    for (size_t i = 0; at < size && out.status == ReassemblyStatus::NeedMore; ++i) {
        size_t n = sizeCount ? ChunkSize(sizes[i % sizeCount]) : size;
        if (n > size - at)
            n = size - at;
        out.status = reassembler.Feed(stream + at, n, collect);
        at += n;
    }
    FUZZ_CHECK(out.status == ReassemblyStatus::NeedMore || reassembler.ReadLimit() == 0);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t sizeCount = ChunkSizeByteCount(data[0]);
    if (size < 1 + sizeCount)
        return 0;
    const uint8_t* sizes = data + 1;
    // A copy of its own size, so that a read past the stream's end is seen.
    const std::vector<uint8_t> stream(data + 1 + sizeCount, data + size);
    const Outcome chunked = FeedChunks(stream.data(), stream.size(), sizes, sizeCount);
    const Outcome whole = FeedChunks(stream.data(), stream.size(), nullptr, 0);
    FUZZ_CHECK(chunked.status == whole.status);
    FUZZ_CHECK(chunked.messages == whole.messages);
    return 0;
}
