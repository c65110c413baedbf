// Where the MPEG audio of a whole file lies (plain, behind an ID3v2 tag, inside a RIFF WAVE
// or RMP3 file) and the walk from frame to frame through it that the playback stream
// decodes with. Plain C++ over the file's bytes in memory; rests on CMp3Decoder.
//
// Layouts:  RIFF....WAVEfmt  with "fact" at 50 -> audio at 70, "fact" at 52 -> 72, "data"
//           at 50 -> 58 (checked in that order, the later one wins);
//           RIFF....RMP3data -> audio at 20;
//           otherwise an optional ID3v2 tag ("ID3", version, flags, 28-bit syncsafe size,
//           a 10-byte footer when flag 0x10 is set), then the first Layer III frame header
//           in the first half of what follows.
//           An ID3v1 tag ("TAG" opening the file's last 128 bytes) is not audio.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Mp3Decoder.h"

struct Mp3AudioSpan {
    size_t start = 0;   // first byte of audio
    size_t length = 0;  // bytes of audio from start
};

// False for a RIFF file of none of the layouts above and for a file too short to hold
// its layout's audio.
bool FindAudioSpan(CMp3Decoder& decoder, const uint8_t* file, size_t size, Mp3AudioSpan* span);

// The first offset in [from, limit) at which a Layer III frame header stands (as
// MeasureFrame finds it, with 4 bytes left in the file), or from when there is none.
size_t FindFrameSync(CMp3Decoder& decoder, const uint8_t* file, size_t size, size_t from, size_t limit);

// The length of the Layer III frame whose 4-byte header is at header, padding byte
// included, by the decoder's own frame rules (each version's bitrate row); 0 when the
// bytes are no such header. Never reads past the 4 bytes.
int MeasureFrame(CMp3Decoder& decoder, const uint8_t* header);

// The walk over one span of audio. Every frame is measured by its own header and decoded
// only when it lies wholly inside the span. A frame that does not parse or decode gives
// one frame of silence and the walk goes on at the next header of the stream's kind.
class Mp3FrameWalk {
public:
    // Sets the decoder up from the first frame, with all of the span as its bytes. False
    // when the span does not begin with a Layer III frame.
    bool Open(CMp3Decoder* decoder, const uint8_t* audio, size_t length);

    // Decodes the next frame into pcm (PcmBytes() bytes; zeros where the decoder gives
    // none, as while its reservoir fills). A null pcm steps over the frame undecoded.
    // False at the end of the span.
    bool Next(uint8_t* pcm);
    // Back to the first frame; the decoder's state carries on.
    void Rewind() { offset_ = 0; }

    int PcmBytes() const { return first_.pcmBytes; }
    const MpegFrameInfo& FirstFrame() const { return first_; }
    size_t Offset() const { return offset_; }

private:
    enum FrameKind { kNoFrame, kCutFrame, kWholeFrame };
    struct Frame {
        FrameKind kind;
        int length;
    };
    // What stands at at: a header of the stream's version, layer and sample rate whose
    // frame fits the span (whole), or runs past its end (cut), or none.
    Frame FrameAt(size_t at) const;

    CMp3Decoder* decoder_ = nullptr;
    const uint8_t* audio_ = nullptr;
    size_t length_ = 0;
    size_t offset_ = 0;
    MpegFrameInfo first_{};
};
