// Decodes the same MP3 files with the project's decoder (on the vector path it chooses and
// on the scalar one), libmpg123 and (when found) libmad in one run, and prints each as
// multiples of real time with the ratios (bench/Mp3BenchRuns.h says how they are taken).
// Usage: mp3_bench [--no-scalar] [files...]; without files it encodes its own with sox and
// lame; --no-scalar leaves the scalar path out (to profile one path), MP3_VECTOR_PATH names
// the path to measure.
// mp3_bench --make folder only writes its own files into the folder (for tools/bench-mp3).
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include <time.h>

#ifdef HAVE_LIBMAD
#include <mad.h>
#endif

#include "Mp3BenchRuns.h"
#include "Mp3Reference.h"
#include "Mp3VectorPath.h"

namespace {

// The thread's processor time in seconds.
double Now()
{
    // Processor time leaves out waiting and other processes' work, but also whatever a decoder
    // would do on another thread.
    timespec t;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

// One table row: the label printed and the whole file in memory, so that no disk reading falls
// into the timings.
struct Stream {
    std::string name;
    std::vector<uint8_t> bytes;
};

size_t DecodeMpg123(const std::vector<uint8_t>& data)
{
    size_t samples = 0;
    ReferenceFrames(data, {}, [&](const unsigned char*, size_t bytes) {
        // Two bytes make one sample, and channels count separately: 4608 bytes of stereo are 2304
        // samples.
        samples += bytes / 2;
        return true;
    });
    return samples;
}

#ifdef HAVE_LIBMAD
// Rounds, clips and narrows a libmad fixed-point sample, where MAD_F_ONE is full scale. With 28
// fraction bits the shift is 13 and the rounding term 4096, half a 16-bit step, so 0.5 becomes
// 16384.
inline int16_t MadTo16(mad_fixed_t sample)
{
    sample += 1L << (MAD_F_FRACBITS - 16);
    // Clipping comes after the rounding, which can itself lift a sample just below full scale to
    // MAD_F_ONE; that would shift to 32768 and not fit in 16 bits.
    if (sample >= MAD_F_ONE)
        sample = MAD_F_ONE - 1;
    if (sample < -MAD_F_ONE)
        sample = -MAD_F_ONE;
    return int16_t(sample >> (MAD_F_FRACBITS + 1 - 16));
}

size_t DecodeMad(const std::vector<uint8_t>& data)
{
    mad_stream stream;
    mad_frame frame;
    mad_synth synth;
    mad_stream_init(&stream);
    mad_frame_init(&frame);
    mad_synth_init(&synth);
    mad_stream_buffer(&stream, data.data(), data.size());
    // Each frame overwrites the last one's samples; only their count is returned.
    static int16_t out[1152 * 2];
    size_t samples = 0;
    for (;;) {
        // Nonzero means no frame was decoded. After a recoverable error, such as lost sync, the
        // next call goes on further along the stream; any other ends the loop, as does running out
        // of data, since the buffer is never refilled.
        if (mad_frame_decode(&frame, &stream)) {
            if (MAD_RECOVERABLE(stream.error))
                continue;
            break;
        }
        mad_synth_frame(&synth, &frame);
        unsigned n = synth.pcm.length, channels = synth.pcm.channels;
        // Interleaves the channels: in stereo, sample 1 of channel 1 lands at index 3.
        for (unsigned i = 0; i < n; ++i)
            for (unsigned c = 0; c < channels; ++c)
                out[(i * channels + c) % (1152 * 2)] = MadTo16(synth.pcm.samples[c][i]);
        samples += n * channels;
    }
    mad_synth_finish(&synth);
    mad_frame_finish(&frame);
    mad_stream_finish(&stream);
    return samples;
}
#endif

// The benchmark's own files, encoded into folder as <file>.mp3.
std::vector<Stream> MakeStreams(const std::string& folder)
{
    std::vector<Stream> streams;
    struct Spec {
        const char* name;
        const char* file;
        int rate, channels;
        const char* lame;
    } specs[] = {{"44.1 kHz stereo 128 kbit/s", "44k1-stereo-128k", 44100, 2, "--cbr -b 128"},
                 {"44.1 kHz joint VBR -V 2", "44k1-joint-v2", 44100, 2, "-V 2"},
                 {"22.05 kHz stereo 64 kbit/s", "22k05-stereo-64k", 22050, 2, "--cbr -b 64"},
                 {"48 kHz mono 96 kbit/s", "48k-mono-96k", 48000, 1, "--cbr -b 96"},
                 {"16 kHz stereo 32 kbit/s", "16k-stereo-32k", 16000, 2, "--cbr -b 32"}};
    for (const Spec& spec : specs) {
        std::string out = folder + "/" + spec.file + ".mp3";
        // The -R option keeps sox's noise the same from run to run. Every spec reuses in.wav, and
        // lame starts only if sox succeeded.
        std::string command = "sox -q -R -n -r " + std::to_string(spec.rate) + " -c " + std::to_string(spec.channels) +
                              " -b 16 " + folder +
                              "/in.wav synth 30 pinknoise sine 200-4000 gain -10 && lame --quiet " + spec.lame + " " +
                              folder + "/in.wav " + out;
        // A failed encoding is left out, so the result can hold fewer streams than there are
        // specs.
        if (!RunCommand(command))
            continue;
        streams.push_back({spec.name, ReadFileBytes(out)});
    }
    RunCommand("rm -f '" + folder + "/in.wav'");
    return streams;
}

}  // namespace

int main(int argc, char** argv)
{
    // Succeeds only if all five specs were encoded; the 5 must follow the length of the specs
    // table.
    if (argc == 3 && std::strcmp(argv[1], "--make") == 0)
        return MakeStreams(argv[2]).size() == 5 ? 0 : 1;
    // The option counts only as the first argument; the files then start at index 2.
    const bool withScalar = !(argc > 1 && std::strcmp(argv[1], "--no-scalar") == 0);
    std::vector<Stream> streams;
    for (int i = withScalar ? 1 : 2; i < argc; ++i) {
        const char* slash = std::strrchr(argv[i], '/');
        streams.push_back({slash ? slash + 1 : argv[i], ReadFileBytes(argv[i])});
    }
    if (streams.empty()) {
        std::string folder = MakeTempFolder();
        streams = MakeStreams(folder);
        // The streams already hold their bytes, so the folder can go before the measuring.
        RunCommand("rm -rf '" + folder + "'");
    }
    // Must precede the heading, which prints the active path.
    if (!mp3bench::ForceMeasuredPath()) {
        std::fprintf(stderr, "MP3_VECTOR_PATH names no path this machine has\n");
        return 2;
    }
    std::printf("ours: the %s path%s; ratios above 1 mean ours is faster\n", Mp3VectorPathName(Mp3ActiveVectorPath()),
                withScalar ? ", and the scalar one" : "");
    std::printf("%-30s %10s %10s %10s %10s %9s %9s %9s\n", "file", "ours x RT", "scalar", "mpg123", "libmad", "/mpg123",
                "scalar/", "/libmad");
    for (const Stream& s : streams) {
        // One untimed decode gives the playing time that every measurement below shares, and weeds
        // out files that yield no audio.
        const double seconds = mp3bench::DecodeOurs(s.bytes).Seconds();
        if (seconds <= 0) {
            std::printf("%-30s not decodable\n", s.name.c_str());
            continue;
        }
        // Each keeps the best result over the calls of the lambda; without libmad, mad stays 0 and
        // its columns print 0.
        double mpg123 = 0, mad = 0;
        const mp3bench::PathFigures ours = mp3bench::MeasurePaths(s.bytes, seconds, Now, withScalar, [&] {
            mpg123 = std::max(mpg123, mp3bench::TimesRealTime(s.bytes, seconds, Now, DecodeMpg123));
#ifdef HAVE_LIBMAD
            mad = std::max(mad, mp3bench::TimesRealTime(s.bytes, seconds, Now, DecodeMad));
#endif
        });
        const double best = ours.measured, scalar = ours.scalar;
        // Speeds divide directly: 600 times real time against 400 prints 1.50. The scalar/ column
        // is the scalar path over mpg123.
        std::printf("%-30s %10.0f %10.0f %10.0f %10.0f %9.2f %9.2f %9.2f\n", s.name.c_str(), best, scalar, mpg123, mad,
                    best / mpg123, scalar / mpg123, mad > 0 ? best / mad : 0.0);
    }
    return 0;
}
