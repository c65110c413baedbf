// CMp3Decoder's frame level: configuration, header and frame-info parsing (with the
// Xing and VBRI tags), set-up for a stream, side information and the bit reservoir.
#include "Mp3Decoder.h"

#include <cstring>

#include "Mp3DecoderTables.h"

namespace {

// [version 1 or 2 (MPEG-2 and 2.5)][layer 1..3][index], kbit/s.
const int16_t BitrateTable[2][3][16] = {
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448, 0},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 0},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0}},
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}},
};

// The row is the version less one, where version 3 stands for MPEG-2.5. The column is the header's
// sample rate index; its fourth value, 3, has no entry and is refused by ParseHeader.
const int32_t SampleRateTable[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};

// The smallest frame the decoder looks at: enough for any side information and a tag.
constexpr int kMinFrameBytes = 156;

// The casts come before the shifts so that a first byte of 0x80 or more does not shift into the
// sign of an int.
uint32_t BigEndian32(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int SideInfoBytes(int version, int channels)
{
    if (version == 1)
        return channels == 1 ? 17 : 32;
    return channels == 1 ? 9 : 17;
}

// ParseHeader lets layers 1 and 2 through, and a request of 4 bytes or fewer keeps the fields its
// caller put there. DecodeFrame therefore checks here before any field indexes a table.
bool HeaderFieldsValid(const MpegHeaderFields& h)
{
    return h.version >= 1 && h.version <= 3 && h.layer == 3 && h.bitrateIndex >= 1 && h.bitrateIndex <= 14 &&
           h.sampleRateIndex >= 0 && h.sampleRateIndex <= 2 && h.mode >= 0 && h.mode <= 3;
}

}  // namespace

CMp3Decoder::CMp3Decoder()
{
    // Built already when the player manager ran InitDecoderTables; otherwise with the first
    // decoder, not in the middle of a frame.
    InitDecoderTables();
    Reset();
}

// The settings go back to their defaults too, so Configure has to be called again after this. The
// zero stored rate makes DecodeFrame refuse every frame until Init has succeeded.
void CMp3Decoder::Reset()
{
    reduction_ = 0;
    convert_ = 0;
    frequencyLimit_ = 24000;
    error_ = kMp3NoError;
    storedSampleRate_ = 0;
    storedPcmBytes_ = 0;
    storedVersion_ = 0;
    // With the reservoir empty, a first frame that refers back to earlier data gives no PCM.
    reservoirFill_ = 0;
    std::memset(&side_, 0, sizeof(side_));
    std::memset(scaleLong_, 0, sizeof(scaleLong_));
    std::memset(scaleShort_, 0, sizeof(scaleShort_));
    std::memset(overlap_, 0, sizeof(overlap_));
    std::memset(history_, 0, sizeof(history_));
    std::memset(subbandSamples_, 0, sizeof(subbandSamples_));
}

// Call this before Init, which derives the subband limit and the output variant from these values,
// while DecodeFrame reads convert_ and reduction_ directly for its sizes. The mask keeps bits 1
// and 2 (either one gives mono) and 8 (8-bit samples).
void CMp3Decoder::Configure(int reduction, int convert, int frequencyLimit)
{
    reduction_ = reduction < 0 ? 0 : reduction > 2 ? 2 : reduction;
    convert_ = convert & 0x0b;
    frequencyLimit_ = frequencyLimit > 0 ? frequencyLimit : 24000;
}

int CMp3Decoder::ParseHeader(const uint8_t* header, MpegFrameInfo* info)
{
    uint8_t b1 = header[1], b2 = header[2], b3 = header[3];
    // For a second byte of 0xFB the high nibble is 0xF and bit 0x08 is set, giving version 1; the
    // layer bits are 01, so 4 - 1 = layer 3; the lowest bit is set, so no CRC follows. A high
    // nibble of 0xE gives version 3.
    info->version = (b1 & 0xF0) == 0xF0 ? ((b1 & 0x08) ? 1 : 2) : 3;
    info->layer = 4 - ((b1 >> 1) & 3);
    info->crc = (b1 & 1) ? 0 : 1;
    info->bitrateIndex = b2 >> 4;
    info->sampleRateIndex = (b2 >> 2) & 3;
    info->padding = (b2 >> 1) & 1;
    info->privateBit = b2 & 1;
    info->mode = b3 >> 6;
    info->modeExtension = (b3 >> 4) & 3;
    info->copyright = (b3 >> 3) & 1;
    info->original = (b3 >> 2) & 1;
    info->emphasis = b3 & 3;
    // The fields are already filled in when this fails, so they mean nothing unless the result is
    // 1.
    if (header[0] != 0xFF || ((b1 & 0xF0) != 0xF0 && (b1 & 0xF0) != 0xE0))
        return Fail(kMp3NoSync);
    // Bitrate indexes 0 and 15 have no rate in the table, and layer 4 is what layer bits of 00
    // come out as.
    if (info->sampleRateIndex == 3 || info->bitrateIndex == 0 || info->bitrateIndex == 15 || info->layer == 4)
        return Fail(kMp3BadHeader);
    return 1;
}

// Works from one frame without decoding it. With store set, it also records the rate, PCM size and
// version that DecodeFrame later relies on; with 0 the running stream is left undisturbed.
int CMp3Decoder::ParseFrameInfo(const uint8_t* frame, int bytes, MpegFrameInfo* info, int store)
{
    if (!frame || bytes < kMinFrameBytes)
        return Fail(kMp3TooFewBytes);
    if (!ParseHeader(frame, info))
        return 0;
    if (info->layer != 3)
        return Fail(kMp3BadHeader);
    int streamChannels = info->mode == 3 ? 1 : 2;
    // A tag lies where the main data would begin. Version 1 stereo without CRC puts it at 4 + 32 =
    // 36. The furthest start is 38 and the furthest read ends 18 bytes on, at 56, well inside the
    // minimum frame.
    const uint8_t* tag = frame + 4 + (info->crc ? 2 : 0) + SideInfoBytes(info->version, streamChannels);
    info->tagFrames = 0;
    info->tagBytes = 0;
    bool tagged = false;
    if (std::memcmp(tag, "Xing", 4) == 0) {
        if ((BigEndian32(tag + 4) & 3) == 0)
            return Fail(kMp3BadHeader);
        info->tagFrames = int32_t(BigEndian32(tag + 8));
        info->tagBytes = int32_t(BigEndian32(tag + 12));
        tagged = true;
    } else if (std::memcmp(tag, "VBRI", 4) == 0) {
        info->tagBytes = int32_t(BigEndian32(tag + 10));
        info->tagFrames = int32_t(BigEndian32(tag + 14));
        tagged = true;
    }
    int rate = SampleRateTable[info->version - 1][info->sampleRateIndex];
    int kbps = BitrateTable[info->version == 1 ? 0 : 1][2][info->bitrateIndex];
    // A tagged stream gets bitrate 0, as this one frame's rate does not describe the whole; the
    // frame length below still uses the frame's own rate.
    info->bitrate = tagged ? 0 : kbps * 1000;
    // 128 kbit/s at 44100 Hz: 128000 * 144 / 44100 = 417 bytes, 418 when padded. The other
    // versions hold half the samples, so 64 kbit/s at 22050 Hz gives 417 / 2 = 208.
    info->frameLength = kbps * 1000 * 144 / rate / (info->version == 1 ? 1 : 2);
    info->paddedFrameLength = info->frameLength + 1;
    info->channels = (streamChannels == 1 || (convert_ & 3)) ? 1 : 2;
    info->bits = (convert_ & 8) ? 8 : 16;
    info->sampleRate = rate >> reduction_;
    // Version 1, stereo, 16-bit, unreduced: 1152 * 2 * 2 = 4608 bytes. Version 2 at reduction 1,
    // mono, 8-bit: 576 / 2 = 288.
    info->pcmBytes = (1152 >> reduction_) / (info->version == 1 ? 1 : 2) * info->channels * (info->bits / 8);
    if (store) {
        // The rate is stored before reduction, because DecodeFrame needs it for the size of the
        // compressed frame.
        storedSampleRate_ = rate;
        storedPcmBytes_ = info->pcmBytes;
        storedVersion_ = info->version;
    }
    return 1;
}

// Prepares for a stream from its first frame, using the settings of Configure. It leaves the
// reservoir and the overlap below the band limit as they are; Reset is what empties them.
int CMp3Decoder::Init(const uint8_t* frame, int bytes)
{
    MpegFrameInfo info;
    if (!ParseFrameInfo(frame, bytes, &info, 1))
        return 0;
    std::memset(history_, 0, sizeof(history_));

    int rate = storedSampleRate_;
    int table = (info.version - 1) * 3 + info.sampleRateIndex;
    longBands_ = mp3::ScaleFactorBandTable[table].longBands;
    shortBands_ = mp3::ScaleFactorBandTable[table].shortBands;
    static const int kMaxSubbands[3] = {31, 15, 8};
    // In 64 bits: a caller's limit may be any positive int, and the subbands above the limit
    // are cleared by index.
    const int64_t subbands = (64 * int64_t(frequencyLimit_) + rate / 2) / rate;
    // A subband is rate / 64 Hz wide. At 44100 Hz a limit of 16000 gives 23 subbands; the default
    // 24000 gives 35, cut to 31.
    subbandLimit_ = subbands > kMaxSubbands[reduction_] ? kMaxSubbands[reduction_] : int(subbands);
    // The subbands from the limit on carry nothing over. The hybrid filter keeps their
    // overlap zero, their lines being cleared; a limit lowered in mid-stream leaves the
    // last granule's tails there, which go here.
    for (auto& channel : overlap_)
        for (auto& row : channel)
            for (int sb = subbandLimit_; sb < 32; ++sb) row[sb] = 0.0f;
    // MPEG-1 keeps every band; MPEG-2 and 2.5 drop their last one.
    longBoundary_ = info.version == 1 ? longBands_[22] : longBands_[21];
    // Short blocks hold three windows, so a band edge counted within one window is three times as
    // far along the lines.
    shortBoundary_ = 3 * (info.version == 1 ? shortBands_[13] : shortBands_[12]);
    // Each subband has 18 lines, so 23 subbands cap the lines at 414 even where the bands reach
    // further.
    lineLimit_ = longBoundary_ + 8;
    if (lineLimit_ > 18 * subbandLimit_)
        lineLimit_ = 18 * subbandLimit_;
    outputChannels_ = info.channels;
    // Numbers the output forms 0 to 11: reduction, plus 3 for 8-bit, doubled, plus 1 for stereo.
    // Reduction 1 with 8-bit stereo is (1 + 3) * 2 + 1 = 9.
    variant_ = (reduction_ + ((convert_ & 8) ? 3 : 0)) * 2 + (outputChannels_ - 1);
    return 1;
}

// request->bytes goes in as the bytes at hand and comes out as the frame's size. A result of 1
// with pcmBytes 0 means that the frame was taken but gave no sound; 0 means that it was refused
// and bytes is unchanged.
int CMp3Decoder::DecodeFrame(MpegDecodeRequest* request)
{
    request->pcmBytes = 0;
    if (request->bytes > 4) {
        MpegFrameInfo header;
        if (!ParseHeader(request->frame, &header))
            return 0;
        // Copies only the header part, leaving the request's buffers and sizes alone.
        static_cast<MpegHeaderFields&>(*request) = header;
    }
    if (!HeaderFieldsValid(*request) || storedSampleRate_ == 0 || !longBands_)
        return Fail(kMp3BadHeader);
    int kbps = BitrateTable[request->version == 1 ? 0 : 1][2][request->bitrateIndex];
    request->bitrate = kbps * 1000;
    // Gives the same length as ParseFrameInfo, with the padding byte added after the halving.
    int frameSize = kbps * 144000 / storedSampleRate_;
    if (request->version != 1)
        frameSize /= 2;
    frameSize += request->padding;
    if (request->bytes < frameSize)
        return Fail(kMp3TooFewBytes);

    FrameLayout layout;
    layout.version = request->version;
    layout.channels = request->mode == 3 ? 1 : 2;
    layout.granules = request->version == 1 ? 2 : 1;
    layout.sideInfoOffset = 4 + (request->crc ? 2 : 0);
    layout.sideInfoBytes = SideInfoBytes(request->version, layout.channels);
    // The mode extension counts only in joint stereo, mode 1; in other modes its bits are ignored.
    layout.midSide = request->mode == 1 && (request->modeExtension & 2);
    layout.intensity = request->mode == 1 && (request->modeExtension & 1);
    // A frame of another MPEG version than the stream's would not fit its PCM size.
    int bytesPerSample = (convert_ & 8) ? 1 : 2;
    int pcmBytes = layout.granules * (576 >> reduction_) * outputChannels_ * bytesPerSample;
    // Versions 2 and 3 both have one granule per frame and may replace each other; a change to or
    // from version 1 would alter the PCM size.
    if (layout.version != storedVersion_ && (layout.version == 1 || storedVersion_ == 1))
        return Fail(kMp3BadHeader);
    if (!request->pcm || request->pcmCapacity < pcmBytes)
        return Fail(kMp3TooFewBytes);

    int produced = DecodeMainData(request->frame, frameSize, layout, request->pcm);
    // Set even when nothing was produced, so that the caller can step to the next frame.
    request->bytes = frameSize;
    request->pcmBytes = produced ? pcmBytes : 0;
    return 1;
}

// The reads follow the bit order of the stream, so moving one shifts all that come after. They
// fill the block exactly: version 1 stereo takes 9 + 3 + 8 + 4 * 59 = 256 bits, 32 bytes; version
// 2 mono takes 8 + 1 + 63 = 72 bits, 9 bytes.
bool CMp3Decoder::ReadSideInfo(const uint8_t* frame, const FrameLayout& layout)
{
    Mp3BitReader reader(frame + layout.sideInfoOffset, 0, size_t(layout.sideInfoBytes) * 8);
    bool mpeg1 = layout.version == 1;
    side_.mainDataBegin = int(reader.Read(mpeg1 ? 9 : 8));
    reader.Skip(mpeg1 ? (layout.channels == 1 ? 5 : 3) : (layout.channels == 1 ? 1 : 2));
    if (mpeg1)
        for (int ch = 0; ch < layout.channels; ++ch)
            for (int band = 0; band < 4; ++band) side_.scfsi[ch][band] = int(reader.Read(1));
    for (int gr = 0; gr < layout.granules; ++gr) {
        for (int ch = 0; ch < layout.channels; ++ch) {
            GranuleChannel& gc = side_.granule[gr][ch];
            gc.part23Length = int(reader.Read(12));
            gc.bigValues = int(reader.Read(9));
            // The count is in pairs of lines and its 9 bits can say 511; 288 pairs already fill
            // the 576 lines of a granule.
            if (gc.bigValues > 288)
                gc.bigValues = 288;
            gc.globalGain = int(reader.Read(8));
            // The 1/sqrt(2) of the mid/side reconstruction goes into the gain.
            if (layout.midSide)
                gc.globalGain -= 2;
            gc.scalefacCompress = int(reader.Read(mpeg1 ? 4 : 9));
            gc.windowSwitching = int(reader.Read(1));
            // side_ lives on between frames, so gains from an earlier switched block must be
            // cleared here.
            gc.subblockGain[0] = gc.subblockGain[1] = gc.subblockGain[2] = 0;
            if (gc.windowSwitching) {
                gc.blockType = int(reader.Read(2));
                gc.mixedBlock = int(reader.Read(1));
                gc.tableSelect[0] = int(reader.Read(5));
                gc.tableSelect[1] = int(reader.Read(5));
                // A switched block names two tables only; region 2 starts at 576 and is therefore
                // empty.
                gc.tableSelect[2] = 0;
                for (int w = 0; w < 3; ++w) gc.subblockGain[w] = int(reader.Read(3));
                // Region 0 ends after 8 long bands, or 3 short bands counted once per window.
                gc.region1Start = gc.blockType == 2 ? 3 * shortBands_[3] : longBands_[8];
                gc.region2Start = 576;
            } else {
                gc.blockType = 0;
                gc.mixedBlock = 0;
                for (int r = 0; r < 3; ++r) gc.tableSelect[r] = int(reader.Read(5));
                int region0Count = int(reader.Read(4));
                int region1Count = int(reader.Read(3));
                // Both counts are stored less one: 7 and 5 mean band edges 8 and 14. The largest
                // values, 15 and 7, would ask for edge 24, so both are held to the last edge, 22.
                int first = region0Count + 1;
                int second = region0Count + region1Count + 2;
                gc.region1Start = longBands_[first > 22 ? 22 : first];
                gc.region2Start = longBands_[second > 22 ? 22 : second];
            }
            // Only version 1 carries this bit; reading it for the others would shift the two
            // fields below.
            gc.preflag = mpeg1 ? int(reader.Read(1)) : 0;
            gc.scalefacScale = int(reader.Read(1));
            gc.count1Table = int(reader.Read(1));
        }
    }
    return !reader.Overrun();
}

// Appends the frame's main data to the reservoir and decodes its granules into pcm.
// Returns 0 when the frame refers back to data the reservoir does not hold.
int CMp3Decoder::DecodeMainData(const uint8_t* frame, int frameSize, const FrameLayout& layout, uint8_t* pcm)
{
    if (!ReadSideInfo(frame, layout))
        return Fail(kMp3TooFewBytes);
    int mainBytes = frameSize - layout.sideInfoOffset - layout.sideInfoBytes;
    if (mainBytes < 0)
        return Fail(kMp3TooFewBytes);

    // The frame's data starts mainDataBegin bytes before the end of what is held: with 1000 bytes
    // held and 200 referred back to, at 800. A negative result means that the older data is
    // missing.
    int readPos = reservoirFill_ - side_.mainDataBegin;
    if (reservoirFill_ > kCompactAt) {
        // Only the tail this frame refers to is kept, so readPos becomes 0. If less is held than
        // that, all of it stays and readPos keeps its negative value.
        int keep = side_.mainDataBegin < reservoirFill_ ? side_.mainDataBegin : reservoirFill_;
        std::memmove(reservoir_, reservoir_ + reservoirFill_ - keep, size_t(keep));
        reservoirFill_ = keep;
        readPos = keep - side_.mainDataBegin;
    }
    if (reservoirFill_ + mainBytes > kReservoirBytes)
        mainBytes = kReservoirBytes - reservoirFill_;
    std::memcpy(reservoir_ + reservoirFill_, frame + layout.sideInfoOffset + layout.sideInfoBytes, size_t(mainBytes));
    reservoirFill_ += mainBytes;
    // Tested only after the append, so that this frame's bytes are there for later frames to refer
    // back to.
    if (readPos < 0)
        return 0;

    size_t bit = size_t(readPos) * 8;
    size_t available = size_t(reservoirFill_) * 8;
    int bytesPerSample = (convert_ & 8) ? 1 : 2;
    int granuleBytes = (576 >> reduction_) * outputChannels_ * bytesPerSample;
    for (int gr = 0; gr < layout.granules; ++gr) {
        for (int ch = 0; ch < layout.channels; ++ch) {
            const GranuleChannel& gc = side_.granule[gr][ch];
            // Start and count are both held inside the filled part, as the bit reader needs its
            // whole range to exist in memory.
            size_t start = bit < available ? bit : available;
            size_t count = size_t(gc.part23Length);
            if (start + count > available)
                count = available - start;
            Mp3BitReader reader(reservoir_, start, count);
            // A channel whose bits end before its declared length is read as far as it goes;
            // the reader then reports the overrun and the channel is silenced.
            ReadScaleFactors(reader, gr, ch, layout);
            float* xr = spectrum_[gr][ch];
            // A channel cut short by the end of the data counts as failed even when its Huffman
            // codes decoded.
            bool ok = DecodeHuffman(reader, gc, xr) && count == size_t(gc.part23Length);
            int end = gc.bigValues * 2 < lineLimit_ ? gc.bigValues * 2 : lineLimit_;
            // On failure end is 0, so the clearing below wipes the whole channel.
            end = ok ? DecodeCount1(reader, gc, end, xr) : 0;
            // Lines past the band limit of the block are never output.
            int boundary = (gc.windowSwitching && gc.blockType == 2) ? shortBoundary_ : longBoundary_;
            if (end > boundary)
                end = boundary;
            while (end > 0 && xr[end - 1] == 0.0f) --end;
            // spectrum_ still holds lines of an earlier frame, so everything past the last
            // non-zero line has to be cleared.
            std::memset(xr + end, 0, sizeof(float) * size_t(576 - end));
            nonZero_[ch] = end;
            Requantize(gc, ch, xr);
            // Moves on by the declared length, not by what the reader consumed, so the next
            // channel starts in the right place after unused bits or a failure.
            bit += size_t(gc.part23Length);
        }
        // Runs once the spectra of all the granule's channels are ready. In 16-bit stereo without
        // reduction the second granule's PCM starts at byte 2304.
        DecodeGranule(gr, layout, pcm + gr * granuleBytes);
    }
    return 1;
}
