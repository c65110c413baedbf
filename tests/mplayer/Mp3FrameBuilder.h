// Builds Layer III frames from quantised spectra for the decoder's tests: side
// information, scale factors, Huffman codes (from the decoder's own code tables) and
// the placement of main data in the bit reservoir across frames; and the rate tables
// that size the frames, which the header tests check the decoder against.
#pragma once

#include <cstdint>
#include <vector>

// The Layer III bit rates in kbit/s by [0 for MPEG-1, 1 for MPEG-2 and 2.5][index] and the
// sample rates by [version - 1][index], written out apart from the decoder's own tables.
inline constexpr int kLayer3Kbps[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                           {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
inline constexpr int kSampleRates[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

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
