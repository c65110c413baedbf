// Tests of CMp3Decoder's stereo forms and block kinds on frames built by the test,
// checked by equivalences that need no reference decoder.
#include <gtest/gtest.h>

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
