// Audio start and frame walk; see Mp3FrameWalk.h.
#include "Mp3FrameWalk.h"

#include <climits>
#include <cstring>

namespace {

// ParseFrameInfo looks at this many bytes (side information and a possible tag).
constexpr size_t kFrameInfoBytes = 156;
constexpr size_t kId3v1Bytes = 128;
constexpr size_t kId3v2HeaderBytes = 10;

bool TextAt(const uint8_t* file, size_t size, size_t at, const char* text)
{
    size_t n = std::strlen(text);
    return at <= size && n <= size - at && std::memcmp(file + at, text, n) == 0;
}

// The start of the audio inside a RIFF file, 0 for an unknown layout.
size_t RiffAudioStart(const uint8_t* file, size_t size)
{
    size_t start = 0;
    if (TextAt(file, size, 8, "WAVEfmt")) {
        if (TextAt(file, size, 50, "fact"))
            start = 70;
        if (TextAt(file, size, 52, "fact"))
            start = 72;
        if (TextAt(file, size, 50, "data"))
            start = 58;
    }
    if (TextAt(file, size, 8, "RMP3") && TextAt(file, size, 12, "data"))
        start = 20;
    return start;
}

// The bytes of a leading ID3v2 tag, 0 when the file has none.
size_t Id3v2Bytes(const uint8_t* file, size_t size)
{
    if (!TextAt(file, size, 0, "ID3") || size < kId3v2HeaderBytes || file[3] == 0xFF || file[4] == 0xFF)
        return 0;
    size_t body = 0;
    for (int i = 6; i < 10; ++i) {
        if (file[i] & 0x80)
            return 0;  // not a syncsafe size: not a tag
        body = body << 7 | file[i];
    }
    size_t footer = (file[5] & 0x10) ? 10 : 0;
    return kId3v2HeaderBytes + body + footer;
}

}  // namespace

int MeasureFrame(CMp3Decoder& decoder, const uint8_t* header)
{
    if (header[0] != 0xFF || (header[1] & 0xE0) != 0xE0)
        return 0;
    // The header alone, so that no tag or side information beyond it is read.
    uint8_t bytes[kFrameInfoBytes] = {};
    std::memcpy(bytes, header, 4);
    MpegFrameInfo info;
    if (!decoder.ParseFrameInfo(bytes, int(sizeof bytes), &info, 0))
        return 0;
    return info.frameLength + info.padding;
}

size_t FindFrameSync(CMp3Decoder& decoder, const uint8_t* file, size_t size, size_t from, size_t limit)
{
    for (size_t at = from; at < limit && size - at >= 4; ++at)
        if (MeasureFrame(decoder, file + at) > 0)
            return at;
    return from;
}

bool FindAudioSpan(CMp3Decoder& decoder, const uint8_t* file, size_t size, Mp3AudioSpan* span)
{
    size_t start = 0;
    if (TextAt(file, size, 0, "RIFF")) {
        start = RiffAudioStart(file, size);
        if (start == 0)
            return false;
    } else {
        size_t from = Id3v2Bytes(file, size);
        if (from > size)
            return false;
        start = FindFrameSync(decoder, file, size, from, from + (size - from) / 2);
    }
    if (start >= size)
        return false;
    span->start = start;
    span->length = size - start;
    if (span->length >= kId3v1Bytes && TextAt(file, size, size - kId3v1Bytes, "TAG"))
        span->length -= kId3v1Bytes;
    return true;
}

bool Mp3FrameWalk::Open(CMp3Decoder* decoder, const uint8_t* audio, size_t length)
{
    decoder_ = decoder;
    audio_ = audio;
    length_ = length;
    offset_ = 0;
    // The decoder counts in int; any span of a frame or more gives it enough.
    int bytes = length > size_t(INT_MAX) ? INT_MAX : int(length);
    if (!decoder->ParseFrameInfo(audio, bytes, &first_, 1))
        return false;
    decoder->Init(audio, bytes);
    return first_.pcmBytes > 0;
}

Mp3FrameWalk::Frame Mp3FrameWalk::FrameAt(size_t at) const
{
    if (at > length_ || length_ - at < 4)
        return {kNoFrame, 0};
    const uint8_t* h = audio_ + at;
    int frameLength = MeasureFrame(*decoder_, h);
    // Version and sample rate as the first frame's, or the bytes only look like a header.
    uint8_t kind = h[1] & 0x18, rate = (h[2] >> 2) & 3;
    if (frameLength <= 0 || kind != (audio_[1] & 0x18) || rate != first_.sampleRateIndex)
        return {kNoFrame, 0};
    if (size_t(frameLength) > length_ - at)
        return {kCutFrame, 0};
    return {kWholeFrame, frameLength};
}

bool Mp3FrameWalk::Next(uint8_t* pcm)
{
    if (!decoder_)
        return false;
    Frame frame = FrameAt(offset_);
    if (frame.kind == kCutFrame)
        return false;
    if (frame.kind == kNoFrame) {
        // The frame is lost; silence stands for it when another frame follows.
        size_t next = offset_ + 1;
        while (next < length_ && FrameAt(next).kind != kWholeFrame) ++next;
        if (next >= length_)
            return false;
        offset_ = next;
        if (pcm)
            std::memset(pcm, 0, size_t(first_.pcmBytes));
        return true;
    }
    if (pcm) {
        MpegDecodeRequest request{};
        request.frame = audio_ + offset_;
        request.bytes = frame.length;
        request.pcm = pcm;
        request.pcmCapacity = first_.pcmBytes;
        if (!decoder_->DecodeFrame(&request) || request.pcmBytes != first_.pcmBytes)
            std::memset(pcm, 0, size_t(first_.pcmBytes));
    }
    offset_ += size_t(frame.length);
    return true;
}
