// The library as the game meets it: KOMPDll.dll bound by name and by ordinal, kompplay.exe
// playing through it, and the real wave-out device of Wine: none with Wine's own home, the
// ALSA null device when CTest points HOME at a folder whose .asoundrc names it (the
// RealNullDevice tests, run by the test of that name).
#include <gtest/gtest.h>

#include <windows.h>

#include <mmsystem.h>

#include <string>
#include <vector>

#include "CMusicManager.h"
#include "CurrentFolder.h"
#include "KOMPExports.h"
#include "Mp3Decoder.h"
#include "Mp3TestFiles.h"
#include "RecordingDevice.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

const char* const kExports[12] = {"KOMPInit",       "KOMPIsValid",  "KOMPPlayFile",    "KOMPStopPlayName",
                                  "KOMPStopPlayID", "KOMPCloseAll", "KOMPDeleteMusic", "KOMPSetVolume",
                                  "KOMPSetMute",    "KOMPGetMute",  "KOMPSetVolumeF",  "KOMPSetVolumeD"};

MMRESULT OpenWaveMapper()
{
    WAVEFORMATEX format = {WAVE_FORMAT_PCM, 2, 44100, 44100 * 4, 4, 16, 0};
    HWAVEOUT device = nullptr;
    MMRESULT result = waveOutOpen(&device, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL);
    if (result == MMSYSERR_NOERROR)
        waveOutClose(device);
    return result;
}

// A short silent stream: these tests look at the library and the program, not at the sound.
std::vector<uint8_t> SilentFile() { return SilentStream(40).bytes; }

std::string WriteSilentFile(const TempFolder& folder)
{
    std::vector<uint8_t> bytes = SilentFile();
    std::string path = folder / "silence.mp3";
    WriteFileText(path, std::string(bytes.begin(), bytes.end()));
    return path;
}

}  // namespace

TEST(KOMPDll, ExportsByNameAndOrdinalAgree)
{
    HMODULE library = LoadLibraryA("KOMPDll.dll");
    ASSERT_NE(library, nullptr);
    for (int i = 0; i < 12; ++i) {
        FARPROC byName = GetProcAddress(library, kExports[i]);
        EXPECT_NE(byName, nullptr) << kExports[i];
        EXPECT_EQ(byName, GetProcAddress(library, MAKEINTRESOURCEA(i + 1))) << kExports[i];
    }
    auto isValid =
        reinterpret_cast<KOMPIsValidFn>(reinterpret_cast<void (*)()>(GetProcAddress(library, "KOMPIsValid")));
    auto init = reinterpret_cast<KOMPInitFn>(reinterpret_cast<void (*)()>(GetProcAddress(library, "KOMPInit")));
    EXPECT_EQ(isValid(), 0);
    EXPECT_EQ(init(), 1);
    EXPECT_EQ(init(), 1);
    EXPECT_EQ(isValid(), 1);
    EXPECT_TRUE(FreeLibrary(library));
}

TEST(KOMPPlay, WithoutTheLibraryExitsThree)
{
    TempFolder folder;
    std::string alone = folder / "kompplay.exe";
    ASSERT_TRUE(CopyFileA((TestBinFolder() + "\\kompplay.exe").c_str(), alone.c_str(), FALSE));
    // The search order takes the current folder too: the child's is the test's.
    CurrentFolderKeeper kept;
    ASSERT_TRUE(SetCurrentDirectoryA(folder.path.c_str()));
    EXPECT_EQ(RunProgram(alone, {WriteSilentFile(folder)}), 3);
}

TEST(RealDevice, NoneWithWinesOwnHome)
{
    EXPECT_EQ(OpenWaveMapper(), MMSYSERR_BADDEVICEID);
    TempFolder folder;
    ASSERT_EQ(KOMPInit(), 1);
    EXPECT_EQ(KOMPPlayFile(WriteSilentFile(folder).c_str(), 0), 0);
    EndMusicManager();
    // kompplay then finds the library but no sound plays.
    EXPECT_EQ(RunProgram(TestBinFolder() + "\\kompplay.exe", {WriteSilentFile(folder)}), 2);
}

TEST(RealNullDevice, ASoundPlaysAndLeavesTheList)
{
    ASSERT_EQ(waveOutGetNumDevs(), 1u);
    TempFolder folder;
    std::vector<uint8_t> tone = ToneStream(20).bytes;
    std::string path = folder / "tone.mp3";
    ASSERT_TRUE(WriteFileText(path, std::string(tone.begin(), tone.end())));
    ASSERT_EQ(KOMPInit(), 1);
    EXPECT_EQ(KOMPPlayFile(path.c_str(), 0), 1);
    EXPECT_TRUE(WaitUntil([] { return MusicManager()->Count() == 0; }));
    EndMusicManager();
}

TEST(RealNullDevice, KompplayPlaysThroughTheLibrary)
{
    TempFolder folder;
    std::string file = WriteSilentFile(folder);
    const struct {
        std::vector<std::string> arguments;
        const char* name;
    } cases[] = {
        {{file}, "to the file's end"},
        {{file, "--seconds", "0.2", "--volume", "50", "--mute"}, "for a while, muted"},
        {{file, "--loop", "--seconds", "0.3"}, "looping until closed"},
        {{file, "--free-early"}, "library freed while the sound plays"},
        {{file, "--loop", "--exit-early"}, "process ended while the sound plays"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RunProgram(TestBinFolder() + "\\kompplay.exe", c.arguments, 20000), 0) << c.name;
    EXPECT_EQ(RunProgram(TestBinFolder() + "\\kompplay.exe", {folder / "missing.mp3"}), 2);
}
