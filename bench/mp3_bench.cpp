// Decodes MP3 files with the music library's Layer III decoder as the Windows build has
// it, on the vector path it chooses and on the scalar one, and prints each as multiples
// of real time (bench/Mp3BenchRuns.h says how they are taken). No libmpg123 is built for
// MinGW here: tools/bench-mp3 sets these figures beside the native libmpg123 ones of the
// same run. Usage: mp3_bench.exe files...
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Mp3BenchRuns.h"
#include "Mp3VectorPath.h"
#include "WholeFile.h"

namespace {

double Now()
{
    LARGE_INTEGER frequency, now;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&now);
    return double(now.QuadPart) / double(frequency.QuadPart);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: mp3_bench.exe files...\n");
        return 2;
    }
    std::printf("ours: the %s path, and the scalar one\n", Mp3VectorPathName(Mp3ActiveVectorPath()));
    std::printf("%-30s %10s %10s\n", "file", "ours x RT", "scalar");
    auto ours = [](const std::vector<uint8_t>& d) { mp3bench::DecodeOurs(d); };
    int status = 0;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        for (const char* p = argv[i]; *p; ++p)
            if (*p == '/' || *p == '\\')
                name = p + 1;
        std::vector<BYTE> bytes;
        const double seconds = ReadFileBytes(argv[i], &bytes) ? mp3bench::DecodeOurs(bytes).Seconds() : 0;
        if (seconds <= 0) {
            std::printf("%-30s not decodable\n", name);
            status = 1;
            continue;
        }
        double best = 0, scalar = 0;
        for (int round = 0; round < mp3bench::kRounds; ++round) {
            best = std::max(best, mp3bench::TimesRealTime(bytes, seconds, Now, ours));
            Mp3ForceVectorPath(Mp3VectorPath::Scalar);
            scalar = std::max(scalar, mp3bench::TimesRealTime(bytes, seconds, Now, ours));
            Mp3ChooseVectorPath();
        }
        std::printf("%-30s %10.0f %10.0f\n", name, best, scalar);
    }
    return status;
}
