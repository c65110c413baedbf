// Builds Layer III frames from quantised spectra for the decoder's tests: side
// information, scale factors, Huffman codes (from the decoder's own code tables) and
// the placement of main data in the bit reservoir across frames.
#pragma once

#include <cstdint>
#include <vector>

struct BuiltChannel {
  int lines[576] = {};  // quantised values in Huffman order
  int globalGain = 170;
  bool windowSwitching = false;
  int blockType = 0;
  bool mixedBlock = false;
  int subblockGain[3] = {};
  int scalefacCompress = 0;  // 4 bits (MPEG-1) or 9 bits (MPEG-2 and 2.5)
  int scalefacScale = 0;
  int preflag = 0;  // MPEG-1 only
  int scaleLong[22] = {};
  int scaleShort[13][3] = {};
};

struct BuiltFrame {
  int version = 1;  // 1, 2, or 3 for MPEG 2.5
  int bitrateIndex = 9;
  int sampleRateIndex = 0;
  int mode = 0;
  int modeExtension = 0;
  bool crc = false;
  // Bytes of this frame's main data that go at the end of the previous frame.
  int mainDataBegin = 0;
  int scfsi[2][4] = {};
  BuiltChannel granule[2][2];
};

int BuiltFrameBytes(const BuiltFrame& frame);
// The frames one after another; a frame's main_data_begin bytes are placed in the
// frame before it (for the first frame they are simply missing).
std::vector<uint8_t> BuildStream(const std::vector<BuiltFrame>& frames);
