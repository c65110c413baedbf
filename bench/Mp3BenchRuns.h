// What the MP3 benchmarks measure, natively (native/bench/Mp3Bench.cpp) and under Wine
// (bench/mp3_bench.cpp) alike: a whole file decoded by CMp3Decoder frame by frame, as
// multiples of real time: seconds of sound per second of the decoding thread's processor
// time, so that the time a busy machine keeps the thread waiting does not count; the best
// of several runs, the decoders of one benchmark taking turns. Plain C++ over the portable
// decoder and the tests' loop over a stream (tests/mplayer/Mp3DecodeLoop.h).
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "Mp3DecodeLoop.h"
#include "Mp3Decoder.h"
#include "Mp3VectorPath.h"

namespace mp3bench {

struct Decoded {
    size_t samples = 0;  // all channels
    long rate = 0;
    int channels = 0;
    double Seconds() const { return rate && channels ? double(samples) / channels / double(rate) : 0; }
};

inline Decoded DecodeOurs(const std::vector<uint8_t>& data)
{
    Decoded result;
    auto decoder = std::make_unique<CMp3Decoder>();
    std::optional<MpegFrameInfo> first = DecodeFrames(
        *decoder, data, [&](const MpegDecodeRequest& request) { result.samples += size_t(request.pcmBytes) / 2; });
    if (first) {
        result.rate = decoder->StoredSampleRate();
        result.channels = first->channels;
    }
    return result;
}

// Multiples of real time of one timed run of at least half a second; now() gives the
// calling thread's processor time in seconds (each program has its own clock). Wine counts
// that time in steps of 10 ms, which half a second keeps to 2 %.
template <class Now, class Decode>
double TimesRealTime(const std::vector<uint8_t>& data, double seconds, Now now, Decode decode)
{
    int runs = 0;
    const double start = now();
    double elapsed = 0;
    do {
        decode(data);
        ++runs;
        elapsed = now() - start;
    } while (elapsed < 0.5);
    return seconds * runs / elapsed;
}

constexpr int kRounds = 6;

// The path measured beside the scalar one: the one MP3_VECTOR_PATH names (scalar, sse2,
// avx2), so that one path can be compared across builds, else the decoder's own choice.
// False when the variable names no path this machine has.
inline bool ForceMeasuredPath()
{
    const char* name = std::getenv("MP3_VECTOR_PATH");
    return !name || !*name || Mp3ForceVectorPathByName(name);
}

// The best figures of kRounds rounds: the measured path's and the scalar one's, taken in
// turn, with the other decoders' of the same rounds (others() adds their runs). Without
// the scalar path (for profiling one path) its figure stays 0.
struct PathFigures {
    double measured = 0;
    double scalar = 0;
};
template <class Now, class Others>
PathFigures MeasurePaths(const std::vector<uint8_t>& data, double seconds, Now now, bool withScalar, Others others)
{
    auto ours = [](const std::vector<uint8_t>& d) { DecodeOurs(d); };
    const Mp3VectorPath measured = Mp3ActiveVectorPath();
    PathFigures figures;
    for (int round = 0; round < kRounds; ++round) {
        figures.measured = std::max(figures.measured, TimesRealTime(data, seconds, now, ours));
        if (withScalar) {
            Mp3ForceVectorPath(Mp3VectorPath::Scalar);
            figures.scalar = std::max(figures.scalar, TimesRealTime(data, seconds, now, ours));
            Mp3ForceVectorPath(measured);
        }
        others();
    }
    return figures;
}

}  // namespace mp3bench
