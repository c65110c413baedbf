// The reference side of the native decoder tests, the benchmark and the table-measuring
// tools: libmpg123 decoding a whole stream in memory, and running the host's sox and lame.
#pragma once

#include <mpg123.h>

#include <cstdint>
#include <string>
#include <vector>

// How libmpg123 decodes: its flags, and, with a rate, 32-bit floats at that rate and
// channel count as the only output format; without one, the format of its own choice.
struct ReferenceFormat {
    long flags = MPG123_QUIET;
    long rate = 0;
    int channels = 0;
};

// Feeds the whole stream at once and decodes frame after frame, handing each frame's
// output to onFrame(const unsigned char* audio, size_t bytes) until onFrame returns false
// or libmpg123 stops: at the end, or at a frame it cannot decode. The output lives until
// the next frame.
template <class OnFrame>
void ReferenceFrames(const std::vector<uint8_t>& stream, const ReferenceFormat& format, OnFrame onFrame)
{
    mpg123_handle* handle = mpg123_new(nullptr, nullptr);
    if (!handle)
        return;
    mpg123_param(handle, MPG123_FLAGS, format.flags, 0);
    if (format.rate) {
        mpg123_format_none(handle);
        mpg123_format(handle, format.rate, format.channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
    }
    mpg123_open_feed(handle);
    mpg123_feed(handle, stream.data(), stream.size());
    for (;;) {
        off_t frame;
        unsigned char* audio;
        size_t bytes;
        int result = mpg123_decode_frame(handle, &frame, &audio, &bytes);
        if (result != MPG123_OK && result != MPG123_NEW_FORMAT)
            break;
        if (!onFrame(static_cast<const unsigned char*>(audio), bytes))
            break;
    }
    mpg123_delete(handle);
}

// Samples of all frames, interleaved, as floats of full scale 1.0; empty on failure.
std::vector<float> ReferenceDecode(const std::vector<uint8_t>& stream, long rate, int channels);

// Runs a shell command; true when it exited with 0.
bool RunCommand(const std::string& command);
std::vector<uint8_t> ReadFileBytes(const std::string& path);
// A fresh folder under the system's temporary folder.
std::string MakeTempFolder();
