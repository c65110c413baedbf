// Decoding against a reference at full accuracy; see Mp3ReferenceCheck.h.
#include "Mp3ReferenceCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>

#include "Mp3DecodeLoop.h"
#include "Mp3Decoder.h"
#include "Mp3VectorPath.h"

// Rounding both outputs to 16 bits leaves the difference that the decoders' arithmetic
// makes; against the float reference even an exact decoder shows its own rounding
// noise of 1/sqrt(12) = 0.2887 steps.
Comparison Compare(const std::vector<int16_t>& ours, const std::vector<float>& reference)
{
    Comparison c;
    c.samples = std::min(ours.size(), reference.size());
    double sum = 0, sumFloat = 0;
    for (size_t i = 0; i < c.samples; ++i) {
        // Full scale 1.0 maps to 32768, one step beyond what int16_t holds, so the rounded value
        // is clamped as a 16-bit decoder's output is. A reference sample of 1.0 becomes 32767: our
        // 32767 then differs by 0 in rms but by a full step in rmsFloat, which uses the unclamped
        // value.
        double exact = reference[i] * 32768.0;
        double rounded = std::fmin(32767.0, std::fmax(-32768.0, std::round(exact)));
        double d = ours[i] - rounded;
        sum += d * d;
        sumFloat += (ours[i] - exact) * (ours[i] - exact);
        c.maxSteps = std::max(c.maxSteps, std::fabs(d));
    }
    // Without samples the errors stay 0 rather than NaN, so a caller must check the lengths itself
    // before it reads zeros as agreement.
    if (c.samples) {
        c.rms = std::sqrt(sum / double(c.samples));
        c.rmsFloat = std::sqrt(sumFloat / double(c.samples));
    }
    return c;
}

StreamFacts DecodeWithFacts(const std::vector<uint8_t>& stream)
{
    StreamFacts facts;
    auto decoder = std::make_unique<CMp3Decoder>();
    std::optional<MpegFrameInfo> first = DecodeFrames(*decoder, stream, [&](const MpegDecodeRequest& request) {
        const int16_t* s = reinterpret_cast<const int16_t*>(request.pcm);
        facts.samples.insert(facts.samples.end(), s, s + request.pcmBytes / 2);
        // The side information is that of the last decoded frame, so it has to be read inside the
        // callback, before the next frame replaces it.
        const CMp3Decoder::SideInfo& side = decoder->LastSideInfo();
        for (int gr = 0; gr < (request.version == 1 ? 2 : 1); ++gr)
            for (int ch = 0; ch < (request.mode == 3 ? 1 : 2); ++ch) {
                const CMp3Decoder::GranuleChannel& gc = side.granule[gr][ch];
                // Block type counts only with window switching; without it the granule channel is
                // a long block, type 0. The mask keeps the index within the four counters.
                ++facts.blockTypes[gc.windowSwitching ? gc.blockType & 3 : 0];
                facts.mixedStartStop += gc.windowSwitching && gc.mixedBlock && gc.blockType != 2;
            }
        ++facts.frames;
    });
    // If no first frame was found, version, channels and rate stay 0, which fails the caller's
    // comparison with any real stream's values.
    if (!first)
        return facts;
    facts.version = first->version;
    facts.channels = first->channels;
    facts.rate = decoder->StoredSampleRate();
    return facts;
}

std::vector<ListedStream> ReadStreamList(const std::string& text)
{
    // Extraction skips line ends like other white space, so names cannot contain spaces, and
    // reading stops at the first entry that lacks a field or has a malformed number.
    std::vector<ListedStream> streams;
    std::istringstream lines(text);
    ListedStream s;
    while (lines >> s.name >> s.rate >> s.channels >> s.mixed) streams.push_back(s);
    return streams;
}

void ExpectFullAccuracy(const std::vector<uint8_t>& stream, const std::vector<float>& reference,
                        const ListedStream& expected, BlockCheck blocks)
{
    SCOPED_TRACE(expected.name);
    const char* path = Mp3VectorPathName(Mp3ActiveVectorPath());
    StreamFacts facts = DecodeWithFacts(stream);
    EXPECT_EQ(facts.rate, expected.rate);
    EXPECT_EQ(facts.channels, expected.channels);
    if (expected.version) {
        EXPECT_EQ(facts.version, expected.version);
    }
    if (blocks == BlockCheck::ShortBlocks) {
        EXPECT_GT(facts.blockTypes[2], 0);
    }
    if (blocks == BlockCheck::EveryBlockType) {
        for (int type = 0; type < 4; ++type) EXPECT_GT(facts.blockTypes[type], 0) << "block type " << type;
        EXPECT_EQ(facts.mixedStartStop, expected.mixed ? facts.blockTypes[1] + facts.blockTypes[3] : 0);
    }
    // Compare looks only at the common length and would hide a decode that is too short or too
    // long, so unequal lengths end the check here.
    ASSERT_EQ(facts.samples.size(), reference.size());
    Comparison result = Compare(facts.samples, reference);
    std::printf(
        "%-32s %-6s frames %4d long/start/short/stop %4d %4d %4d %4d  rms %.4f (against float %.4f)  max %.0f\n",
        expected.name.c_str(), path, facts.frames, facts.blockTypes[0], facts.blockTypes[1], facts.blockTypes[2],
        facts.blockTypes[3], result.rms, result.rmsFloat, result.maxSteps);
    // Full accuracy: both against libmpg123's float output as it stands and against the same
    // output rounded to 16 bits as ours is, which leaves out the rounding noise of 1/sqrt(12).
    EXPECT_LT(result.rmsFloat, 0.289);
    // These differences are whole steps, so the limit bounds how often they occur: 0.289 squared
    // is 0.0835, or about one sample in twelve off by one step. A sample off by two steps weighs
    // as much as four of those.
    EXPECT_LT(result.rms, 0.289);
    EXPECT_LE(result.maxSteps, 2.0);
}
