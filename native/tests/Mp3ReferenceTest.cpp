// Native tests of CMp3Decoder against libmpg123: lame-encoded sox signals over the
// table of rates, modes and options, and frames built by the test for what the
// encoder does not produce (intensity stereo, mixed blocks, the band limits).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <tuple>

#include "Mp3Decoder.h"
#include "Mp3VectorPath.h"
#include "Mp3FrameBuilder.h"
#include "Mp3PathTest.h"
#include "Mp3Reference.h"
#include "Mp3ReferenceCheck.h"
#include "Mp3TestSupport.h"

namespace {

struct EncodedCase {
    const char* name;
    int rate;
    int channels;
    const char* signal;  // sox synth arguments for 3 seconds
    const char* lame;
    double lowpassKHz;  // below the decoder's band limit at this rate
    int version;
    bool expectShortBlocks;
};

// Transients (bursts of noise after silence) make the encoder switch to short blocks.
#define BURSTS "whitenoise tremolo 4 100"

const EncodedCase kEncodedCases[] = {
    {"Mpeg1_44k_StereoCbr", 44100, 2, "sine 100-6000 sine 440", "--cbr -b 128 -m s", 16, 1, false},
    {"Mpeg1_48k_JointVbr", 48000, 2, "pinknoise", "-V 2 -m j", 16, 1, false},
    {"Mpeg1_32k_Mono", 32000, 1, "sine 300-5000", "--cbr -b 64", 14, 1, false},
    {"Mpeg1_44k_ForcedMidSide", 44100, 2, "sine 440 sine 445", "--cbr -b 160 -m f", 16, 1, false},
    {"Mpeg1_44k_CrcDual", 44100, 2, "sine 1000 pinknoise", "--cbr -b 192 -p -m d", 16, 1, false},
    {"Mpeg1_44k_ShortBlocks", 44100, 2, BURSTS, "--cbr -b 192 -m j", 16, 1, true},
    {"Mpeg1_48k_MonoVbrCrc", 48000, 1, "sine 50-12000", "-V 4 -p", 16, 1, false},
    {"Mpeg2_22k_Joint", 22050, 2, "sine 100-5000 sine 660", "--cbr -b 64 -m j", 8, 2, false},
    {"Mpeg2_24k_MonoVbr", 24000, 1, "pinknoise", "-V 4", 9.5, 2, false},
    {"Mpeg2_16k_ForcedMidSideCrc", 16000, 2, "sine 200-4000 sine 300", "--cbr -b 48 -m f -p", 6, 2, false},
    {"Mpeg2_22k_ShortBlocks", 22050, 2, BURSTS, "--cbr -b 96 -m s", 8, 2, true},
    {"Mpeg25_11k_Mono", 11025, 1, "sine 100-3000", "--cbr -b 24", 4, 3, false},
    {"Mpeg25_12k_JointVbr", 12000, 2, "pinknoise", "-V 5 -m j", 4.5, 3, false},
    {"Mpeg25_8k_Mono", 8000, 1, "sine 100-2500", "--cbr -b 16", 3, 3, false},
    {"Mpeg25_8k_ForcedMidSideShort", 8000, 2, BURSTS, "--cbr -b 32 -m f", 3, 3, true},
};

// A case's stream as lame encodes it and libmpg123's decode of it.
struct Encoded {
    std::vector<uint8_t> stream;
    std::vector<float> reference;
};

void Encode(const EncodedCase& c, Encoded& encoded)
{
    std::string folder = MakeTempFolder();
    ASSERT_FALSE(folder.empty());
    char command[1024];
    std::snprintf(command, sizeof(command),
                  "sox -q -R -n -r %d -c %d -b 16 %s/in.wav synth 3 %s gain -8 lowpass %d fade 0.05 3 0.05 && "
                  "lame --quiet -t --resample %g --lowpass %g %s %s/in.wav %s/out.mp3",
                  c.rate, c.channels, folder.c_str(), c.signal, int(c.lowpassKHz * 900), c.rate / 1000.0, c.lowpassKHz,
                  c.lame, folder.c_str(), folder.c_str());
    const bool ran = RunCommand(command);
    encoded.stream = ReadFileBytes(folder + "/out.mp3");
    RunCommand("rm -rf '" + folder + "'");
    ASSERT_TRUE(ran) << command;
    ASSERT_GT(encoded.stream.size(), 1000u);
    encoded.reference = ReferenceDecode(encoded.stream, c.rate, c.channels);
}

// Encoded once for all the paths.
const Encoded& EncodedOnce(const EncodedCase& c)
{
    static std::map<std::string, Encoded> made;
    auto [at, isNew] = made.try_emplace(c.name);
    if (isNew)
        Encode(c, at->second);
    return at->second;
}

class EncodedStream : public Mp3OnPath<std::tuple<EncodedCase, Mp3VectorPath>> {};

TEST_P(EncodedStream, MatchesLibmpg123)
{
    const EncodedCase& c = std::get<EncodedCase>(GetParam());
    const Encoded& encoded = EncodedOnce(c);
    ASSERT_GT(encoded.stream.size(), 1000u);
    ListedStream expected{c.name, c.rate, c.channels, 0, c.version};
    ExpectFullAccuracy(encoded.stream, encoded.reference, expected,
                       c.expectShortBlocks ? BlockCheck::ShortBlocks : BlockCheck::None);
}

INSTANTIATE_TEST_SUITE_P(Table, EncodedStream,
                         testing::Combine(testing::ValuesIn(kEncodedCases), testing::ValuesIn(kEveryVectorPath)),
                         [](const testing::TestParamInfo<std::tuple<EncodedCase, Mp3VectorPath>>& info) {
                             return std::string(std::get<EncodedCase>(info.param).name) + "_" +
                                    Mp3VectorPathName(std::get<Mp3VectorPath>(info.param));
                         });

// Clicks and noise bursts that make lame switch between long, start, short and stop windows,
// as lame wrote them and with the mixed-block flag on their start and stop blocks, from the
// table of tests/mplayer/window-switching-streams (which the Windows build's decoder tests
// read too, with libmpg123's decodes made by the mpg123 program), written once for the paths.
class Mp3WindowSwitching : public Mp3OnPath<> {
protected:
    static void SetUpTestSuite()
    {
        folder = MakeTempFolder();
        written = !folder.empty() &&
                  RunCommand(std::string("'") + ZURIZ_MPLAYER_TESTS "/window-switching-streams' '" + folder + "'");
    }
    static void TearDownTestSuite()
    {
        if (!folder.empty())
            RunCommand("rm -rf '" + folder + "'");
    }
    static inline std::string folder;
    static inline bool written = false;
};

TEST_P(Mp3WindowSwitching, StreamsMatchLibmpg123)
{
    ASSERT_TRUE(written) << "tests/mplayer/window-switching-streams did not write its streams into " << folder;
    std::vector<uint8_t> list = ReadFileBytes(folder + "/streams.txt");
    std::vector<ListedStream> streams = ReadStreamList(std::string(list.begin(), list.end()));
    EXPECT_EQ(streams.size(), 16u);
    for (const ListedStream& s : streams) {
        std::vector<uint8_t> stream = ReadFileBytes(folder + "/" + s.name + ".mp3");
        EXPECT_GT(stream.size(), 1000u) << s.name;
        ExpectFullAccuracy(stream, ReferenceDecode(stream, s.rate, s.channels), s, BlockCheck::EveryBlockType);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryPath, Mp3WindowSwitching, testing::ValuesIn(kEveryVectorPath), PathTestName);

double Rms(const std::vector<int16_t>& samples)
{
    double sum = 0;
    for (int16_t s : samples) sum += double(s) * s;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

double Rms(const std::vector<float>& samples)
{
    double sum = 0;
    for (float s : samples) sum += double(s) * s * 32768.0 * 32768.0;
    return samples.empty() ? 0 : std::sqrt(sum / double(samples.size()));
}

// A tone held in the lines of one frequency: line k lies at (k + 1/2) × rate / 1152.
std::vector<BuiltFrame> ToneFrames(int version, int rateIndex, int line, int frames)
{
    std::vector<BuiltFrame> out(static_cast<size_t>(frames));
    for (BuiltFrame& f : out) {
        f.version = version;
        f.sampleRateIndex = rateIndex;
        f.bitrateIndex = version == 1 ? 9 : 8;
        f.mode = 3;
        for (int gr = 0; gr < 2; ++gr) {
            f.granule[gr][0].lines[line] = 12;
            f.granule[gr][0].lines[line + 1] = -5;
        }
    }
    return out;
}

}  // namespace

// 21.7 kHz at 44.1 kHz lies in the highest subband, 10.5 kHz at 22.05 kHz in the last
// scale-factor band of MPEG-2: the reference plays them, the decoder does not.
TEST(Mp3BandLimits, TonesAboveTheLimitsDecodeToSilence)
{
    struct Case {
        int version, rate, line;
    } cases[] = {{1, 44100, int(21700.0 / 22050 * 576)}, {2, 22050, int(10500.0 / 11025 * 576)}};
    for (const Case& c : cases) {
        std::vector<uint8_t> stream = BuildStream(ToneFrames(c.version, 0, c.line, 20));
        std::vector<int16_t> ours = Samples16(DecodeStream(stream));
        std::vector<float> reference = ReferenceDecode(stream, c.rate, 1);
        ASSERT_FALSE(ours.empty());
        EXPECT_GT(Rms(reference), 100.0) << c.rate;
        EXPECT_EQ(Rms(ours), 0.0) << c.rate;
    }
}

namespace {

// Random sparse spectra with the given block types per granule; the right channel is
// left zero from the line `rightEnd` on, its scale factors hold intensity positions.
std::vector<BuiltFrame> RandomFrames(int version, int mode, int modeExtension, int frames, uint32_t seed,
                                     bool mixedBlocks)
{
    std::mt19937 random(seed);
    std::vector<BuiltFrame> out(static_cast<size_t>(frames));
    int granules = version == 1 ? 2 : 1;
    int previousType = 0;
    for (BuiltFrame& f : out) {
        f.version = version;
        f.bitrateIndex = version == 1 ? 14 : 14;
        f.mode = mode;
        f.modeExtension = modeExtension;
        for (int gr = 0; gr < granules; ++gr) {
            // Long, start, short, stop, long ... as an encoder switches.
            int type = previousType == 0   ? (random() % 3 == 0 ? 1 : 0)
                       : previousType == 1 ? 2
                       : previousType == 2 ? (random() % 2 ? 2 : 3)
                                           : 0;
            previousType = type;
            int rightEnd = 36 + int(random() % 200);
            for (int ch = 0; ch < (mode == 3 ? 1 : 2); ++ch) {
                BuiltChannel& c = f.granule[gr][ch];
                c.globalGain = 150 + int(random() % 20);
                c.windowSwitching = type != 0;
                c.blockType = type;
                c.mixedBlock = type != 0 && mixedBlocks;
                c.scalefacCompress = version == 1 ? 15 : (ch == 1 && (modeExtension & 1) ? 2 * 86 + 1 : 202);
                for (int w = 0; w < 3; ++w) c.subblockGain[w] = type == 2 ? int(random() % 3) : 0;
                for (int& s : c.scaleLong) s = int(random() % 8);
                for (auto& band : c.scaleShort)
                    for (int& s : band) s = int(random() % 8);
                if (version == 2) {
                    // Two-bit positions below the largest value, which marks a band that is not
                    // intensity coded and which libmpg123 takes as an ordinary position.
                    for (int& s : c.scaleLong) s %= 3;
                    for (auto& band : c.scaleShort)
                        for (int& s : band) s %= 3;
                }
                c.scaleLong[21] = 0;
                for (int w = 0; w < 3; ++w) c.scaleShort[12][w] = 0;
                int end = ch == 1 && (modeExtension & 1) ? rightEnd : 400;
                for (int i = 0; i < end; ++i)
                    if (random() % 3 == 0)
                        c.lines[i] = int(random() % 7) - 3;
            }
        }
    }
    return out;
}

void ExpectMatchesReference(const std::vector<BuiltFrame>& frames, int rate, const char* what)
{
    std::vector<uint8_t> stream = BuildStream(frames);
    int channels = frames[0].mode == 3 ? 1 : 2;
    std::vector<float> reference = ReferenceDecode(stream, rate, channels);
    std::vector<int16_t> ours = Samples16(DecodeStream(stream));
    ASSERT_EQ(ours.size(), reference.size()) << what;
    Comparison result = Compare(ours, reference);
    std::printf("%-40s %-6s rms %.4f  max %.0f\n", what, Mp3VectorPathName(Mp3ActiveVectorPath()), result.rms,
                result.maxSteps);
    EXPECT_LT(result.rms, 0.289) << what;
    EXPECT_LE(result.maxSteps, 2.0) << what;
    EXPECT_GT(Rms(ours), 10.0) << what;
}

}  // namespace

using Mp3BuiltFrames = Mp3OnPath<>;
INSTANTIATE_TEST_SUITE_P(EveryPath, Mp3BuiltFrames, testing::ValuesIn(kEveryVectorPath), PathTestName);

TEST_P(Mp3BuiltFrames, BlockSwitchingMatchesReference)
{
    ExpectMatchesReference(RandomFrames(1, 0, 0, 30, 1, false), 44100, "MPEG-1 long, start, short, stop");
    ExpectMatchesReference(RandomFrames(2, 0, 0, 30, 2, false), 22050, "MPEG-2 long, start, short, stop");
}

TEST_P(Mp3BuiltFrames, MixedBlocksMatchReference)
{
    ExpectMatchesReference(RandomFrames(1, 0, 0, 30, 3, true), 44100, "MPEG-1 mixed");
    ExpectMatchesReference(RandomFrames(1, 1, 2, 30, 4, true), 44100, "MPEG-1 mixed, mid/side");
    ExpectMatchesReference(RandomFrames(1, 1, 1, 30, 9, true), 44100, "MPEG-1 mixed, intensity");
    ExpectMatchesReference(RandomFrames(2, 0, 0, 30, 10, true), 22050, "MPEG-2 mixed");
}

TEST_P(Mp3BuiltFrames, IntensityStereoMatchesReference)
{
    ExpectMatchesReference(RandomFrames(1, 1, 1, 30, 5, false), 44100, "MPEG-1 intensity");
    ExpectMatchesReference(RandomFrames(1, 1, 3, 30, 6, false), 44100, "MPEG-1 intensity and mid/side");
    ExpectMatchesReference(RandomFrames(2, 1, 1, 30, 7, false), 22050, "MPEG-2 intensity");
    ExpectMatchesReference(RandomFrames(2, 1, 3, 30, 8, false), 22050, "MPEG-2 intensity and mid/side");
}
