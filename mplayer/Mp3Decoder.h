// CMp3Decoder: decodes MPEG-1, MPEG-2 and MPEG 2.5 audio Layer III frames, one whole
// frame per call, into 16-bit or 8-bit PCM; it keeps the bit reservoir and the filter
// bank state between frames. Plain C++ over bytes in memory, no platform header.
#pragma once

#include <cstdint>

#include "Mp3BitReader.h"

enum Mp3Error : int32_t {
    kMp3NoError = 0,
    kMp3NoSync = 3,
    kMp3BadHeader = 4,  // also a Xing tag without frame or byte count
    kMp3TooFewBytes = 5,
};

// The twelve fields of a frame header, as they stand in the header.
struct MpegHeaderFields {
    int32_t version;  // 1 MPEG-1, 2 MPEG-2, 3 MPEG 2.5
    int32_t layer;    // 1, 2 or 3
    int32_t crc;      // 1 when a CRC word follows the header
    int32_t bitrateIndex;
    int32_t sampleRateIndex;
    int32_t padding;
    int32_t privateBit;
    int32_t mode;  // 0 stereo, 1 joint stereo, 2 dual channel, 3 single channel
    int32_t modeExtension;
    int32_t copyright;
    int32_t original;
    int32_t emphasis;
};

struct MpegFrameInfo : MpegHeaderFields {
    int32_t channels;    // of the output
    int32_t bits;        // 16 or 8
    int32_t sampleRate;  // of the output, Hz
    int32_t bitrate;     // bit/s; 0 for a frame that carries a Xing or VBRI tag
    int32_t tagFrames;
    int32_t tagBytes;
    int32_t frameLength;  // without the padding byte
    int32_t paddedFrameLength;
    int32_t pcmBytes;  // per frame
};
static_assert(sizeof(MpegHeaderFields) == 12 * 4, "the header fields are 12 32-bit fields");
static_assert(sizeof(MpegFrameInfo) == 21 * 4, "MpegFrameInfo is 21 32-bit fields");

struct MpegDecodeRequest : MpegHeaderFields {
    int32_t bitrate;  // out, bit/s
    const uint8_t* frame;
    int32_t bytes;        // in: bytes available at frame; out: bytes the frame takes
    uint8_t* pcm;         // caller's buffer
    int32_t pcmCapacity;  // in: bytes at pcm
    int32_t pcmBytes;     // out: bytes written (0 while the reservoir is still filling)
};

// Builds the decoders' shared computed tables, once; they are only read afterwards. The
// player manager runs it before any stream exists (a decoder made without it builds them).
void InitDecoderTables();

class CMp3Decoder {
public:
    CMp3Decoder();

    // Full rate, both channels, 16 bits, 24000 Hz limit; all state cleared.
    void Reset();
    // Output options, set after Reset and before Init. reduction 0..2 divides the rate by
    // 1, 2 or 4; convert bits 0-1: 0 both channels, 1 mono mix, 2 left, 3 right; bit 3:
    // 8-bit output.
    void Configure(int reduction, int convert, int frequencyLimit);

    int ParseHeader(const uint8_t* header, MpegFrameInfo* info);
    int ParseFrameInfo(const uint8_t* frame, int bytes, MpegFrameInfo* info, int store);
    int Init(const uint8_t* frame, int bytes);
    int DecodeFrame(MpegDecodeRequest* request);

    int32_t ErrorCode() const { return error_; }
    int32_t StoredSampleRate() const { return storedSampleRate_; }
    int32_t StoredPcmBytes() const { return storedPcmBytes_; }

    struct GranuleChannel {
        int part23Length, bigValues, globalGain, scalefacCompress;
        int windowSwitching, blockType, mixedBlock;
        int tableSelect[3], subblockGain[3];
        int region1Start, region2Start;  // in lines
        int preflag, scalefacScale, count1Table;
    };
    struct SideInfo {
        int mainDataBegin;
        int scfsi[2][4];
        GranuleChannel granule[2][2];
    };
    // The side information of the last frame decoded, for tests and diagnostics.
    const SideInfo& LastSideInfo() const { return side_; }

    // Sizes of the filter bank's state.
    static constexpr int kSlotStride = 24;
    static constexpr int kHistorySlots = 40;

private:
    // What the stages need to know of the frame at hand, from its header.
    struct FrameLayout {
        int version;
        int channels;  // in the stream
        int granules;
        int sideInfoOffset;
        int sideInfoBytes;
        bool midSide;
        bool intensity;
    };

    int Fail(int32_t error)
    {
        error_ = error;
        return 0;
    }
    bool ReadSideInfo(const uint8_t* frame, const FrameLayout& layout);
    int DecodeMainData(const uint8_t* frame, int frameSize, const FrameLayout& layout, uint8_t* pcm);
    void DecodeGranule(int gr, const FrameLayout& layout, uint8_t* pcm);
    void ReadScaleFactors(Mp3BitReader& reader, int gr, int ch, const FrameLayout& layout);
    void ReadScaleFactorsMpeg1(Mp3BitReader& reader, int gr, int ch);
    void ReadScaleFactorsMpeg2(Mp3BitReader& reader, int ch, bool intensityRight);
    bool DecodeHuffman(Mp3BitReader& reader, const GranuleChannel& gc, float* xr);
    int DecodeCount1(Mp3BitReader& reader, const GranuleChannel& gc, int start, float* xr);
    void Requantize(const GranuleChannel& gc, int ch, float* xr);
    // The filter-bank stages take and give `extent`, the line from which on xr is zero.
    int Reorder(const GranuleChannel& gc, float* xr, int extent);
    void MidSide(int gr, int from, int to);
    void IntensityStereo(int gr, const FrameLayout& layout);
    void IntensityBand(int gr, int from, int to, int position, const FrameLayout& layout);
    int Antialias(const GranuleChannel& gc, float* xr, int extent);
    void HybridFilter(const GranuleChannel& gc, float* xr, int outCh, int extent);
    void Synthesize(uint8_t* pcm);

    // Configuration.
    int reduction_ = 0;
    int convert_ = 0;
    int frequencyLimit_ = 24000;

    int32_t error_ = 0;
    int32_t storedSampleRate_ = 0;
    int32_t storedPcmBytes_ = 0;
    int32_t storedVersion_ = 0;

    // Set up by Init for the stream's sample rate.
    const int16_t* longBands_ = nullptr;   // 23 boundaries
    const int16_t* shortBands_ = nullptr;  // 14 boundaries
    int subbandLimit_ = 31;
    int longBoundary_ = 576;
    int shortBoundary_ = 576;
    int lineLimit_ = 558;
    int outputChannels_ = 2;
    int variant_ = 1;

    // Bit reservoir. The store is compacted only when its fill passes kCompactAt.
    static constexpr int kCompactAt = 6692;
    static constexpr int kReservoirBytes = 8192;
    uint8_t reservoir_[kReservoirBytes];
    int reservoirFill_ = 0;

    SideInfo side_;
    int scaleLong_[2][22];
    int scaleShort_[2][13][3];
    int intensityMaxLong_[22];  // MPEG-2 right channel: the illegal intensity position
    int intensityMaxShort_[13];
    int intensityScale_ = 0;
    int nonZero_[2];  // lines decoded up to the last non-zero one, per channel

    // The Huffman stage writes sign · |value|^(4/3); requantisation scales it in place.
    alignas(32) float spectrum_[2][2][576];
    // [value][subband], as the hybrid filter reads it; zero from the subband limit on.
    float overlap_[2][18][32];
    // Per output channel, each subband's 18 time slots, padded for the widest vector of slots.
    alignas(32) float subbandSamples_[2][32][kSlotStride];
    // Per channel, the synthesis DCT values of the last 15 slots and of this granule's 18
    // (Mp3SynthesisKernels.h), with room for the padding slots.
    alignas(32) float history_[2][32][kHistorySlots];
};
