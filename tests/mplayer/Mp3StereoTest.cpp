// Tests of CMp3Decoder's stereo forms and block kinds on frames built by the test,
// checked by equivalences that need no reference decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "Mp3FrameBuilder.h"
#include "Mp3TestSupport.h"

// A mixed block whose short part is empty decodes as a long block: its two lowest
// subbands use the normal window and only their boundary is alias-reduced.
TEST(Mp3Blocks, MixedBlockWithLongPartOnlyEqualsLongBlock) {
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
  int lastLine;        // left data ends here
  int rightEnd;        // right data ends here, at a band boundary
  int firstBand;       // the first intensity-coded band
  int positions[4];    // cycled over the intensity bands
  int maxDifference;   // 0: bit-identical
};

// Per position: the left and right factors as scale-factor steps of 2^(-1/2) (-1 for
// silence). MPEG-1: 0 → (silent, 1), 3 → (1/2, 1/2), 6 → (1, silent), 7 illegal → as
// left/right. MPEG-2 with intensity_scale 1: 0 → (1, 1), 1 → (2^-1/2, 1), 2 → (1,
// 2^-1/2), 3 (the largest 2-bit value) illegal → as left/right.
void Equivalent(int version, int position, int* leftStep, int* rightStep) {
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
TEST(Mp3Stereo, IntensityPositionsEqualTheirLeftRightFrames) {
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
      if (c.version != 1) a[1].scalefacCompress = 2 * 86 + 1;  // slen 2, 2, 2; intensity_scale 1
      for (int i = 0; i < c.lastLine; ++i) {
        int value = ((i * 7 + gr) % 11) - 5;
        a[0].lines[i] = b[0].lines[i] = value;
        if (i < c.rightEnd) a[1].lines[i] = b[1].lines[i] = -value / 2;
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
