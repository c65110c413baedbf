// kompplay.exe: plays one MP3 file through KOMPDll.dll, bound by name as the game binds it.
//   kompplay FILE [--loop] [--volume N] [--mute] [--seconds S] [--free-early] [--exit-early]
// Plays for S seconds (by default the file's length), then closes every sound. --free-early
// frees the library at once and waits (bounded) until the sound's end unloads it;
// --exit-early ends the process while the sound plays. Exit codes: 0 played, 1 bad
// arguments, 2 KOMPPlayFile gave 0, 3 the library or one of its exports is missing, 4 with
// --free-early: the library was still loaded 10 s after the sound's time.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "DllBinding.h"
#include "WholeFile.h"
#include "KOMPExports.h"
#include "Mp3FrameWalk.h"

namespace {

struct Options {
    const char* file = nullptr;
    bool loop = false;
    bool mute = false;
    bool freeEarly = false;
    bool exitEarly = false;
    bool hasVolume = false;
    int volume = 0;
    double seconds = -1;
};

bool ParseOptions(int argc, char** argv, Options* options)
{
    for (int i = 1; i < argc; ++i) {
        const char* a = argv[i];
        bool hasValue = i + 1 < argc;
        if (!std::strcmp(a, "--loop"))
            options->loop = true;
        else if (!std::strcmp(a, "--mute"))
            options->mute = true;
        else if (!std::strcmp(a, "--free-early"))
            options->freeEarly = true;
        else if (!std::strcmp(a, "--exit-early"))
            options->exitEarly = true;
        else if (!std::strcmp(a, "--volume") && hasValue)
            options->hasVolume = true, options->volume = std::atoi(argv[++i]);
        else if (!std::strcmp(a, "--seconds") && hasValue)
            options->seconds = std::atof(argv[++i]);
        else if (a[0] != '-' && !options->file)
            options->file = a;
        else
            return false;
    }
    return options->file != nullptr;
}

// The file's playing time by its frames, 0 when it holds none.
double PlayingSeconds(const char* path)
{
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, &bytes))
        return 0;
    auto decoder = std::make_unique<CMp3Decoder>();
    Mp3AudioSpan span;
    Mp3FrameWalk walk;
    if (!FindAudioSpan(*decoder, bytes.data(), bytes.size(), &span) ||
        !walk.Open(decoder.get(), bytes.data() + span.start, span.length))
        return 0;
    long frames = 0;
    while (walk.Next(nullptr)) ++frames;
    const MpegFrameInfo& first = walk.FirstFrame();
    int samplesPerFrame = first.version == 1 ? 1152 : 576;
    return double(frames) * samplesPerFrame / first.sampleRate;
}

// The library's exports, bound by name: all twelve or none.
const char* const kExportNames[12] = {"KOMPInit",       "KOMPIsValid",  "KOMPPlayFile",    "KOMPStopPlayName",
                                      "KOMPStopPlayID", "KOMPCloseAll", "KOMPDeleteMusic", "KOMPSetVolume",
                                      "KOMPSetMute",    "KOMPGetMute",  "KOMPSetVolumeF",  "KOMPSetVolumeD"};

enum { kInit = 0, kPlayFile = 2, kCloseAll = 5, kSetVolume = 7, kSetMute = 8 };

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(
            stderr,
            "usage: kompplay FILE [--loop] [--volume N] [--mute] [--seconds S] [--free-early] [--exit-early]\n");
        return 1;
    }
    double seconds = options.seconds >= 0 ? options.seconds : PlayingSeconds(options.file);
    CDllBinding library("KOMPDll.dll", kExportNames, 12, 0);
    if (!library.Bind()) {
        std::fprintf(stderr, "kompplay: KOMPDll.dll or one of its exports is missing\n");
        return 3;
    }
    library.Export<KOMPInitFn>(kInit)();
    if (options.hasVolume)
        library.Export<KOMPSetVolumeFn>(kSetVolume)(options.volume);
    int id = library.Export<KOMPPlayFileFn>(kPlayFile)(options.file, options.loop ? 1 : 0);
    if (id == 0) {
        std::fprintf(stderr, "kompplay: %s does not play\n", options.file);
        library.Unload();
        return 2;
    }
    // Muting reaches the sounds that play, not those started later.
    if (options.mute)
        library.Export<KOMPSetMuteFn>(kSetMute)(1);
    if (options.exitEarly)
        return 0;  // the sound is still playing
    if (options.freeEarly) {
        library.Unload();
        // The sound's threads hold the library until they end.
        DWORD bound = ::GetTickCount() + DWORD(seconds * 1000) + 10000;
        while (::GetModuleHandleA("KOMPDll.dll") && LONG(bound - ::GetTickCount()) > 0) ::Sleep(20);
        return ::GetModuleHandleA("KOMPDll.dll") ? 4 : 0;
    }
    ::Sleep(DWORD(seconds * 1000));
    library.Export<KOMPCloseAllFn>(kCloseAll)();
    library.Unload();
    return 0;
}
