// Test files around built frames; see Mp3TestFiles.h.
#include "Mp3TestFiles.h"

#include <cstring>

#include "Mp3FrameBuilder.h"
#include "Mp3TestSupport.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v, bool bigEndian)
{
    // The value 62 is written as 3E 00 00 00 in little-endian order, as RIFF sizes need, and as 00
    // 00 00 3E in big-endian order, as the Xing fields need.
    for (int i = 0; i < 4; ++i) out.push_back(uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}

void PutText(std::vector<uint8_t>& out, const char* text) { out.insert(out.end(), text, text + std::strlen(text)); }

// Sets every fifth line below `lines` to a value from -3 to 3 that varies with seed, channel and
// granule; seeds that differ by 7 give the same frame. With `lines` 0 nothing is set and the frame
// is silent.
BuiltFrame Tone(int version, int rateIndex, int bitrateIndex, int mode, int seed, int lines)
{
    BuiltFrame f;
    f.version = version;
    f.sampleRateIndex = rateIndex;
    f.bitrateIndex = bitrateIndex;
    f.mode = mode;
    for (int gr = 0; gr < 2; ++gr)
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < lines; i += 5) f.granule[gr][ch].lines[i] = ((i + seed + 3 * ch + gr) % 7) - 3;
    return f;
}

// Records each frame's size in stream order beside the bytes; FrameStart sums these to find a
// frame, which also works when bitrates differ.
TestStream Build(const std::vector<BuiltFrame>& built)
{
    TestStream stream{BuildStream(built), {}};
    for (const BuiltFrame& f : built) stream.frames.push_back(size_t(BuiltFrameBytes(f)));
    return stream;
}

TestStream Stream(int frames, int version, int rateIndex, int bitrateIndex, int mode, int lines)
{
    std::vector<BuiltFrame> built;
    for (int i = 0; i < frames; ++i) built.push_back(Tone(version, rateIndex, bitrateIndex, mode, i, lines));
    return Build(built);
}

size_t FrameStart(const TestStream& stream, size_t index)
{
    size_t at = 0;
    for (size_t i = 0; i < index; ++i) at += stream.frames[i];
    return at;
}

}  // namespace

WrappedFile Wrap(Wrapping wrapping, const std::vector<uint8_t>& audio)
{
    WrappedFile file;
    std::vector<uint8_t>& out = file.bytes;
    switch (wrapping) {
    case Wrapping::kPlain:
    case Wrapping::kId3v1: break;
    case Wrapping::kId3v2: {
        // A 40-byte tag body (syncsafe size) holding an MPEG-1 Layer III header.
        PutText(out, "ID3");
        // The size field counts only the body, and 40 is below 128, so it fits the last syncsafe
        // byte. With this 10-byte header the audio starts at byte 50.
        out.insert(out.end(), {3, 0, 0, 0, 0, 0, 40});
        std::vector<uint8_t> body(40, 'x');
        const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x44};
        // This places the header at byte 22 of the file, where a search for a frame sync that does
        // not skip the tag meets it before the real audio.
        std::memcpy(body.data() + 12, header, 4);
        out.insert(out.end(), body.begin(), body.end());
        break;
    }
    case Wrapping::kRiffFact:
    case Wrapping::kRiffData: {
        PutText(out, "RIFF");
        Put32(out, uint32_t(audio.size() + 62), false);
        PutText(out, "WAVEfmt ");
        Put32(out, 30, false);
        // An MPEG Layer III format of 30 bytes: tag 0x55, then whatever it holds.
        out.push_back(0x55);
        out.resize(out.size() + 29, 1);
        if (wrapping == Wrapping::kRiffFact) {
            PutText(out, "fact");
            Put32(out, 4, false);
            Put32(out, 1000, false);
        }
        PutText(out, "data");
        Put32(out, uint32_t(audio.size()), false);
        break;
    }
    case Wrapping::kRmp3:
        PutText(out, "RIFF");
        // The 12 bytes beyond the audio are "RMP3", "data" and the data size, 4 bytes each.
        Put32(out, uint32_t(audio.size() + 12), false);
        PutText(out, "RMP3data");
        Put32(out, uint32_t(audio.size()), false);
        break;
    }
    // Taken after the leading wrapper and before the audio is appended: 0 for a plain file, 20 for
    // kRmp3. The length below likewise leaves out a trailing ID3v1 tag.
    file.audioStart = out.size();
    out.insert(out.end(), audio.begin(), audio.end());
    file.audioLength = audio.size();
    if (wrapping == Wrapping::kId3v1) {
        std::vector<uint8_t> tag(128, 0xFF);  // frame syncs everywhere: none may be played
        std::memcpy(tag.data(), "TAG", 3);
        out.insert(out.end(), tag.begin(), tag.end());
    }
    return file;
}

TestStream ToneStream(int frames) { return Stream(frames, 1, 0, 9, 0, 200); }
TestStream Mpeg25Stream(int frames) { return Stream(frames, 3, 2, 8, 3, 200); }
// Bitrate index 1 of MPEG-1 Layer III is 32 kbit/s, about 104 bytes a frame at 44.1 kHz, so a
// single channel and few lines keep the main data small.
TestStream LowRateStream(int frames) { return Stream(frames, 1, 0, 1, 3, 40); }

TestStream CutInStream(int frames)
{
    std::vector<BuiltFrame> built;
    for (int i = 0; i < frames; ++i) {
        built.push_back(Tone(1, 0, 9, 0, i, 200));
        // Every frame, the first included, points 60 bytes back for its main data. The first has
        // nothing before it, like a stream cut out of a longer one.
        built.back().mainDataBegin = 60;
    }
    return Build(built);
}

TestStream SilentStream(int frames) { return Stream(frames, 1, 0, 9, 0, 0); }

TestStream XingVbrStream()
{
    // A silent first frame whose main data holds the tag, then frames at rising bitrates.
    std::vector<BuiltFrame> built = {Tone(1, 0, 9, 0, 0, 0)};
    const int bitrates[] = {9, 11, 13, 10, 14};
    for (int i = 0; i < 5; ++i) built.push_back(Tone(1, 0, bitrates[i], 0, i, 300));
    TestStream stream = Build(built);
    std::vector<uint8_t> tag;
    PutText(tag, "Xing");
    // Flags 3 announce the two fields that follow, the frame count and the byte count. The byte
    // count needs the finished stream, so the tag is written after Build, over existing bytes, and
    // no frame size changes.
    Put32(tag, 3, true);
    Put32(tag, uint32_t(built.size()), true);
    Put32(tag, uint32_t(stream.bytes.size()), true);
    // The tag follows the 4-byte header and the 32 bytes of side information of an MPEG-1 stereo
    // frame; another version or a mono frame would need a different offset.
    std::memcpy(stream.bytes.data() + 4 + 32, tag.data(), tag.size());
    return stream;
}

std::vector<uint8_t> DecodedPcm(const std::vector<uint8_t>& stream)
{
    std::vector<DecodedFrame> frames = DecodeStream(stream);
    std::vector<uint8_t> pcm;
    // The largest frame sets the slot size, and shorter ones are filled up with zeros, so frame n
    // starts at n * frameBytes. PcmWithLostFrame relies on this to place its silence.
    size_t frameBytes = 0;
    for (const DecodedFrame& f : frames)
        if (size_t(f.pcmBytes) > frameBytes)
            frameBytes = size_t(f.pcmBytes);
    for (const DecodedFrame& f : frames) {
        pcm.insert(pcm.end(), f.pcm.begin(), f.pcm.end());
        pcm.resize(pcm.size() + frameBytes - f.pcm.size(), 0);
    }
    return pcm;
}

std::vector<uint8_t> WithBrokenFrame(const TestStream& stream, size_t lost)
{
    std::vector<uint8_t> broken = stream.bytes;
    size_t at = FrameStart(stream, lost);
    // The filler runs from 0x20 to 0x5F and so contains no 0xFF that could begin a frame sync. The
    // length is unchanged, which leaves later frames at their offsets.
    for (size_t i = 0; i < stream.frames[lost]; ++i) broken[at + i] = uint8_t(0x20 + i % 64);
    return broken;
}

std::vector<uint8_t> PcmWithLostFrame(const TestStream& stream, size_t lost)
{
    std::vector<uint8_t> without = stream.bytes;
    size_t at = FrameStart(stream, lost);
    without.erase(without.begin() + long(at), without.begin() + long(at + stream.frames[lost]));
    std::vector<uint8_t> pcm = DecodedPcm(without);
    // Needs at least two frames, with each remaining one decoded to one slot. At 4608 bytes a slot
    // (1152 stereo samples of 16 bits), losing frame 2 puts the silence at byte 9216.
    size_t frameBytes = pcm.size() / (stream.frames.size() - 1);
    pcm.insert(pcm.begin() + long(lost * frameBytes), frameBytes, 0);
    return pcm;
}

std::vector<uint8_t> RandomText(size_t size, uint32_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (uint8_t& b : bytes) {
        seed = seed * 1103515245u + 12345u;
        // Yields the printable characters 32 to 126, hence no 0xFF byte; the same seed gives the
        // same text.
        b = uint8_t(' ' + (seed >> 16) % 95);
    }
    return bytes;
}

std::vector<uint8_t> PcmWave(size_t samples)
{
    std::vector<uint8_t> out;
    PutText(out, "RIFF");
    // The 36 bytes are "WAVE" (4), the format chunk with its header (24) and the data chunk's
    // header (8).
    Put32(out, uint32_t(36 + samples * 2), false);
    PutText(out, "WAVEfmt ");
    Put32(out, 16, false);
    // PCM, one channel, 44100 Hz (0xAC44), 88200 bytes a second, 2 bytes a sample, 16 bits, all
    // little-endian.
    const uint8_t format[] = {1, 0, 1, 0, 0x44, 0xAC, 0, 0, 0x88, 0x58, 1, 0, 2, 0, 16, 0};
    out.insert(out.end(), format, format + sizeof format);
    PutText(out, "data");
    Put32(out, uint32_t(samples * 2), false);
    // A rising ramp, low byte first: sample 300 is 2C 01. It repeats after 65536 samples.
    for (size_t i = 0; i < samples; ++i) out.insert(out.end(), {uint8_t(i), uint8_t(i >> 8)});
    return out;
}
