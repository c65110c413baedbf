// Frame building for the decoder tests; see Mp3FrameBuilder.h.
#include "Mp3FrameBuilder.h"

#include <cstdlib>

#include "Mp3BitWriter.h"
#include "Mp3Tables.h"

namespace {

// Turns described Layer III frames into a byte stream for a decoder. Each frame is coded into two
// separate bit strings, main data first, because the side information has to carry its bit
// lengths, pair counts and table numbers. All frames are coded before the first is laid out, since
// a frame of fixed size also holds the start of the next one's main data in its tail. Callers must
// keep values within their field widths and table ranges.
const int kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                          {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};
// Scale factor counts as [form][kind][part], with kind 0 for long, 1 for short and 2 for mixed
// blocks. The rows add up to 21, 36 and 33 for these kinds; 33 is 6 long factors plus 9 short
// bands of 3 windows.
const int kPartitions[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},       {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},     {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

int Channels(const BuiltFrame& f) { return f.mode == 3 ? 1 : 2; }
int Granules(const BuiltFrame& f) { return f.version == 1 ? 2 : 1; }

bool IsShort(const BuiltChannel& c) { return c.windowSwitching && c.blockType == 2; }

void WriteScaleFactorsMpeg1(Mp3BitWriter& w, const BuiltFrame& f, int gr, int ch)
{
    const BuiltChannel& c = f.granule[gr][ch];
    int slen1 = kSlen[0][c.scalefacCompress], slen2 = kSlen[1][c.scalefacCompress];
    if (IsShort(c)) {
        int first = 0;
        if (c.mixedBlock) {
            for (int sfb = 0; sfb < 8; ++sfb) w.Put(c.scaleLong[sfb], slen1);
            first = 3;
        }
        for (int sfb = first; sfb < 12; ++sfb)
            for (int win = 0; win < 3; ++win) w.Put(c.scaleShort[sfb][win], sfb < 6 ? slen1 : slen2);
        return;
    }
    const int groups[5] = {0, 6, 11, 16, 21};
    for (int g = 0; g < 4; ++g) {
        // Granule 1 leaves out a group marked in scfsi and the decoder reuses granule 0's values,
        // so what granule 1 holds for it never reaches the stream.
        if (gr == 1 && f.scfsi[ch][g])
            continue;
        for (int sfb = groups[g]; sfb < groups[g + 1]; ++sfb) w.Put(c.scaleLong[sfb], g < 2 ? slen1 : slen2);
    }
}

void WriteScaleFactorsMpeg2(Mp3BitWriter& w, const BuiltFrame& f, int ch)
{
    const BuiltChannel& c = f.granule[0][ch];
    int sfc = c.scalefacCompress;
    int slen[4] = {0, 0, 0, 0};
    int form;
    // The second channel of a joint stereo frame with the intensity bit set splits
    // scalefacCompress by other rules, which lead to forms 3 to 5 instead of 0 to 2.
    if (!(ch == 1 && (f.modeExtension & 1) && f.mode == 1)) {
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5, slen[1] = (sfc >> 4) % 5, slen[2] = (sfc & 15) >> 2, slen[3] = sfc & 3, form = 0;
        } else if (sfc < 500) {
            sfc -= 400;
            slen[0] = (sfc >> 2) / 5, slen[1] = (sfc >> 2) % 5, slen[2] = sfc & 3, form = 1;
        } else {
            sfc -= 500;
            slen[0] = sfc / 3, slen[1] = sfc % 3, form = 2;
        }
    } else {
        // The lowest bit has no part in the widths: 358 and 359 both give 179, hence 4, 5 and 5
        // bits.
        int isc = sfc >> 1;
        if (isc < 180) {
            slen[0] = isc / 36, slen[1] = (isc % 36) / 6, slen[2] = (isc % 36) % 6, form = 3;
        } else if (isc < 244) {
            isc -= 180;
            slen[0] = (isc % 64) >> 4, slen[1] = (isc % 16) >> 2, slen[2] = isc % 4, form = 4;
        } else {
            isc -= 244;
            slen[0] = isc / 3, slen[1] = isc % 3, form = 5;
        }
    }
    int kind = IsShort(c) ? (c.mixedBlock ? 2 : 1) : 0;
    int index = 0;
    for (int part = 0; part < 4; ++part)
        for (int n = 0; n < kPartitions[form][kind][part]; ++n, ++index) {
            int value;
            if (kind == 0 || (kind == 2 && index < 6)) {
                value = c.scaleLong[index];
            } else {
                // After the 6 long factors of a mixed block the short ones start at band 3: index
                // 10 gives k = 4, so band 4, window 1.
                int k = kind == 2 ? index - 6 : index;
                value = c.scaleShort[(kind == 2 ? 3 : 0) + k / 3][k % 3];
            }
            w.Put(uint32_t(value), slen[part]);
        }
}

// The big values of the channel with one table of the 24 family, whose linbits fit
// the largest value; no count1 part.
int WriteHuffman(Mp3BitWriter& w, const BuiltChannel& c)
{
    int last = 0;
    int largest = 0;
    for (int i = 0; i < 576; ++i)
        if (c.lines[i]) {
            last = i + 1;
            largest = std::max(largest, std::abs(c.lines[i]));
        }
    // A 15 in the code is an escape and the linbits carry the excess, so 4 linbits reach 30 and a
    // largest value of 31 needs a wider table. Table 31 is the last, so lines must stay within its
    // reach.
    int table = 24;
    while (table < 31 && largest > 15 + (1 << mp3::HuffmanTableSet[table].linbits) - 1) ++table;
    const mp3::HuffmanTableSpec& spec = mp3::HuffmanTableSet[table];
    int bigValues = (last + 1) / 2;
    for (int i = 0; i < 2 * bigValues; i += 2) {
        int x = std::abs(c.lines[i]), y = std::abs(c.lines[i + 1]);
        const mp3::HuffmanCode& code = spec.codes[std::min(x, 15) * 16 + std::min(y, 15)];
        w.Put(code.code, code.length);
        if (x >= 15)
            w.Put(uint32_t(x - 15), spec.linbits);
        if (x)
            w.Put(c.lines[i] < 0, 1);
        if (y >= 15)
            w.Put(uint32_t(y - 15), spec.linbits);
        if (y)
            w.Put(c.lines[i + 1] < 0, 1);
    }
    return bigValues << 8 | table;
}

struct EncodedFrame {
    Mp3BitWriter side;
    Mp3BitWriter main;
};

EncodedFrame Encode(const BuiltFrame& f)
{
    EncodedFrame e;
    bool mpeg1 = f.version == 1;
    int channels = Channels(f);
    int bigValues[2][2], tables[2][2], part23[2][2];
    for (int gr = 0; gr < Granules(f); ++gr)
        for (int ch = 0; ch < channels; ++ch) {
            // The length counted from here takes in scale factors and Huffman codes together and
            // must fit a 12-bit field.
            size_t start = e.main.bits;
            if (mpeg1)
                WriteScaleFactorsMpeg1(e.main, f, gr, ch);
            else
                WriteScaleFactorsMpeg2(e.main, f, ch);
            int packed = WriteHuffman(e.main, f.granule[gr][ch]);
            bigValues[gr][ch] = packed >> 8;
            tables[gr][ch] = packed & 0xff;
            part23[gr][ch] = int(e.main.bits - start);
        }
    Mp3BitWriter& s = e.side;
    s.Put(uint32_t(f.mainDataBegin), mpeg1 ? 9 : 8);
    // The private bits bring the side information to whole bytes: 17 for MPEG-1 mono and 32 for
    // stereo, 9 and 17 for the other versions.
    s.Put(0, mpeg1 ? (channels == 1 ? 5 : 3) : (channels == 1 ? 1 : 2));
    if (mpeg1)
        for (int ch = 0; ch < channels; ++ch)
            for (int g = 0; g < 4; ++g) s.Put(uint32_t(f.scfsi[ch][g]), 1);
    for (int gr = 0; gr < Granules(f); ++gr)
        for (int ch = 0; ch < channels; ++ch) {
            const BuiltChannel& c = f.granule[gr][ch];
            s.Put(uint32_t(part23[gr][ch]), 12);
            s.Put(uint32_t(bigValues[gr][ch]), 9);
            s.Put(uint32_t(c.globalGain), 8);
            s.Put(uint32_t(c.scalefacCompress), mpeg1 ? 4 : 9);
            s.Put(c.windowSwitching, 1);
            int table = tables[gr][ch];
            if (c.windowSwitching) {
                s.Put(uint32_t(c.blockType), 2);
                s.Put(c.mixedBlock, 1);
                s.Put(uint32_t(table), 5);
                s.Put(uint32_t(table), 5);
                for (int win = 0; win < 3; ++win) s.Put(uint32_t(c.subblockGain[win]), 3);
            } else {
                for (int r = 0; r < 3; ++r) s.Put(uint32_t(table), 5);
                // One table serves all three regions, so the borders these counts set do not
                // change how the lines decode.
                s.Put(7, 4);
                s.Put(7, 3);
            }
            if (mpeg1)
                s.Put(uint32_t(c.preflag), 1);
            s.Put(uint32_t(c.scalefacScale), 1);
            s.Put(0, 1);
        }
    return e;
}

}  // namespace

int BuiltFrameBytes(const BuiltFrame& f)
{
    int rate = kSampleRates[f.version - 1][f.sampleRateIndex];
    int kbps = kLayer3Kbps[f.version == 1 ? 0 : 1][f.bitrateIndex];
    // The default frame gives 128 * 144000 / 44100 = 417, rounded down to match a header without
    // the padding bit. Versions 2 and 3 have one granule, hence half the bytes.
    return kbps * 144000 / rate / (f.version == 1 ? 1 : 2);
}

std::vector<uint8_t> BuildStream(const std::vector<BuiltFrame>& frames)
{
    std::vector<EncodedFrame> encoded;
    for (const BuiltFrame& f : frames) encoded.push_back(Encode(f));
    std::vector<uint8_t> stream;
    for (size_t i = 0; i < frames.size(); ++i) {
        const BuiltFrame& f = frames[i];
        Mp3BitWriter w;
        // The default frame gives 0xFFFB9000. The protection bit is inverted: 1 means that no CRC
        // follows.
        w.Put(0xFFE00000u |
                  uint32_t(f.version == 1   ? 3
                           : f.version == 2 ? 2
                                            : 0)
                      << 19 |
                  1u << 17 | uint32_t(f.crc ? 0 : 1) << 16 | uint32_t(f.bitrateIndex) << 12 |
                  uint32_t(f.sampleRateIndex) << 10 | uint32_t(f.mode) << 6 | uint32_t(f.modeExtension) << 4,
              32);
        if (f.crc)
            w.Put(0xBEEF, 16);
        w.Append(encoded[i].side);
        // This frame's main data after the part of it that went into the previous frame.
        w.Append(encoded[i].main, size_t(f.mainDataBegin) * 8);
        while (w.bits % 8) w.Put(0, 1);
        size_t frameBytes = size_t(BuiltFrameBytes(f));
        int nextBegin = i + 1 < frames.size() ? frames[i + 1].mainDataBegin : 0;
        // With a 417-byte frame and a nextBegin of 100, the header, side information and own main
        // data must fit in 317 bytes.
        if (w.bytes.size() + size_t(nextBegin) > frameBytes)
            std::abort();  // the test asked for too much
        // Zeros fill the gap, so that the next frame's share ends exactly at the frame's end, from
        // where main_data_begin counts back.
        w.bytes.resize(frameBytes - size_t(nextBegin), 0);
        if (nextBegin) {
            const Mp3BitWriter& next = encoded[i + 1].main;
            for (int b = 0; b < nextBegin; ++b) w.bytes.push_back(size_t(b) < next.bytes.size() ? next.bytes[b] : 0);
        }
        stream.insert(stream.end(), w.bytes.begin(), w.bytes.end());
    }
    return stream;
}
