// Decodes the same MP3 files with the project's decoder (on the vector path it chooses and
// on the scalar one), libmpg123 and (when found) libmad in one run, and prints each as
// multiples of real time with the ratios. Each figure is the best of several short runs
// taken in turn, so that a busy machine slows every decoder alike.
// Usage: mp3_bench [files...]; without files it encodes its own with sox and lame.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <mpg123.h>
#ifdef HAVE_LIBMAD
#include <mad.h>
#endif

#include "Mp3Decoder.h"
#include "Mp3Reference.h"
#include "Mp3VectorPath.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Stream {
  std::string name;
  std::vector<uint8_t> bytes;
  double seconds = 0;  // of audio
};

// Returns the number of PCM samples (all channels) decoded.
size_t DecodeOurs(const std::vector<uint8_t>& data, long* rate, int* channels) {
  auto decoder = std::make_unique<CMp3Decoder>();
  if (!decoder->Init(data.data(), int(data.size()))) return 0;
  MpegFrameInfo info{};
  decoder->ParseFrameInfo(data.data(), int(data.size()), &info, 0);
  *rate = decoder->StoredSampleRate();
  *channels = info.channels;
  std::vector<uint8_t> pcm(size_t(decoder->StoredPcmBytes()));
  size_t samples = 0, offset = 0;
  while (offset + 4 < data.size()) {
    MpegDecodeRequest request{};
    request.frame = data.data() + offset;
    request.bytes = int(data.size() - offset);
    request.pcm = pcm.data();
    request.pcmCapacity = int(pcm.size());
    if (!decoder->DecodeFrame(&request)) break;
    samples += size_t(request.pcmBytes) / 2;
    offset += size_t(request.bytes);
  }
  return samples;
}

size_t DecodeMpg123(const std::vector<uint8_t>& data) {
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET, 0);
  mpg123_open_feed(handle);
  mpg123_feed(handle, data.data(), data.size());
  size_t samples = 0;
  for (;;) {
    off_t frame;
    unsigned char* audio;
    size_t bytes;
    int result = mpg123_decode_frame(handle, &frame, &audio, &bytes);
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    samples += bytes / 2;
  }
  mpg123_delete(handle);
  return samples;
}

#ifdef HAVE_LIBMAD
inline int16_t MadTo16(mad_fixed_t sample) {
  sample += 1L << (MAD_F_FRACBITS - 16);
  if (sample >= MAD_F_ONE) sample = MAD_F_ONE - 1;
  if (sample < -MAD_F_ONE) sample = -MAD_F_ONE;
  return int16_t(sample >> (MAD_F_FRACBITS + 1 - 16));
}

size_t DecodeMad(const std::vector<uint8_t>& data) {
  mad_stream stream;
  mad_frame frame;
  mad_synth synth;
  mad_stream_init(&stream);
  mad_frame_init(&frame);
  mad_synth_init(&synth);
  mad_stream_buffer(&stream, data.data(), data.size());
  static int16_t out[1152 * 2];
  size_t samples = 0;
  for (;;) {
    if (mad_frame_decode(&frame, &stream)) {
      if (MAD_RECOVERABLE(stream.error)) continue;
      break;
    }
    mad_synth_frame(&synth, &frame);
    unsigned n = synth.pcm.length, channels = synth.pcm.channels;
    for (unsigned i = 0; i < n; ++i)
      for (unsigned c = 0; c < channels; ++c) out[(i * channels + c) % (1152 * 2)] = MadTo16(synth.pcm.samples[c][i]);
    samples += n * channels;
  }
  mad_synth_finish(&synth);
  mad_frame_finish(&frame);
  mad_stream_finish(&stream);
  return samples;
}
#endif

// Multiples of real time, of one decoding run of at least a quarter second.
template <typename Decode>
double TimesRealTime(const Stream& s, Decode decode) {
  int runs = 0;
  auto start = Clock::now();
  double elapsed = 0;
  do {
    decode(s.bytes);
    ++runs;
    elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  } while (elapsed < 0.25);
  return s.seconds * runs / elapsed;
}

constexpr int kRounds = 6;

std::vector<Stream> MakeStreams() {
  std::vector<Stream> streams;
  std::string folder = MakeTempFolder();
  struct Spec {
    const char* name;
    int rate, channels;
    const char* lame;
  } specs[] = {{"44.1 kHz stereo 128 kbit/s", 44100, 2, "--cbr -b 128"},
               {"44.1 kHz joint VBR -V 2", 44100, 2, "-V 2"},
               {"22.05 kHz stereo 64 kbit/s", 22050, 2, "--cbr -b 64"},
               {"48 kHz mono 96 kbit/s", 48000, 1, "--cbr -b 96"},
               {"16 kHz stereo 32 kbit/s", 16000, 2, "--cbr -b 32"}};
  for (const Spec& spec : specs) {
    std::string command = "sox -q -R -n -r " + std::to_string(spec.rate) + " -c " + std::to_string(spec.channels) +
                          " -b 16 " + folder + "/in.wav synth 30 pinknoise sine 200-4000 gain -10 && lame --quiet " +
                          spec.lame + " " + folder + "/in.wav " + folder + "/out.mp3";
    if (!RunCommand(command)) continue;
    streams.push_back({spec.name, ReadFileBytes(folder + "/out.mp3"), 0});
  }
  RunCommand("rm -rf '" + folder + "'");
  return streams;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<Stream> streams;
  for (int i = 1; i < argc; ++i) streams.push_back({argv[i], ReadFileBytes(argv[i]), 0});
  if (streams.empty()) streams = MakeStreams();
  const Mp3VectorPath chosen = Mp3ActiveVectorPath();
  std::printf("ours: the %s path, and the scalar one; ratios above 1 mean ours is faster\n",
              Mp3VectorPathName(chosen));
  std::printf("%-30s %10s %10s %10s %10s %9s %9s %9s\n", "file", "ours x RT", "scalar", "mpg123", "libmad",
              "/mpg123", "scalar/", "/libmad");
  auto decodeOurs = [](const std::vector<uint8_t>& d) {
    long r;
    int c;
    DecodeOurs(d, &r, &c);
  };
  for (Stream& s : streams) {
    long rate = 0;
    int channels = 0;
    size_t samples = DecodeOurs(s.bytes, &rate, &channels);
    if (!samples || !rate || !channels) {
      std::printf("%-30s not decodable\n", s.name.c_str());
      continue;
    }
    s.seconds = double(samples) / double(channels) / double(rate);
    double ours = 0, scalar = 0, mpg123 = 0, mad = 0;
    for (int round = 0; round < kRounds; ++round) {
      ours = std::max(ours, TimesRealTime(s, decodeOurs));
      Mp3ForceVectorPath(Mp3VectorPath::Scalar);
      scalar = std::max(scalar, TimesRealTime(s, decodeOurs));
      Mp3ChooseVectorPath();
      mpg123 = std::max(mpg123, TimesRealTime(s, DecodeMpg123));
#ifdef HAVE_LIBMAD
      mad = std::max(mad, TimesRealTime(s, DecodeMad));
#endif
    }
    std::printf("%-30s %10.0f %10.0f %10.0f %10.0f %9.2f %9.2f %9.2f\n", s.name.c_str(), ours, scalar, mpg123, mad,
                ours / mpg123, scalar / mpg123, mad > 0 ? ours / mad : 0.0);
  }
  return 0;
}
