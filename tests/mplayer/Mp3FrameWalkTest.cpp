// Tests of the audio start in whole files and of the frame walk: each wrapping and stream
// kind gives exactly the decoder's PCM for its frames; broken, cut and foreign files.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "Mp3FrameWalk.h"
#include "Mp3TestFiles.h"

namespace {

// Plays whole files through the audio start search and the frame walk and compares the PCM byte
// for byte with the output of the shared decoding helpers. WalkFile makes the round trip for all
// tests but the rewind one: it finds the span, opens the walk on it and collects frames until Next
// gives no more. When either of the first two steps refuses the file, opened stays false, so the
// tests look at it before the frames.
struct Walked {
    bool opened = false;
    Mp3AudioSpan span;
    std::vector<uint8_t> pcm;
    int frames = 0;
};

// One pass over the file, as the playback stream makes it.
Walked WalkFile(const std::vector<uint8_t>& file)
{
    Walked walked;
    auto decoder = std::make_unique<CMp3Decoder>();
    Mp3FrameWalk walk;
    // The search and the walk share one decoder, so the walk must also cope with whatever state
    // the search leaves in it.
    if (!FindAudioSpan(*decoder, file.data(), file.size(), &walked.span) ||
        !walk.Open(decoder.get(), file.data() + walked.span.start, walked.span.length))
        return walked;
    walked.opened = true;
    std::vector<uint8_t> frame(size_t(walk.PcmBytes()));
    // Every byte is written each time: nothing of the frame before may stay.
    while (std::memset(frame.data(), 0xAA, frame.size()), walk.Next(frame.data())) {
        walked.pcm.insert(walked.pcm.end(), frame.begin(), frame.end());
        ++walked.frames;
    }
    return walked;
}

}  // namespace

TEST(Mp3AudioStart, EachWrappingPlaysItsFramesOnly)
{
    TestStream tone = ToneStream(6);
    std::vector<uint8_t> expected = DecodedPcm(tone.bytes);
    const struct {
        Wrapping wrapping;
        const char* name;
    } cases[] = {
        {Wrapping::kPlain, "plain"},
        {Wrapping::kId3v2, "ID3v2 holding a frame header"},
        {Wrapping::kId3v1, "ID3v1 of frame syncs"},
        {Wrapping::kRiffFact, "RIFF with fact"},
        {Wrapping::kRiffData, "RIFF with data"},
        {Wrapping::kRmp3, "RMP3"},
    };
    for (const auto& c : cases) {
        WrappedFile file = Wrap(c.wrapping, tone.bytes);
        Walked walked = WalkFile(file.bytes);
        ASSERT_TRUE(walked.opened) << c.name;
        EXPECT_EQ(walked.span.start, file.audioStart) << c.name;
        EXPECT_EQ(walked.span.length, file.audioLength) << c.name;
        EXPECT_EQ(walked.frames, 6) << c.name;
        EXPECT_TRUE(walked.pcm == expected) << c.name;
    }
    // The loop compares the search only with what Wrap reports; these fixed offsets check Wrap's
    // own layout as well.
    EXPECT_EQ(Wrap(Wrapping::kRiffFact, tone.bytes).audioStart, 70u);
    EXPECT_EQ(Wrap(Wrapping::kRiffData, tone.bytes).audioStart, 58u);
    EXPECT_EQ(Wrap(Wrapping::kRmp3, tone.bytes).audioStart, 20u);
}

TEST(Mp3FrameWalk, StreamKindsGiveTheDecodersPcm)
{
    const struct {
        TestStream stream;
        const char* name;
    } cases[] = {
        {Mpeg25Stream(5), "MPEG 2.5 at 8 kHz mono"},
        {LowRateStream(5), "32 kbit/s, frames shorter than the decoder's look-ahead"},
        {XingVbrStream(), "VBR opening with a Xing frame"},
        {CutInStream(4), "cut in the middle: the first frame gives no PCM"},
    };
    for (const auto& c : cases) {
        Walked walked = WalkFile(c.stream.bytes);
        ASSERT_TRUE(walked.opened) << c.name;
        EXPECT_EQ(size_t(walked.frames), c.stream.frames.size()) << c.name;
        EXPECT_TRUE(walked.pcm == DecodedPcm(c.stream.bytes)) << c.name;
    }
    TestStream vbr = XingVbrStream();
    // The list holds frame sizes in bytes. Without a last frame larger than the first, the VBR
    // case above would pass without showing that the walk follows changing sizes.
    ASSERT_GT(vbr.frames.back(), vbr.frames.front());
    // One mono MPEG 2.5 frame is 576 samples of 2 bytes, 1152 bytes in all.
    EXPECT_EQ(Mpeg25Stream(1).frames.size() * 576 * 2, WalkFile(Mpeg25Stream(1).bytes).pcm.size());
}

TEST(Mp3FrameWalk, ALostFrameIsOneFrameOfSilence)
{
    TestStream tone = ToneStream(7);
    for (size_t lost : {size_t(1), size_t(3), size_t(5)}) {
        Walked walked = WalkFile(WithBrokenFrame(tone, lost));
        ASSERT_TRUE(walked.opened) << lost;
        // The broken frame still counts, so the frames after it keep their place in time.
        EXPECT_EQ(walked.frames, 7) << lost;
        EXPECT_TRUE(walked.pcm == PcmWithLostFrame(tone, lost)) << lost;
    }
}

TEST(Mp3FrameWalk, EndsOfData)
{
    TestStream tone = ToneStream(4);
    std::vector<uint8_t> threeFrames(tone.bytes.begin(), tone.bytes.end() - long(tone.frames[3]));
    const struct {
        std::vector<uint8_t> file;
        int frames;
        const char* name;
    } cases[] = {
        {std::vector<uint8_t>(tone.bytes.begin(), tone.bytes.end() - 10), 3, "a cut last frame is not played"},
        {[&] {
             auto f = threeFrames;
             // Unlike a broken frame between good ones, these zeros must end the walk and not add
             // silence.
             f.resize(f.size() + 300, 0);
             return f;
         }(),
         3, "zeros after the last frame are no frame"},
        {[&] {
             auto f = tone.bytes;
             f.insert(f.end(), {0xFF, 0xFB});
             return f;
         }(),
         4, "half a header at the end"},
    };
    for (const auto& c : cases) {
        Walked walked = WalkFile(c.file);
        ASSERT_TRUE(walked.opened) << c.name;
        EXPECT_EQ(walked.frames, c.frames) << c.name;
        std::vector<uint8_t> all = DecodedPcm(tone.bytes);
        // Each of the 4 frames gives a quarter of the PCM, so 3 played frames must equal the first
        // three quarters of the full decode.
        all.resize(all.size() / 4 * size_t(c.frames));
        EXPECT_TRUE(walked.pcm == all) << c.name;
    }
}

TEST(Mp3FrameWalk, RewindPlaysAgainWithTheDecoderCarryingOn)
{
    TestStream tone = ToneStream(3);
    auto decoder = std::make_unique<CMp3Decoder>();
    Mp3FrameWalk walk;
    ASSERT_TRUE(walk.Open(decoder.get(), tone.bytes.data(), tone.bytes.size()));
    int frames = 0;
    for (int pass = 0; pass < 2; ++pass) {
        while (walk.Next(nullptr)) ++frames;
        // The walk has to stop exactly at the end of the data, with no bytes left over, in both
        // passes.
        EXPECT_EQ(walk.Offset(), tone.bytes.size());
        walk.Rewind();
    }
    // Two passes of 3 frames. Only the count is checked, as the decoder is not reset between them.
    EXPECT_EQ(frames, 6);
}

TEST(Mp3AudioStart, FilesThatDoNotOpen)
{
    TestStream tone = ToneStream(2);
    std::vector<uint8_t> riffHeader(tone.bytes.begin(), tone.bytes.begin() + 12);
    // The explicit length is needed because of the zero bytes in the size field, where string
    // functions would stop.
    std::memcpy(riffHeader.data(), "RIFF\0\0\0\0WAVE", 12);
    std::vector<uint8_t> cutFact = Wrap(Wrapping::kRiffFact, tone.bytes).bytes;
    cutFact.resize(54);
    std::vector<uint8_t> shortFrame(tone.bytes.begin(), tone.bytes.begin() + 100);
    const struct {
        std::vector<uint8_t> file;
        const char* name;
    } cases[] = {
        {{}, "empty"},
        {{'R', 'I', 'F'}, "three bytes"},
        {riffHeader, "a RIFF header alone"},
        {cutFact, "RIFF cut after its fact chunk id"},
        {PcmWave(2000), "PCM WAVE"},
        {RandomText(5000, 7), "text"},
        {shortFrame, "less than a frame's look-ahead"},
    };
    // A refusal by the search and one by the walk's Open count alike here.
    for (const auto& c : cases) EXPECT_FALSE(WalkFile(c.file).opened) << c.name;
}
