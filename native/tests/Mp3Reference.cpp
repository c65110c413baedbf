// libmpg123 as the reference decoder, and small host helpers; see Mp3Reference.h.
#include "Mp3Reference.h"

#include <cstdlib>
#include <fstream>
#include <iterator>

std::vector<float> ReferenceDecode(const std::vector<uint8_t>& stream, long rate, int channels)
{
    std::vector<float> samples;
    ReferenceFrames(stream, {MPG123_QUIET | MPG123_FORCE_FLOAT, rate, channels},
                    [&](const unsigned char* audio, size_t bytes) {
                        const float* first = reinterpret_cast<const float*>(audio);
                        samples.insert(samples.end(), first, first + bytes / sizeof(float));
                        return true;
                    });
    return samples;
}

bool RunCommand(const std::string& command) { return std::system(command.c_str()) == 0; }

std::vector<uint8_t> ReadFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

std::string MakeTempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/zuriz-mp3-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    return mkdtemp(name.data()) ? std::string(name.data()) : std::string();
}
