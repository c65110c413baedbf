// CMp3Decoder's spectral stages for one granule: scale factors (MPEG-1 and MPEG-2
// forms), requantisation, mid/side and intensity stereo, reordering of short blocks,
// and the order in which DecodeGranule runs them and the filter banks.
#include <cstring>

#include "Mp3Decoder.h"
#include "Mp3DecoderTables.h"

using namespace mp3;

namespace {

const uint8_t kSlen[2][16] = {{0, 0, 0, 0, 3, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4},
                              {0, 1, 2, 3, 0, 1, 2, 3, 1, 2, 3, 1, 2, 3, 2, 3}};

// MPEG-2 scale factors per partition: [slen form][long, short, mixed][partition]; forms
// 3 to 5 are those of the right channel under intensity stereo.
const uint8_t kPartitions[6][3][4] = {
    {{6, 5, 5, 5}, {9, 9, 9, 9}, {6, 9, 9, 9}},       {{6, 5, 7, 3}, {9, 9, 12, 6}, {6, 9, 12, 6}},
    {{11, 10, 0, 0}, {18, 18, 0, 0}, {15, 18, 0, 0}}, {{7, 7, 7, 0}, {12, 12, 12, 0}, {6, 15, 12, 0}},
    {{6, 6, 6, 3}, {12, 9, 9, 6}, {6, 12, 9, 6}},     {{8, 8, 5, 0}, {15, 12, 9, 0}, {6, 18, 9, 0}},
};

constexpr float kSqrt2 = 1.41421356237f;

bool IsShort(const CMp3Decoder::GranuleChannel& gc) { return gc.windowSwitching && gc.blockType == 2; }

// The lines [from, to) times the factor of their band.
void ScaleRun(float* xr, int from, int to, float factor)
{
    for (int i = from; i < to; ++i) xr[i] *= factor;
}

}  // namespace

void CMp3Decoder::ReadScaleFactors(Mp3BitReader& reader, int gr, int ch, const FrameLayout& layout)
{
    if (layout.version == 1) {
        ReadScaleFactorsMpeg1(reader, gr, ch);
        return;
    }
    ReadScaleFactorsMpeg2(reader, ch, layout.intensity && ch == 1);
}

void CMp3Decoder::ReadScaleFactorsMpeg1(Mp3BitReader& reader, int gr, int ch)
{
    GranuleChannel& gc = side_.granule[gr][ch];
    int slen1 = kSlen[0][gc.scalefacCompress], slen2 = kSlen[1][gc.scalefacCompress];
    if (IsShort(gc)) {
        int firstShort = 0;
        if (gc.mixedBlock) {
            for (int sfb = 0; sfb < 8; ++sfb) scaleLong_[ch][sfb] = int(reader.Read(slen1));
            firstShort = 3;
        }
        for (int sfb = firstShort; sfb < 12; ++sfb)
            for (int w = 0; w < 3; ++w) scaleShort_[ch][sfb][w] = int(reader.Read(sfb < 6 ? slen1 : slen2));
        for (int w = 0; w < 3; ++w) scaleShort_[ch][12][w] = 0;
        return;
    }
    static const int kGroupStart[5] = {0, 6, 11, 16, 21};
    for (int group = 0; group < 4; ++group) {
        if (gr == 1 && side_.scfsi[ch][group])
            continue;  // granule 0's values stay
        for (int sfb = kGroupStart[group]; sfb < kGroupStart[group + 1]; ++sfb)
            scaleLong_[ch][sfb] = int(reader.Read(group < 2 ? slen1 : slen2));
    }
    scaleLong_[ch][21] = 0;
}

void CMp3Decoder::ReadScaleFactorsMpeg2(Mp3BitReader& reader, int ch, bool intensityRight)
{
    GranuleChannel& gc = side_.granule[0][ch];
    int sfc = gc.scalefacCompress;
    int slen[4] = {0, 0, 0, 0};
    int form;
    gc.preflag = 0;
    if (!intensityRight) {
        if (sfc < 400) {
            slen[0] = (sfc >> 4) / 5, slen[1] = (sfc >> 4) % 5, slen[2] = (sfc & 15) >> 2, slen[3] = sfc & 3;
            form = 0;
        } else if (sfc < 500) {
            sfc -= 400;
            slen[0] = (sfc >> 2) / 5, slen[1] = (sfc >> 2) % 5, slen[2] = sfc & 3;
            form = 1;
        } else {
            sfc -= 500;
            slen[0] = sfc / 3, slen[1] = sfc % 3;
            gc.preflag = 1;
            form = 2;
        }
    } else {
        intensityScale_ = sfc & 1;
        int isc = sfc >> 1;
        if (isc < 180) {
            slen[0] = isc / 36, slen[1] = (isc % 36) / 6, slen[2] = (isc % 36) % 6;
            form = 3;
        } else if (isc < 244) {
            isc -= 180;
            slen[0] = (isc % 64) >> 4, slen[1] = (isc % 16) >> 2, slen[2] = isc % 4;
            form = 4;
        } else {
            isc -= 244;
            slen[0] = isc / 3, slen[1] = isc % 3;
            form = 5;
        }
    }
    int kind = IsShort(gc) ? (gc.mixedBlock ? 2 : 1) : 0;
    std::memset(scaleLong_[ch], 0, sizeof(scaleLong_[ch]));
    std::memset(scaleShort_[ch], 0, sizeof(scaleShort_[ch]));
    int index = 0;
    for (int part = 0; part < 4; ++part) {
        int bits = slen[part];
        int limit = (1 << bits) - 1;
        for (int n = 0; n < kPartitions[form][kind][part]; ++n, ++index) {
            int value = int(reader.Read(bits));
            if (kind == 0 || (kind == 2 && index < 6)) {
                scaleLong_[ch][index] = value;
                if (intensityRight)
                    intensityMaxLong_[index] = limit;
            } else {
                int k = kind == 2 ? index - 6 : index;
                int band = (kind == 2 ? 3 : 0) + k / 3;
                if (band > 12)
                    continue;
                scaleShort_[ch][band][k % 3] = value;
                if (intensityRight)
                    intensityMaxShort_[band] = limit;
            }
        }
    }
}

// Lines in Huffman order, each sign · |x|^(4/3) already: long bands, or per short band
// its three windows one after the other; mixed blocks have long bands below line 36.
// Only the lines up to the last non-zero one are scaled; those above are zero.
void CMp3Decoder::Requantize(const GranuleChannel& gc, int ch, float* xr)
{
    const int end = nonZero_[ch];
    const DecoderTables& tables = Tables();
    float gain = tables.GainPow[gc.globalGain + 2];
    const float* sfPow = tables.ScaleFactorPow[gc.scalefacScale];
    auto upTo = [end](int limit) { return limit < end ? limit : end; };
    int line = 0;
    int longEnd = IsShort(gc) ? (gc.mixedBlock ? 36 : 0) : 576;
    for (int sfb = 0; sfb < 22 && line < end && line < longEnd; ++sfb) {
        int bandEnd = upTo(longBands_[sfb + 1] < longEnd ? longBands_[sfb + 1] : longEnd);
        float factor = gain * sfPow[scaleLong_[ch][sfb] + (gc.preflag ? Pretab[sfb] : 0)];
        ScaleRun(xr, line, bandEnd, factor);
        line = bandEnd > line ? bandEnd : line;
    }
    if (longEnd == 576)
        return;
    for (int sfb = gc.mixedBlock ? 3 : 0; sfb < 13 && line < end; ++sfb) {
        int width = shortBands_[sfb + 1] - shortBands_[sfb];
        int start = 3 * shortBands_[sfb];
        if (line < upTo(start)) {
            ScaleRun(xr, line, upTo(start), gain);
            line = upTo(start);
        }
        for (int w = 0; w < 3; ++w) {
            float factor = gain * tables.SubblockGainPow[gc.subblockGain[w]] * sfPow[scaleShort_[ch][sfb][w]];
            int windowEnd = upTo(start + (w + 1) * width);
            if (line < windowEnd) {
                ScaleRun(xr, line, windowEnd, factor);
                line = windowEnd;
            }
        }
    }
}

void CMp3Decoder::MidSide(int gr, int from, int to)
{
    float* left = spectrum_[gr][0];
    float* right = spectrum_[gr][1];
    for (int i = from; i < to; ++i) {
        float m = left[i], s = right[i];
        left[i] = m + s;
        right[i] = m - s;
    }
}

void CMp3Decoder::IntensityBand(int gr, int from, int to, int position, const FrameLayout& layout)
{
    float* left = spectrum_[gr][0];
    float* right = spectrum_[gr][1];
    // Under mid/side the gain was lowered for the reconstruction, which intensity
    // coding does not have; its lines get the level back.
    float restore = layout.midSide ? kSqrt2 : 1.0f;
    float kl, kr;
    if (layout.version == 1) {
        kl = Tables().IntensityMpeg1[position][0] * restore;
        kr = Tables().IntensityMpeg1[position][1] * restore;
    } else if (position == 0) {
        kl = kr = restore;
    } else if (position & 1) {
        kl = Tables().IntensityMpeg2[intensityScale_][(position + 1) / 2] * restore;
        kr = restore;
    } else {
        kl = restore;
        kr = Tables().IntensityMpeg2[intensityScale_][position / 2] * restore;
    }
    for (int i = from; i < to; ++i) {
        float l = left[i];
        left[i] = l * kl;
        right[i] = l * kr;
    }
}

// The right channel's zero part above its last non-zero band carries intensity
// positions; a band with an illegal position is decoded as mid/side or left/right. The
// highest band (long 21, short 12) has no position of its own: it takes that of the band
// below when that band is intensity coded, and is otherwise decoded as the bands without
// intensity coding are, since the band below then holds a scale factor, not a position.
void CMp3Decoder::IntensityStereo(int gr, const FrameLayout& layout)
{
    const GranuleChannel& gc = side_.granule[gr][1];
    const float* right = spectrum_[gr][1];
    auto legal = [&](int position, int max) { return layout.version == 1 ? position < 7 : position != max; };
    auto stereoRest = [&](int from, int to) {
        if (layout.midSide)
            MidSide(gr, from, to);
    };
    int rightEnd = nonZero_[1];
    bool shortBlock = IsShort(gc);
    if (!shortBlock || (gc.mixedBlock && rightEnd <= 36)) {
        int longEnd = shortBlock ? 36 : 576;
        int sfb = 0;
        while (sfb < 22 && longBands_[sfb] < rightEnd) ++sfb;
        int isStart = sfb < 22 ? longBands_[sfb] : 576;
        if (isStart > longEnd)
            isStart = longEnd;
        stereoRest(0, isStart);
        const int firstIntensityBand = sfb;
        for (; sfb < 22 && longBands_[sfb] < longEnd; ++sfb) {
            int from = longBands_[sfb];
            int to = longBands_[sfb + 1] < longEnd ? longBands_[sfb + 1] : longEnd;
            int band = sfb < 21 ? sfb : 20;
            int position = scaleLong_[1][band];
            if (band >= firstIntensityBand && legal(position, intensityMaxLong_[band])) {
                IntensityBand(gr, from, to, position, layout);
            } else {
                stereoRest(from, to);
            }
        }
        if (!shortBlock)
            return;
        // A mixed block whose right channel ends in its long part: all short bands are
        // intensity coded.
        for (int band = 3; band < 13; ++band) {
            int width = shortBands_[band + 1] - shortBands_[band];
            for (int w = 0; w < 3; ++w) {
                int from = 3 * shortBands_[band] + w * width;
                int positionBand = band < 12 ? band : 11;
                int position = scaleShort_[1][positionBand][w];
                if (legal(position, intensityMaxShort_[positionBand]))
                    IntensityBand(gr, from, from + width, position, layout);
                else
                    stereoRest(from, from + width);
            }
        }
        return;
    }
    int firstBand = gc.mixedBlock ? 3 : 0;
    if (gc.mixedBlock)
        stereoRest(0, 3 * shortBands_[3]);
    // Per window, the highest band that holds a non-zero right line, found before the
    // stereo processing changes any of them.
    int last[3];
    for (int w = 0; w < 3; ++w) {
        last[w] = firstBand - 1;
        for (int band = firstBand; band < 13; ++band) {
            int width = shortBands_[band + 1] - shortBands_[band];
            int from = 3 * shortBands_[band] + w * width;
            for (int i = from; i < from + width; ++i)
                if (right[i] != 0.0f) {
                    last[w] = band;
                    break;
                }
        }
    }
    for (int w = 0; w < 3; ++w) {
        for (int band = firstBand; band < 13; ++band) {
            int width = shortBands_[band + 1] - shortBands_[band];
            int from = 3 * shortBands_[band] + w * width;
            int positionBand = band < 12 ? band : 11;
            int position = scaleShort_[1][positionBand][w];
            if (positionBand > last[w] && legal(position, intensityMaxShort_[positionBand]))
                IntensityBand(gr, from, from + width, position, layout);
            else
                stereoRest(from, from + width);
        }
    }
}

// Short blocks from Huffman order (band, window, line) to the filter bank's order,
// where each subband holds its 18 values as 6 frequencies × 3 windows. Returns the line
// from which on the reordered spectrum is zero, given the one before (`extent`).
int CMp3Decoder::Reorder(const GranuleChannel& gc, float* xr, int extent)
{
    if (!IsShort(gc))
        return extent;
    float reordered[576];
    int firstBand = gc.mixedBlock ? 3 : 0;
    int start = 3 * shortBands_[firstBand];
    for (int band = firstBand; band < 13; ++band) {
        int from = shortBands_[band];
        int width = shortBands_[band + 1] - from;
        for (int w = 0; w < 3; ++w)
            for (int j = 0; j < width; ++j) reordered[3 * (from + j) + w] = xr[3 * from + w * width + j];
    }
    std::memcpy(xr + start, reordered + start, sizeof(float) * size_t(576 - start));
    // The lines of a band stay inside the band's three windows.
    int band = 0;
    while (band < 13 && 3 * shortBands_[band + 1] < extent) ++band;
    return extent > 0 && band < 13 ? 3 * shortBands_[band + 1] : (extent > 0 ? 576 : 0);
}

void CMp3Decoder::DecodeGranule(int gr, const FrameLayout& layout, uint8_t* pcm)
{
    if (layout.channels == 2) {
        if (layout.intensity) {
            IntensityStereo(gr, layout);
        } else if (layout.midSide) {
            MidSide(gr, 0, nonZero_[0] > nonZero_[1] ? nonZero_[0] : nonZero_[1]);
        }
    }
    // From these lines on each channel's spectrum is zero, so that the filter banks look
    // for its last non-zero line only below them. Stereo processing and the mono mix carry
    // lines from one channel into the other: with two channels both take the larger one.
    int extent[2] = {nonZero_[0], nonZero_[0]};
    if (layout.channels == 2)
        extent[0] = extent[1] = nonZero_[0] > nonZero_[1] ? nonZero_[0] : nonZero_[1];
    for (int ch = 0; ch < layout.channels; ++ch) {
        extent[ch] = Reorder(side_.granule[gr][ch], spectrum_[gr][ch], extent[ch]);
        extent[ch] = Antialias(side_.granule[gr][ch], spectrum_[gr][ch], extent[ch]);
    }
    if (layout.channels == 2 && (convert_ & 3) == 1)
        extent[0] = extent[0] > extent[1] ? extent[0] : extent[1];
    if (outputChannels_ == 2) {
        for (int out = 0; out < 2; ++out) {
            int source = layout.channels == 1 ? 0 : out;
            HybridFilter(side_.granule[gr][source], spectrum_[gr][source], out, extent[source]);
        }
        Synthesize(pcm);
        return;
    }
    int source = 0;
    if (layout.channels == 2) {
        int conversion = convert_ & 3;
        if (conversion == 3)
            source = 1;
        if (conversion == 1) {
            float* left = spectrum_[gr][0];
            const float* right = spectrum_[gr][1];
            for (int i = 0; i < 576; ++i) left[i] += right[i];
        }
    }
    HybridFilter(side_.granule[gr][source], spectrum_[gr][source], 0, extent[source]);
    Synthesize(pcm);
}
