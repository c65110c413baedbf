// The message frame: building, reassembly at message boundaries from pieces of any size, the
// refusal of lying lengths, and compression over zlib's compress/uncompress.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "MsgFrame.h"
#include "MsgReassembler.h"
#include "MsgFrameBytes.h"
#include "WireSamples.h"

namespace {

// Feeds the stream in pieces of the given sizes (the last size repeats) and collects the messages.
struct Fed {
    ReassemblyStatus status;
    std::vector<Bytes> messages;
};
// Copies each finished frame out as bytes, because the callback is handed the frame itself to take
// over. The loop stops at the first status other than NeedMore, so bytes after a refusal are left
// unfed. The pieces list must not be empty, since pieces.size() - 1 would wrap, and its last size
// must not be 0, or the position would stop advancing.
Fed FeedInPieces(const Bytes& stream, std::vector<size_t> pieces)
{
    CMsgReassembler reassembler;
    Fed fed{ReassemblyStatus::NeedMore, {}};
    size_t at = 0, piece = 0;
    while (at < stream.size() && fed.status == ReassemblyStatus::NeedMore) {
        // The outer minimum trims the last piece to what is left. With pieces {9, 1} and a 12-byte
        // stream the sizes are 9, 1, 1, 1; with {99} the whole stream goes in at once.
        const size_t n = std::min(pieces[std::min(piece++, pieces.size() - 1)], stream.size() - at);
        fed.status =
            reassembler.Feed(stream.data() + at, n, [&](MsgFrame&& m) { fed.messages.push_back(FrameBytes(m)); });
        at += n;
    }
    return fed;
}

TEST(MsgFrame, BuildsHeaderWithExtraWordOnlyForReplyIds)
{
    const Bytes body = {1, 2, 3};
    // The extra value 77 must leave no trace in the bytes, because this id has its top bit clear
    // and so gets the 8-byte header.
    EXPECT_EQ(FrameBytes(BuildMsgFrame(0x2E001, 77, body.data(), body.size())), WireMessage(0x2E001, 0, body));
    const MsgFrame reply = BuildMsgFrame(0x80000200u, 0x104, body.data(), body.size());
    EXPECT_EQ(FrameBytes(reply), WireMessage(0x80000200u, 0x104, body));
    EXPECT_EQ(reply.Extra(), 0x104u);
    EXPECT_EQ(reply.Body()[0], 1);
    // One byte over the limit. The null body pointer goes with a non-zero length, so the length
    // has to be refused before anything is copied.
    const MsgFrame refusedFrame = BuildMsgFrame(1, 0, nullptr, kMaxMsgBodyLength + 1);
    EXPECT_TRUE(refusedFrame.Empty());
    // An empty frame (a failed build, a timed-out read) reads as id 0 with no body.
    EXPECT_EQ(refusedFrame.Id(), 0u);
    EXPECT_EQ(refusedFrame.BodyLength(), 0u);
    EXPECT_EQ(refusedFrame.Extra(), 0u);
    EXPECT_EQ(refusedFrame.Body(), nullptr);
}

TEST(MsgReassembler, YieldsEachWholeMessageOnceWhateverThePieces)
{
    const Bytes plain = WireMessage(0x2E001, 0, {9, 8, 7, 6});
    const Bytes longEmpty = WireMessage(0x8002E007u, 5, {});
    const Bytes shortEmpty = WireMessage(0x201, 0, {});
    const Bytes refused = WireMessage(0xFFFFFFFFu, 4, TextBytes("bob"));
    // Every bit of this id is set, including the one that marks compression in 0x40000231. Were it
    // treated as compressed, this empty body would fail as shorter than the 4-byte plain length.
    const Bytes refusedEmpty = WireMessage(0xFFFFFFFFu, 2, {});
    const Bytes all = Concat(Concat(Concat(Concat(plain, longEmpty), shortEmpty), refused), refusedEmpty);
    struct Case {
        const char* what;
        Bytes stream;
        std::vector<size_t> pieces;
        std::vector<Bytes> expected;
    } cases[] = {
        {"one byte per write", plain, {1}, {plain}},
        {"two messages in one write", Concat(plain, plain), {99}, {plain, plain}},
        {"12-byte header with empty body", longEmpty, {100}, {longEmpty}},
        {"8-byte header with empty body", shortEmpty, {1}, {shortEmpty}},
        {"refusal id is never compressed", Concat(refused, refusedEmpty), {3}, {refused, refusedEmpty}},
        {"mixed stream in odd pieces", all, {5, 11, 2, 7}, {plain, longEmpty, shortEmpty, refused, refusedEmpty}},
        {"mixed stream in one write", all, {all.size()}, {plain, longEmpty, shortEmpty, refused, refusedEmpty}},
        {"header cut before the extra word", longEmpty, {9, 1}, {longEmpty}},
    };
    for (const Case& c : cases) {
        const Fed fed = FeedInPieces(c.stream, c.pieces);
        // NeedMore is the good ending here: the stream stops at a message boundary and the
        // reassembler waits for the next header. A refusal would also have ended the feeding early
        // and left messages out.
        EXPECT_EQ(fed.status, ReassemblyStatus::NeedMore) << c.what;
        EXPECT_EQ(fed.messages, c.expected) << c.what;
    }
}

// Walks through the reading side, where the caller asks ReadLimit how much it may read and hands
// over no more than that. The message is 15 bytes: a 12-byte header, as the id has its top bit
// set, and 3 of body. The limits run 8, then 3 after 5 bytes, then 7 once the first 8 are in, then
// 0 when the message is complete.
TEST(MsgReassembler, ReadsNeverPassTheFirstMessageEnd)
{
    CMsgReassembler reassembler;
    const Bytes first = WireMessage(0x80000202u, 1, {'a', 'b', 'c'});
    EXPECT_EQ(reassembler.ReadLimit(), 8u);
    EXPECT_EQ(reassembler.Accept(first.data(), 5), ReassemblyStatus::NeedMore);
    EXPECT_EQ(reassembler.ReadLimit(), 3u);
    // Zero means the size is not known yet, as the length cannot be read until all 8 leading bytes
    // are there.
    EXPECT_EQ(reassembler.FullSize(), 0u);
    EXPECT_EQ(reassembler.Accept(first.data() + 5, 3), ReassemblyStatus::NeedMore);
    EXPECT_EQ(reassembler.FullSize(), first.size());
    EXPECT_EQ(reassembler.ReadLimit(), first.size() - 8);
    EXPECT_EQ(reassembler.Accept(first.data() + 8, first.size() - 8), ReassemblyStatus::Complete);
    // A complete message blocks further reading until TakeMessage hands it over and puts the limit
    // back to 8 for the next header.
    EXPECT_EQ(reassembler.ReadLimit(), 0u);
    EXPECT_EQ(FrameBytes(reassembler.TakeMessage()), first);
    EXPECT_EQ(reassembler.ReadLimit(), 8u);
    EXPECT_EQ(reassembler.Buffered(), 0u);
}

// Each limit is tried on both sides: 16 MiB passes and one byte more fails; a compressed body of 4
// bytes passes and 3 fail. The length 0xFFFFFFFF also guards the arithmetic, since adding a
// 12-byte header in 32 bits would wrap to 11 and look harmless.
TEST(MsgReassembler, RefusesLyingLengthsOnceTheHeaderIsIn)
{
    struct Case {
        const char* what;
        uint32_t id;
        uint32_t declared;
        ReassemblyStatus expected;
    } cases[] = {
        {"body over 16 MiB", 0x2E001, kMaxMsgBodyLength + 1, ReassemblyStatus::BodyTooLong},
        {"body of 4 GiB less one", 0x80000200u, 0xFFFFFFFFu, ReassemblyStatus::BodyTooLong},
        {"compressed body under 4 bytes", 0x40000231u, 3, ReassemblyStatus::CompressedTooShort},
        {"compressed reply body of 0 bytes", 0xC0000200u, 0, ReassemblyStatus::CompressedTooShort},
        {"body of exactly 16 MiB", 0x2E001, kMaxMsgBodyLength, ReassemblyStatus::NeedMore},
        {"compressed body of 4 bytes", 0x40000231u, 4, ReassemblyStatus::NeedMore},
    };
    for (const Case& c : cases) {
        // Only the first 8 bytes arrive: the verdict comes before any body exists.
        const Bytes head = RawMessage(c.id, 0, {}, c.declared);
        // A new reassembler for each case, because a refusal lasts and would carry over into the
        // next one.
        CMsgReassembler reassembler;
        EXPECT_EQ(reassembler.Accept(head.data(), 8), c.expected) << c.what;
        if (c.expected != ReassemblyStatus::NeedMore) {
            EXPECT_EQ(reassembler.ReadLimit(), 0u) << c.what;
            // Feeding no bytes at all still answers the same refusal, so a caller cannot carry on
            // past a bad header by calling again.
            EXPECT_EQ(reassembler.Accept(head.data(), 0), c.expected) << c.what;
        }
    }
    CMsgReassembler reassembler;
    // Two 8-byte messages handed to Accept in one go. Accept works on a single message and reports
    // the surplus 8 bytes as Overrun, whereas Feed splits such a stream into its messages.
    const Bytes two = Concat(WireMessage(1, 0, {}), WireMessage(2, 0, {}));
    EXPECT_EQ(reassembler.Accept(two.data(), two.size()), ReassemblyStatus::Overrun);
}

// The length argument works both ways, as in zlib: the room in dst on entry, the bytes written on
// return. The result is zlib's own code, 0 for success.
int ZlibCompress(BYTE* dst, unsigned long* dstLength, const BYTE* src, unsigned long srcLength)
{
    return compress(dst, dstLength, src, srcLength);
}
int ZlibUncompress(BYTE* dst, unsigned long* dstLength, const BYTE* src, unsigned long srcLength)
{
    return uncompress(dst, dstLength, src, srcLength);
}

// A repeating 11-character pattern, so any longer body shrinks well under zlib. The index i % 11
// never reaches the literal's closing null.
Bytes Repeated(size_t n)
{
    Bytes out(n);
    for (size_t i = 0; i < n; ++i) out[i] = uint8_t("zuriz-bean-"[i % 11]);
    return out;
}

TEST(MsgCompression, RoundTripKeepsIdExtraAndBody)
{
    const Bytes body = Repeated(600);
    // The same message number without and with the top bit, so both header lengths go through the
    // round trip.
    for (uint32_t id : {0x2E015u, 0x8002E015u}) {
        const MsgFrame plain = BuildMsgFrame(id, 3, body.data(), body.size());
        const MsgFrame packed = CompressMsgFrame(plain, ZlibCompress);
        ASSERT_FALSE(packed.Empty());
        EXPECT_EQ(packed.Id(), id | MSG_COMPRESSED_FLAG);
        EXPECT_EQ(packed.Extra(), plain.Extra());
        EXPECT_LT(packed.BodyLength(), body.size());
        // A compressed body starts with the plain length as a 32-bit word, here 600, and the zlib
        // stream follows it. DecompressMsgFrame relies on that word to know what size to expect.
        EXPECT_EQ(LoadU32(packed.Body()), body.size());
        const MsgInflated back = DecompressMsgFrame(packed, ZlibUncompress);
        ASSERT_EQ(back.result, MsgInflateResult::Ok);
        EXPECT_EQ(FrameBytes(back.frame), FrameBytes(plain));
    }
}

TEST(MsgCompression, CompressesOnlyWhatPays)
{
    Bytes noise(300);
    uint32_t seed = 7;
    // A small generator with a fixed seed, so the noise is the same on each run. The unsigned
    // multiplication wraps by design, and the byte comes from bits 16 to 23.
    for (uint8_t& b : noise) b = uint8_t((seed = seed * 1103515245u + 12345u) >> 16);
    const Bytes shortBody = Repeated(kMinCompressibleBodyLength - 1);
    const Bytes enough = Repeated(kMinCompressibleBodyLength);
    // This body would shrink, but it is one byte under the minimum, so the answer is an empty
    // frame. The next line adds that byte and gets a packed frame.
    EXPECT_TRUE(CompressMsgFrame(BuildMsgFrame(5, 0, shortBody.data(), shortBody.size()), ZlibCompress).Empty());
    EXPECT_FALSE(CompressMsgFrame(BuildMsgFrame(5, 0, enough.data(), enough.size()), ZlibCompress).Empty());
    // Long enough, but the packed form of noise does not come out smaller, so it is turned down.
    EXPECT_TRUE(CompressMsgFrame(BuildMsgFrame(5, 0, noise.data(), noise.size()), ZlibCompress).Empty());
    EXPECT_TRUE(CompressMsgFrame(BuildMsgFrame(5, 0, enough.data(), enough.size()), nullptr).Empty());
    // The server's form compresses whatever it is given.
    for (const Bytes& body : {shortBody, noise, Bytes()}) {
        const MsgFrame plain = BuildMsgFrame(0x80000005u, 9, body.data(), body.size());
        // The third argument lifts both conditions, the minimum length and the gain. The result
        // may then be longer than the original, even for an empty body, and must still unpack to
        // the same bytes.
        const MsgFrame packed = CompressMsgFrame(plain, ZlibCompress, true);
        ASSERT_FALSE(packed.Empty());
        const MsgInflated back = DecompressMsgFrame(packed, ZlibUncompress);
        EXPECT_EQ(back.result, MsgInflateResult::Ok);
        EXPECT_EQ(FrameBytes(back.frame), FrameBytes(plain));
    }
}

TEST(MsgCompression, DecompressionRefusesWhatDoesNotHoldItsWord)
{
    const Bytes body = Repeated(400);
    const MsgFrame packed = CompressMsgFrame(BuildMsgFrame(0x2E015, 0, body.data(), body.size()), ZlibCompress);
    ASSERT_FALSE(packed.Empty());
    // Leaves out the leading length word, so that the cases can put a different one before the
    // same intact stream.
    const Bytes stream(packed.Body() + 4, packed.Body() + packed.BodyLength());
    // Puts the given length in front of the intact 400-byte stream. With 401 the stream ends one
    // byte short, with 399 it gives one too many, and both must count as damage.
    const auto withPlainLength = [&](uint32_t plainLength) {
        Bytes b;
        PutU32(b, plainLength);
        return Concat(b, stream);
    };
    struct Case {
        const char* what;
        uint32_t id;
        Bytes body;
        MsgInflateResult expected;
    } cases[] = {
        {"plain length larger than the stream gives", 0x4002E015u, withPlainLength(401), MsgInflateResult::Damaged},
        {"plain length smaller than the stream gives", 0x4002E015u, withPlainLength(399), MsgInflateResult::Damaged},
        {"plain length over 16 MiB", 0x4002E015u, withPlainLength(kMaxMsgBodyLength + 1), MsgInflateResult::TooLong},
        {"body under 4 bytes", 0x4002E015u, {1, 2, 3}, MsgInflateResult::TooShort},
        {"damaged stream", 0x4002E015u, Concat(Words({400}), Bytes(40, 0xEE)), MsgInflateResult::Damaged},
        {"plain message", 0x2E015u, withPlainLength(400), MsgInflateResult::NotCompressed},
        {"refusal id", 0xFFFFFFFFu, withPlainLength(400), MsgInflateResult::NotCompressed},
    };
    for (const Case& c : cases) {
        const MsgFrame frame = BuildMsgFrame(c.id, 0, c.body.data(), c.body.size());
        const MsgInflated out = DecompressMsgFrame(frame, ZlibUncompress);
        EXPECT_EQ(out.result, c.expected) << c.what;
        // A refusal hands back no frame at all, so a partly unpacked body cannot be mistaken for a
        // message.
        EXPECT_TRUE(out.frame.Empty()) << c.what;
    }
    // The frame itself is intact here; having no decompressor is reported with the same result as
    // a broken stream.
    EXPECT_EQ(DecompressMsgFrame(packed, nullptr).result, MsgInflateResult::Damaged);
}

}  // namespace
