// Decodes MP3 files with the music library's Layer III decoder as the Windows build has
// it, on the vector path it chooses and on the scalar one, and prints each as multiples
// of real time (bench/Mp3BenchRuns.h says how they are taken). No libmpg123 is built for
// MinGW here: tools/bench-mp3 sets these figures beside the native libmpg123 ones of the
// same run. Usage: mp3_bench.exe [--no-scalar] files...; --no-scalar leaves the scalar
// path out (to profile one path), MP3_VECTOR_PATH names the path to measure.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "Mp3BenchRuns.h"
#include "Mp3VectorPath.h"
#include "WholeFile.h"

namespace {

// The thread's processor time, user and kernel, in seconds.
double Now()
{
    FILETIME created, exited, kernel, user;
    if (!::GetThreadTimes(::GetCurrentThread(), &created, &exited, &kernel, &user))
        return 0;
    auto ticks = [](const FILETIME& t) { return double(uint64_t(t.dwHighDateTime) << 32 | t.dwLowDateTime); };
    return (ticks(kernel) + ticks(user)) * 1e-7;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool withScalar = !(argc > 1 && std::strcmp(argv[1], "--no-scalar") == 0);
    const int first = withScalar ? 1 : 2;
    if (argc <= first) {
        std::fprintf(stderr, "usage: mp3_bench.exe [--no-scalar] files...\n");
        return 2;
    }
    if (!mp3bench::ForceMeasuredPath()) {
        std::fprintf(stderr, "MP3_VECTOR_PATH names no path this machine has\n");
        return 2;
    }
    std::printf("ours: the %s path%s\n", Mp3VectorPathName(Mp3ActiveVectorPath()),
                withScalar ? ", and the scalar one" : "");
    std::printf("%-30s %10s %10s\n", "file", "ours x RT", "scalar");
    int status = 0;
    for (int i = first; i < argc; ++i) {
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
        const mp3bench::PathFigures ours = mp3bench::MeasurePaths(bytes, seconds, Now, withScalar, [] {});
        std::printf("%-30s %10.0f %10.0f\n", name, ours.measured, ours.scalar);
    }
    return status;
}
