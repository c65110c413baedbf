// Tests of CMp3Decoder's stereo forms and block kinds on frames built by the test,
// checked by equivalences that need no reference decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Mp3FrameBuilder.h"
#include "Mp3TestSupport.h"

// A mixed block whose short part is empty decodes as a long block: its two lowest
// subbands use the normal window and only their boundary is alias-reduced.
TEST(Mp3Blocks, MixedBlockWithLongPartOnlyEqualsLongBlock)
{
    BuiltFrame mixed, plain;
    mixed.mode = plain.mode = 3;
    for (int gr = 0; gr < 2; ++gr) {
        BuiltChannel& m = mixed.granule[gr][0];
        m.windowSwitching = true;
        m.blockType = 2;
        m.mixedBlock = true;
        for (int i = 0; i < 26; ++i) {
            int value = (i * 5 % 7) - 3;
            m.lines[i] = value;
            plain.granule[gr][0].lines[i] = value;
        }
    }
    std::vector<int16_t> a = Samples16(DecodeStream(BuildStream({mixed, mixed})));
    std::vector<int16_t> b = Samples16(DecodeStream(BuildStream({plain, plain})));
    ASSERT_FALSE(a.empty());
    EXPECT_EQ(a, b);
}

namespace {

struct IntensityCase {
    int version;
    int lastLine;       // left data ends here
    int rightEnd;       // right data ends here, at a band boundary
    int firstBand;      // the first intensity-coded band
    int positions[4];   // cycled over the intensity bands
    int maxDifference;  // 0: bit-identical
};

// Per position: the left and right factors as scale-factor steps of 2^(-1/2) (-1 for
// silence). MPEG-1: 0 → (silent, 1), 3 → (1/2, 1/2), 6 → (1, silent), 7 illegal → as
// left/right. MPEG-2 with intensity_scale 1: 0 → (1, 1), 1 → (2^-1/2, 1), 2 → (1,
// 2^-1/2), 3 (the largest 2-bit value) illegal → as left/right.
void Equivalent(int version, int position, int* leftStep, int* rightStep)
{
    if (version == 1) {
        const int left[8] = {-1, 0, 0, 2, 0, 0, 0, 0}, right[8] = {0, 0, 0, 2, 0, 0, -1, -1};
        *leftStep = left[position], *rightStep = right[position];
        return;
    }
    const int left[4] = {0, 1, 0, 0}, right[4] = {0, 0, 1, -1};
    *leftStep = left[position], *rightStep = right[position];
}

}  // namespace

// Intensity positions with exact left/right equivalents: each intensity band of a joint
// stereo frame decodes as a left/right frame carrying the left values in both channels
// with the positions' factors as scale factors.
TEST(Mp3Stereo, IntensityPositionsEqualTheirLeftRightFrames)
{
    const IntensityCase cases[] = {
        {1, 90, 16, 4, {0, 3, 6, 7}, 0},
        {2, 140, 24, 4, {0, 1, 2, 3}, 1},
    };
    for (const IntensityCase& c : cases) {
        // Long band starts of 44.1 and 22.05 kHz, enough for these lines.
        const int starts1[] = {0, 4, 8, 12, 16, 20, 24, 30, 36, 44, 52, 62, 74, 90};
        const int starts2[] = {0, 6, 12, 18, 24, 30, 36, 44, 54, 66, 80, 96, 116, 140};
        const int* start = c.version == 1 ? starts1 : starts2;
        BuiltFrame is, lr;
        is.version = lr.version = c.version;
        is.bitrateIndex = lr.bitrateIndex = c.version == 1 ? 11 : 12;
        is.mode = 1;
        is.modeExtension = 1;
        lr.mode = 0;
        for (int gr = 0; gr < (c.version == 1 ? 2 : 1); ++gr) {
            BuiltChannel* a = is.granule[gr];
            BuiltChannel* b = lr.granule[gr];
            for (int ch = 0; ch < 2; ++ch) {
                a[ch].scalefacCompress = b[ch].scalefacCompress = c.version == 1 ? 15 : 202;
            }
            if (c.version != 1)
                a[1].scalefacCompress = 2 * 86 + 1;  // slen 2, 2, 2; intensity_scale 1
            for (int i = 0; i < c.lastLine; ++i) {
                int value = ((i * 7 + gr) % 11) - 5;
                a[0].lines[i] = b[0].lines[i] = value;
                if (i < c.rightEnd)
                    a[1].lines[i] = b[1].lines[i] = -value / 2;
            }
            for (int band = c.firstBand; start[band] < c.lastLine; ++band) {
                int position = c.positions[(band - c.firstBand) % 4];
                a[1].scaleLong[band] = position;
                int leftStep, rightStep;
                Equivalent(c.version, position, &leftStep, &rightStep);
                for (int i = start[band]; i < start[band + 1]; ++i) {
                    int value = a[0].lines[i];
                    b[0].lines[i] = leftStep < 0 ? 0 : value;
                    b[1].lines[i] = rightStep < 0 ? 0 : value;
                }
                b[0].scaleLong[band] = leftStep < 0 ? 0 : leftStep;
                b[1].scaleLong[band] = rightStep < 0 ? 0 : rightStep;
            }
        }
        std::vector<int16_t> x = Samples16(DecodeStream(BuildStream({is, is})));
        std::vector<int16_t> y = Samples16(DecodeStream(BuildStream({lr, lr})));
        ASSERT_EQ(x.size(), y.size());
        ASSERT_FALSE(x.empty());
        int worst = 0;
        for (size_t i = 0; i < x.size(); ++i) worst = std::max(worst, std::abs(x[i] - y[i]));
        EXPECT_LE(worst, c.maxDifference) << "MPEG-" << c.version;
    }
}

namespace {

// The highest scale-factor band (long band 21, short band 12) carries no intensity
// position of its own: it takes that of the band below when that band is intensity coded,
// and is otherwise decoded as the bands without intensity coding. MPEG-1 at 44.1 kHz,
// where that band is output (MPEG-2 and 2.5 drop their highest band).
struct TopBandCase {
    const char* name;
    bool shortBlock;
    int rightLastBand;  // the right channel's data ends in this band (of each window)
    int positionBelow;  // the position of the band below the top one, when intensity coded
    bool topTakesIt;    // the top band takes that position
};

const int kLongStarts44k[23] = {0,  4,  8,   12,  16,  20,  24,  30,  36,  44,  52, 62,
                                74, 90, 110, 134, 162, 196, 238, 288, 342, 418, 576};
const int kShortStarts44k[14] = {0, 4, 8, 12, 16, 22, 30, 40, 52, 66, 84, 106, 136, 192};

// The lines [from, to) of band `band` (window w for short blocks) in Huffman order.
void BandLines(bool shortBlock, int band, int w, int* from, int* to)
{
    if (!shortBlock) {
        *from = kLongStarts44k[band], *to = kLongStarts44k[band + 1];
        return;
    }
    const int width = kShortStarts44k[band + 1] - kShortStarts44k[band];
    *from = 3 * kShortStarts44k[band] + w * width;
    *to = *from + width;
}

}  // namespace

// Each case's joint stereo frame against the left/right frame it must equal: bands with
// position 0 move the left values to the right channel exactly, those with the illegal
// position 7 stay as they are (left values left, the right channel's zeros right).
TEST(Mp3Stereo, TopBandFollowsTheIntensityCodedBandBelow)
{
    const TopBandCase cases[] = {
        {"long, band 20 at position 0", false, 19, 0, true},
        {"long, band 20 at the illegal position", false, 19, 7, false},
        {"long, band 20 not intensity coded", false, 20, 0, false},
        {"short, band 11 at position 0", true, 5, 0, true},
        {"short, band 11 at the illegal position", true, 5, 7, false},
        {"short, band 11 not intensity coded", true, 11, 0, false},
    };
    for (const TopBandCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int topBand = c.shortBlock ? 12 : 21;
        const int windows = c.shortBlock ? 3 : 1;
        BuiltFrame is, lr;
        is.mode = 1;
        is.modeExtension = 1;  // intensity stereo without mid/side
        lr.mode = 0;
        is.bitrateIndex = lr.bitrateIndex = 14;
        for (int gr = 0; gr < 2; ++gr) {
            BuiltChannel* a = is.granule[gr];
            BuiltChannel* b = lr.granule[gr];
            for (int ch = 0; ch < 2; ++ch) {
                a[ch].scalefacCompress = b[ch].scalefacCompress = 15;  // slen 4 and 3
                a[ch].windowSwitching = b[ch].windowSwitching = c.shortBlock;
                a[ch].blockType = b[ch].blockType = c.shortBlock ? 2 : 0;
            }
            for (int i = 0; i < 558; ++i) a[0].lines[i] = b[0].lines[i] = ((i * 7 + gr) % 9) - 4 + (i % 9 == 4);
            for (int w = 0; w < windows; ++w)
                for (int band = 0; band <= topBand; ++band) {
                    int from, to;
                    BandLines(c.shortBlock, band, w, &from, &to);
                    if (band <= c.rightLastBand) {
                        for (int i = from; i < to; ++i) a[1].lines[i] = b[1].lines[i] = (i % 3) - 1 + (i % 3 == 1);
                        continue;
                    }
                    // The intensity-coded bands: the illegal position, the band below the top one
                    // positionBelow, and the top band (no position of its own) by the rule.
                    const int below = topBand - 1;
                    int position = band == below ? c.positionBelow : 7;
                    if (band == topBand)
                        position = c.topTakesIt ? c.positionBelow : 7;
                    if (band < topBand) {
                        if (c.shortBlock)
                            a[1].scaleShort[band][w] = position;
                        else
                            a[1].scaleLong[band] = position;
                    }
                    if (position == 0)
                        for (int i = from; i < to && i < 558; ++i) {
                            b[1].lines[i] = b[0].lines[i];
                            b[0].lines[i] = 0;
                        }
                }
        }
        std::vector<int16_t> x = Samples16(DecodeStream(BuildStream({is, is})));
        std::vector<int16_t> y = Samples16(DecodeStream(BuildStream({lr, lr})));
        ASSERT_FALSE(x.empty());
        EXPECT_EQ(x, y);
    }
}
