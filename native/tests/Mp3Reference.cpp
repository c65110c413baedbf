// libmpg123 as the reference decoder, and small host helpers; see Mp3Reference.h.
#include "Mp3Reference.h"

#include <mpg123.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

std::vector<float> ReferenceDecode(const std::vector<uint8_t>& stream, long rate, int channels) {
  std::vector<float> samples;
  mpg123_handle* handle = mpg123_new(nullptr, nullptr);
  if (!handle) return samples;
  mpg123_param(handle, MPG123_FLAGS, MPG123_QUIET | MPG123_FORCE_FLOAT, 0);
  mpg123_format_none(handle);
  mpg123_format(handle, rate, channels == 1 ? MPG123_MONO : MPG123_STEREO, MPG123_ENC_FLOAT_32);
  mpg123_open_feed(handle);
  mpg123_feed(handle, stream.data(), stream.size());
  for (;;) {
    off_t frame;
    unsigned char* audio;
    size_t bytes;
    int result = mpg123_decode_frame(handle, &frame, &audio, &bytes);
    if (result != MPG123_OK && result != MPG123_NEW_FORMAT) break;
    const float* first = reinterpret_cast<const float*>(audio);
    samples.insert(samples.end(), first, first + bytes / sizeof(float));
  }
  mpg123_delete(handle);
  return samples;
}

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string MakeTempFolder() {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/zuriz-mp3-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}
