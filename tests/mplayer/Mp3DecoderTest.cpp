// Tests of CMp3Decoder that need no outside tools: header and frame-info tables, tags,
// error codes, and the decoding of frames built by Mp3FrameBuilder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "Mp3DecodeLoop.h"
#include "Mp3Decoder.h"
#include "Mp3VectorPath.h"
#include "Mp3FrameBuilder.h"
#include "Mp3PathTest.h"
#include "Mp3TestSupport.h"

namespace {

const uint8_t kVersionBits[4] = {0, 0x18, 0x10, 0x00};  // by version 1, 2, 3

std::vector<uint8_t> Header(int version, int layer, int bitrateIndex, int rateIndex, int mode, bool crc = false)
{
    std::vector<uint8_t> frame(1500, 0);
    frame[0] = 0xFF;
    frame[1] = uint8_t(0xE0 | kVersionBits[version] | (4 - layer) << 1 | (crc ? 0 : 1));
    frame[2] = uint8_t(bitrateIndex << 4 | rateIndex << 2);
    frame[3] = uint8_t(mode << 6);
    return frame;
}

std::unique_ptr<CMp3Decoder> NewDecoder() { return std::make_unique<CMp3Decoder>(); }

void PutBigEndian(uint8_t* p, uint32_t v)
{
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

// A mono or stereo MPEG-1 frame at 44.1 kHz with a few non-zero lines per channel.
BuiltFrame ToneFrame(int mode, int seed)
{
    BuiltFrame f;
    f.mode = mode;
    for (int gr = 0; gr < 2; ++gr)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 120; i += 7) f.granule[gr][ch].lines[i] = ((i + seed + 3 * ch + gr) % 9) - 4;
    return f;
}

// Ten stereo frames of every block type, some mixed, with lines up to the last subband; at a
// global gain of 240 their samples go beyond both ends of the 16 bits.
std::vector<uint8_t> BlockTypesStream(int globalGain = 170)
{
    std::vector<BuiltFrame> frames;
    const int blockTypes[] = {0, 1, 2, 2, 3, 0, 0, 1, 2, 3};
    for (int i = 0; i < 10; ++i) {
        BuiltFrame f = ToneFrame(0, i);
        f.bitrateIndex = 14;
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < 2; ++ch) {
                BuiltChannel& c = f.granule[gr][ch];
                c.blockType = blockTypes[(i + gr) % 10];
                c.windowSwitching = c.blockType != 0;
                c.mixedBlock = c.blockType == 2 && i % 3 == 0;
                c.globalGain = globalGain;
                for (int line = 300; line < 558; line += 29) c.lines[line] = (line % 5) - 2;
            }
        frames.push_back(f);
    }
    return BuildStream(frames);
}

}  // namespace

TEST(Mp3Header, VersionsLayersAndRates)
{
    auto decoder = NewDecoder();
    for (int version = 1; version <= 3; ++version)
        for (int layer = 1; layer <= 3; ++layer)
            for (int rate = 0; rate < 3; ++rate) {
                std::vector<uint8_t> frame = Header(version, layer, 5, rate, 1, true);
                MpegFrameInfo info{};
                ASSERT_EQ(decoder->ParseHeader(frame.data(), &info), 1) << version << layer << rate;
                EXPECT_EQ(info.version, version);
                EXPECT_EQ(info.layer, layer);
                EXPECT_EQ(info.sampleRateIndex, rate);
                EXPECT_EQ(info.crc, 1);
                EXPECT_EQ(info.mode, 1);
                EXPECT_EQ(info.bitrateIndex, 5);
                // Only Layer III frames are accepted as frames.
                EXPECT_EQ(decoder->ParseFrameInfo(frame.data(), int(frame.size()), &info, 0), layer == 3 ? 1 : 0);
            }
}

TEST(Mp3Header, RefusedFields)
{
    auto decoder = NewDecoder();
    MpegFrameInfo info{};
    struct Case {
        int version, layer, bitrate, rate, error;
    } cases[] = {
        {1, 3, 0, 0, kMp3BadHeader},   // free format
        {2, 3, 0, 1, kMp3BadHeader},   // free format
        {1, 3, 15, 0, kMp3BadHeader},  // bad bitrate index
        {3, 3, 4, 3, kMp3BadHeader},   // reserved sample rate
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> frame = Header(c.version, c.layer, c.bitrate, c.rate, 0);
        EXPECT_EQ(decoder->ParseHeader(frame.data(), &info), 0);
        EXPECT_EQ(decoder->ErrorCode(), c.error);
        EXPECT_EQ(decoder->ParseFrameInfo(frame.data(), int(frame.size()), &info, 1), 0);
        EXPECT_EQ(decoder->Init(frame.data(), int(frame.size())), 0);
    }
    std::vector<uint8_t> frame = Header(1, 3, 9, 0, 0);
    frame[1] &= 0xF9;  // layer code 0
    EXPECT_EQ(decoder->ParseHeader(frame.data(), &info), 0);
    EXPECT_EQ(decoder->ErrorCode(), kMp3BadHeader);
    for (auto [b0, b1] : {std::pair<uint8_t, uint8_t>{0xFE, 0xFB}, {0xFF, 0xDB}, {0x00, 0x00}}) {
        frame = Header(1, 3, 9, 0, 0);
        frame[0] = b0, frame[1] = b1;
        EXPECT_EQ(decoder->ParseHeader(frame.data(), &info), 0);
        EXPECT_EQ(decoder->ErrorCode(), kMp3NoSync);
    }
}

TEST(Mp3FrameInfo, LengthsRatesAndPcmSizes)
{
    auto decoder = NewDecoder();
    for (int version = 1; version <= 3; ++version)
        for (int rate = 0; rate < 3; ++rate)
            for (int index = 1; index <= 14; ++index)
                for (int mode : {0, 3}) {
                    std::vector<uint8_t> frame = Header(version, 3, index, rate, mode);
                    MpegFrameInfo info{};
                    ASSERT_EQ(decoder->ParseFrameInfo(frame.data(), 156, &info, 1), 1);
                    int kbps = kLayer3Kbps[version == 1 ? 0 : 1][index];
                    int hz = kSampleRates[version - 1][rate];
                    int length = kbps * 144000 / hz / (version == 1 ? 1 : 2);
                    int channels = mode == 3 ? 1 : 2;
                    EXPECT_EQ(info.bitrate, kbps * 1000);
                    EXPECT_EQ(info.sampleRate, hz);
                    EXPECT_EQ(info.frameLength, length);
                    EXPECT_EQ(info.paddedFrameLength, length + 1);
                    EXPECT_EQ(info.channels, channels);
                    EXPECT_EQ(info.bits, 16);
                    EXPECT_EQ(info.pcmBytes, (version == 1 ? 1152 : 576) * channels * 2);
                    EXPECT_EQ(info.tagFrames, 0);
                    EXPECT_EQ(decoder->StoredSampleRate(), hz);
                }
}

TEST(Mp3FrameInfo, TooFewBytes)
{
    auto decoder = NewDecoder();
    std::vector<uint8_t> frame = Header(1, 3, 9, 0, 0);
    MpegFrameInfo info{};
    EXPECT_EQ(decoder->ParseFrameInfo(frame.data(), 155, &info, 1), 0);
    EXPECT_EQ(decoder->ErrorCode(), kMp3TooFewBytes);

    ASSERT_EQ(decoder->Init(frame.data(), int(frame.size())), 1);
    std::vector<uint8_t> pcm(4608);
    MpegDecodeRequest request{};
    request.frame = frame.data();
    request.bytes = 416;  // the frame takes 417
    request.pcm = pcm.data();
    request.pcmCapacity = int(pcm.size());
    EXPECT_EQ(decoder->DecodeFrame(&request), 0);
    EXPECT_EQ(decoder->ErrorCode(), kMp3TooFewBytes);
    request.bytes = 417;
    request.pcmCapacity = 4607;  // one byte short of the frame's PCM
    EXPECT_EQ(decoder->DecodeFrame(&request), 0);
    EXPECT_EQ(decoder->ErrorCode(), kMp3TooFewBytes);
    request.pcmCapacity = 4608;
    EXPECT_EQ(decoder->DecodeFrame(&request), 1);
    EXPECT_EQ(request.bytes, 417);
    EXPECT_EQ(request.bitrate, 128000);
}

TEST(Mp3FrameInfo, XingAndVbriTags)
{
    auto decoder = NewDecoder();
    struct Case {
        int version, mode;
        bool crc;
        int offset;
    } cases[] = {{1, 3, false, 4 + 17}, {1, 0, false, 4 + 32}, {1, 0, true, 6 + 32},
                 {2, 3, false, 4 + 9},  {2, 1, false, 4 + 17}, {3, 0, true, 6 + 17}};
    for (const Case& c : cases) {
        std::vector<uint8_t> frame = Header(c.version, 3, 9, 0, c.mode, c.crc);
        uint8_t* tag = frame.data() + c.offset;
        std::memcpy(tag, "Xing", 4);
        PutBigEndian(tag + 4, 3);
        PutBigEndian(tag + 8, 1234);
        PutBigEndian(tag + 12, 567890);
        MpegFrameInfo info{};
        ASSERT_EQ(decoder->ParseFrameInfo(frame.data(), 156, &info, 0), 1);
        EXPECT_EQ(info.tagFrames, 1234);
        EXPECT_EQ(info.tagBytes, 567890);
        EXPECT_EQ(info.bitrate, 0);
        BuiltFrame built;
        built.version = c.version;
        EXPECT_EQ(info.frameLength, BuiltFrameBytes(built));

        PutBigEndian(tag + 4, 0);  // neither frame nor byte count
        EXPECT_EQ(decoder->ParseFrameInfo(frame.data(), 156, &info, 0), 0);
        EXPECT_EQ(decoder->ErrorCode(), kMp3BadHeader);

        std::memset(tag, 0, 20);
        std::memcpy(tag, "VBRI", 4);
        PutBigEndian(tag + 10, 99999);
        PutBigEndian(tag + 14, 321);
        ASSERT_EQ(decoder->ParseFrameInfo(frame.data(), 156, &info, 0), 1);
        EXPECT_EQ(info.tagFrames, 321);
        EXPECT_EQ(info.tagBytes, 99999);
        EXPECT_EQ(info.bitrate, 0);
    }
}

TEST(Mp3Decode, CrcFramesDecodeAsWithout)
{
    std::vector<BuiltFrame> plain = {ToneFrame(0, 1), ToneFrame(0, 2), ToneFrame(0, 3)};
    std::vector<BuiltFrame> protectedFrames = plain;
    for (BuiltFrame& f : protectedFrames) f.crc = true;
    std::vector<DecodedFrame> a = DecodeStream(BuildStream(plain));
    std::vector<DecodedFrame> b = DecodeStream(BuildStream(protectedFrames));
    ASSERT_EQ(a.size(), 3u);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(Samples16(a), Samples16(b));
    std::vector<int16_t> samples = Samples16(a);
    EXPECT_TRUE(std::any_of(samples.begin(), samples.end(), [](int16_t s) { return s != 0; }));
}

// With side zero, mid/side gives L = R = M / sqrt(2); with mid zero, L = S / sqrt(2)
// and R = -S / sqrt(2): a left/right frame with the gain 2 lower says the same.
TEST(Mp3Decode, MidSideEqualsLeftRight)
{
    for (int version : {1, 2}) {
        BuiltFrame ms, lr;
        ms.version = lr.version = version;
        ms.bitrateIndex = lr.bitrateIndex = version == 1 ? 9 : 12;
        ms.mode = 1;
        ms.modeExtension = 2;
        lr.mode = 0;
        for (int gr = 0; gr < 2; ++gr)
            for (int i = 0; i < 200; i += 3) {
                int value = (i % 11) - 5;
                BuiltChannel* m = ms.granule[gr];
                BuiltChannel* l = lr.granule[gr];
                if (i % 2) {
                    m[0].lines[i] = value;
                    l[0].lines[i] = value, l[1].lines[i] = value;
                } else {
                    m[1].lines[i] = value;
                    l[0].lines[i] = value, l[1].lines[i] = -value;
                }
            }
        for (int gr = 0; gr < 2; ++gr)
            for (int ch = 0; ch < 2; ++ch) lr.granule[gr][ch].globalGain = ms.granule[gr][ch].globalGain - 2;
        std::vector<int16_t> a = Samples16(DecodeStream(BuildStream({ms, ms})));
        std::vector<int16_t> b = Samples16(DecodeStream(BuildStream({lr, lr})));
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b) << "MPEG-" << version;
    }
}

TEST(Mp3Decode, FirstFrameReferringBackGivesNoPcm)
{
    BuiltFrame first = ToneFrame(0, 5);
    first.mainDataBegin = 40;
    BuiltFrame second = ToneFrame(0, 6);
    second.mainDataBegin = 100;  // its main data starts in the first frame
    BuiltFrame third = ToneFrame(0, 7);
    std::vector<DecodedFrame> frames = DecodeStream(BuildStream({first, second, third}));
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].ok, 1);
    EXPECT_EQ(frames[0].pcmBytes, 0);
    EXPECT_EQ(frames[1].pcmBytes, 4608);
    EXPECT_EQ(frames[2].pcmBytes, 4608);

    // The same two frames after a silent first frame decode to the same samples.
    BuiltFrame silent;
    second.mainDataBegin = 0;
    std::vector<DecodedFrame> reference = DecodeStream(BuildStream({silent, second, third}));
    ASSERT_EQ(reference.size(), 3u);
    EXPECT_EQ(frames[1].pcm, reference[1].pcm);
    EXPECT_EQ(frames[2].pcm, reference[2].pcm);
}

TEST(Mp3Decode, Mpeg25At8kHzGives576SamplesPerChannel)
{
    for (int mode : {3, 0}) {
        BuiltFrame f;
        f.version = 3;
        f.sampleRateIndex = 2;
        f.bitrateIndex = 4;  // 32 kbit/s
        f.mode = mode;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < 60; i += 5) f.granule[0][ch].lines[i] = (i % 7) - 3;
        std::vector<DecodedFrame> frames = DecodeStream(BuildStream({f, f, f}));
        int channels = mode == 3 ? 1 : 2;
        ASSERT_EQ(frames.size(), 3u);
        for (const DecodedFrame& d : frames) EXPECT_EQ(d.pcmBytes, 576 * channels * 2);
    }
}

TEST(Mp3Decode, OutputVariants)
{
    std::vector<uint8_t> stream = BuildStream({ToneFrame(0, 1), ToneFrame(0, 2)});
    std::vector<int16_t> stereo = Samples16(DecodeStream(stream));
    ASSERT_EQ(stereo.size(), 2u * 2304);
    // Left only, right only: the matching samples of the stereo output.
    for (int convert : {2, 3}) {
        std::vector<int16_t> mono = Samples16(DecodeStream(stream, {0, convert}));
        ASSERT_EQ(mono.size(), 2u * 1152);
        for (size_t i = 0; i < mono.size(); ++i) ASSERT_EQ(mono[i], stereo[2 * i + (convert == 3)]) << i;
    }
    // 8-bit: the high byte of the 16-bit sample with its top bit inverted.
    std::vector<DecodedFrame> eight = DecodeStream(stream, {0, 8});
    ASSERT_EQ(eight.size(), 2u);
    ASSERT_EQ(eight[0].pcmBytes, 2304);
    for (size_t i = 0; i < 2304; ++i) ASSERT_EQ(eight[0].pcm[i], uint8_t((stereo[i] >> 8) ^ 0x80)) << i;
    // The mono mix adds both channels' spectra: about the sum of both channels, clipped.
    std::vector<int16_t> mix = Samples16(DecodeStream(stream, {0, 1}));
    ASSERT_EQ(mix.size(), 2u * 1152);
    for (size_t i = 0; i < mix.size(); ++i)
        ASSERT_NEAR(mix[i], std::clamp(stereo[2 * i] + stereo[2 * i + 1], -32768, 32767), 1.0) << i;
    // Half and quarter rate give half and a quarter of the samples.
    for (int reduction : {1, 2}) {
        std::vector<DecodedFrame> reduced = DecodeStream(stream, {reduction, 0});
        ASSERT_EQ(reduced.size(), 2u);
        EXPECT_EQ(reduced[0].pcmBytes, 4608 >> reduction);
    }
}

using Mp3DecodeOnPath = Mp3OnPath<>;
INSTANTIATE_TEST_SUITE_P(EveryPath, Mp3DecodeOnPath, testing::ValuesIn(kEveryVectorPath), PathTestName);

// Set up again in mid-stream for a lower frequency limit, the decoder silences the subbands
// above it at once, though their overlap holds the last granule's tails: from there on it
// gives what a decoder set up for that limit from the start gives. 12 kHz keeps 17 subbands
// at 44.1 kHz: a limit inside a group of each vector path, with lines above it.
TEST_P(Mp3DecodeOnPath, LoweredFrequencyLimitDropsWhatTheSubbandsAboveCarry)
{
    std::vector<uint8_t> stream = BlockTypesStream();
    auto decode = [&stream](int firstLimit) {
        std::vector<std::vector<uint8_t>> pcm;
        auto decoder = NewDecoder();
        decoder->Configure(0, 0, firstLimit);
        DecodeFrames(*decoder, stream, [&](const MpegDecodeRequest& request) {
            pcm.emplace_back(request.pcm, request.pcm + request.pcmBytes);
            // Both set up again here, as that starts the synthesis afresh.
            if (pcm.size() == 4) {
                decoder->Configure(0, 0, 12000);
                decoder->Init(request.frame, request.bytes);
            }
        });
        return pcm;
    };
    std::vector<std::vector<uint8_t>> lowered = decode(24000), limited = decode(12000);
    ASSERT_EQ(lowered.size(), 10u);
    ASSERT_EQ(limited.size(), 10u);
    EXPECT_NE(lowered[3], limited[3]);
    for (size_t i = 4; i < 10; ++i) EXPECT_EQ(lowered[i], limited[i]) << "frame " << i;
}

// A frequency limit too high for the rate keeps every subband, however high: as the default.
TEST(Mp3Decode, AnyFrequencyLimitAboveTheBandKeepsEverySubband)
{
    const std::vector<uint8_t> stream = BlockTypesStream();
    const std::vector<DecodedFrame> whole = DecodeStream(stream);
    ASSERT_EQ(whole.size(), 10u);
    for (int limit : {48000, 33554432, INT_MAX})
        EXPECT_EQ(Samples16(DecodeStream(stream, {0, 0, limit})), Samples16(whole)) << limit;
}

// The filter banks' vector paths compute in the same order as the scalar path, so where the
// scalar path also rounds each operation to float (both x86 builds, whose floating point is
// SSE's) their output is the same byte for byte in every output variant, with long, short and
// mixed blocks, and where loud frames clip to both ends of the 16 bits (or the 8).
#if FLT_EVAL_METHOD == 0
using Mp3VectorPathOutput = Mp3OnPath<>;
INSTANTIATE_TEST_SUITE_P(EveryVectorPath, Mp3VectorPathOutput, testing::ValuesIn(kVectorPathsBeyondScalar),
                         PathTestName);

namespace {

// The lowest and the highest sample of the output, 16-bit or 8-bit.
std::pair<int, int> SampleRange(const std::vector<DecodedFrame>& frames, bool eightBit)
{
    std::vector<int> samples;
    if (eightBit) {
        for (const DecodedFrame& frame : frames) samples.insert(samples.end(), frame.pcm.begin(), frame.pcm.end());
    } else {
        for (int16_t sample : Samples16(frames)) samples.push_back(sample);
    }
    if (samples.empty())
        return {0, 0};
    return {*std::min_element(samples.begin(), samples.end()), *std::max_element(samples.begin(), samples.end())};
}

}  // namespace

TEST_P(Mp3VectorPathOutput, EqualsTheScalarOutput)
{
    const struct {
        const char* name;
        int globalGain;
        bool clipped;
    } streams[] = {{"block types", 170, false}, {"loud block types", 240, true}};
    for (const auto& s : streams) {
        const std::vector<uint8_t> stream = BlockTypesStream(s.globalGain);
        for (int reduction = 0; reduction < 3; ++reduction)
            for (int convert : {0, 1, 8, 9}) {
                SCOPED_TRACE(testing::Message() << s.name << ", reduction " << reduction << ", convert " << convert);
                ASSERT_TRUE(Mp3ForceVectorPath(Mp3VectorPath::Scalar));
                std::vector<DecodedFrame> scalar = DecodeStream(stream, {reduction, convert});
                ASSERT_TRUE(Mp3ForceVectorPath(GetParam()));
                std::vector<DecodedFrame> vector = DecodeStream(stream, {reduction, convert});
                ASSERT_EQ(scalar.size(), 10u);
                ASSERT_EQ(vector.size(), scalar.size());
                for (size_t i = 0; i < scalar.size(); ++i) EXPECT_EQ(vector[i].pcm, scalar[i].pcm) << "frame " << i;
                if (s.clipped) {
                    const std::pair<int, int> bounds = convert & 8 ? std::pair(0, 0xFF) : std::pair(-32768, 32767);
                    EXPECT_EQ(SampleRange(scalar, convert & 8), bounds);
                    EXPECT_EQ(SampleRange(vector, convert & 8), bounds);
                }
            }
    }
}
#endif
