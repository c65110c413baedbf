// Whole files around built frames, for the tests of the audio start, the frame walk and
// the playback stream: tags and RIFF wrappings, a few typical streams, and the PCM that
// the decoder gives for a stream frame by frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum class Wrapping { kPlain, kId3v2, kId3v1, kRiffFact, kRiffData, kRmp3 };

struct WrappedFile {
    std::vector<uint8_t> bytes;
    size_t audioStart = 0;
    size_t audioLength = 0;
};

// The audio inside the wrapping. The ID3v2 tag holds a frame header of its own, which a
// sync search that does not skip the tag would take for the audio.
WrappedFile Wrap(Wrapping wrapping, const std::vector<uint8_t>& audio);

// A stream of built frames and the length of each.
struct TestStream {
    std::vector<uint8_t> bytes;
    std::vector<size_t> frames;
};

// Streams of frames from the frame builder, each frame different. A tone of `frames`
// MPEG-1 stereo frames at 128 kbit/s, 44.1 kHz; MPEG 2.5 at 8 kHz mono; MPEG-1 mono at
// 32 kbit/s (frames of 104 bytes); and a VBR stream opening with a Xing frame whose last
// frame is longer than the first.
TestStream ToneStream(int frames);
TestStream Mpeg25Stream(int frames);
TestStream LowRateStream(int frames);
TestStream XingVbrStream();
// The tone's frames each with 60 bytes of main data in the frame before: the first frame
// refers to data the file does not hold, so the decoder gives no PCM for it.
TestStream CutInStream(int frames);
// MPEG-1 stereo frames of silence: their decoding reads no Huffman code.
TestStream SilentStream(int frames);

// The PCM the decoder gives for the stream, frame after frame, with a frame of zeros for
// each frame that gives none.
std::vector<uint8_t> DecodedPcm(const std::vector<uint8_t>& stream);
// Frame `lost` of the stream overwritten with bytes that hold no frame header.
std::vector<uint8_t> WithBrokenFrame(const TestStream& stream, size_t lost);
// What the walk gives for that: the other frames decoded in order, zeros in place of it.
std::vector<uint8_t> PcmWithLostFrame(const TestStream& stream, size_t lost);
// Text bytes: no frame sync anywhere.
std::vector<uint8_t> RandomText(size_t size, uint32_t seed);
// A plain PCM WAVE file.
std::vector<uint8_t> PcmWave(size_t samples);
