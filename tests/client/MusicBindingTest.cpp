// The music library binding, by the sound manager's music operations. The library is bound by
// name once per process, so each case runs in a child: a copy of this program in a folder of
// its own, with the stand-in KOMPDll.dll of the case beside it (or none). The stand-in writes
// each call it gets to komp_calls.txt in that folder.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "CKOSoundManager.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

constexpr const char* kChildVariable = "ZURIZ_SOUND_CHILD";
const std::string kSong = "C:\\music\\song.mp3";

// Words joined by blanks, as the stand-in writes a call.
std::string Call(std::initializer_list<std::string> words)
{
    std::string line;
    for (const std::string& w : words) line.append(line.empty() ? "" : " ").append(w);
    return line;
}

// 300 bytes with a double-byte character across the 259th byte.
std::string LongPath()
{
    std::string path(CKOMusicPlayer::kMaxPath - 1, 'x');
    return path.append("\xC4\xE3").append(40, 'y');
}

// The child cases run only inside a child.
bool InChild() { return ::GetEnvironmentVariableA(kChildVariable, nullptr, 0) != 0; }

bool LibraryLoaded() { return ::GetModuleHandleA("KOMPDll.dll") != nullptr; }

// The stand-in's calls in the child's folder, one per line.
std::vector<std::string> Calls(const TempFolder& folder)
{
    std::vector<std::string> lines;
    const std::string text = ReadFileText(folder / "komp_calls.txt");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Runs the child case with the stand-in `variant` (empty: no library); its exit code.
int RunChild(const TempFolder& folder, const std::string& variant, const std::string& childCase)
{
    if (!folder.CopyIn(TestProgramPath(), "sound_child.exe"))
        return -1;
    if (!variant.empty() &&
        !folder.CopyIn(TestBinFolder() + "\\komp_standin\\" + variant + "\\KOMPDll.dll", "KOMPDll.dll"))
        return -1;
    ::SetEnvironmentVariableA(kChildVariable, "1");
    const int code = RunCommandLine(
        QuotedCommandLine(folder / "sound_child.exe", {"--gtest_filter=MusicChild." + childCase}), 60000, folder.path);
    ::SetEnvironmentVariableA(kChildVariable, nullptr);
    return code;
}

}  // namespace

// --- The child cases ---------------------------------------------------------------------

TEST(MusicChild, WithoutTheLibraryNothingIsCalled)
{
    if (!InChild())
        GTEST_SKIP() << "runs in a child";
    CKOSoundManager manager;
    manager.CloseAllMusic();
    EXPECT_EQ(manager.PlayMusic(kSong.c_str(), 1), 0);
    EXPECT_EQ(manager.PlayMusic(kSong.c_str(), 1), 0);
    manager.StopMusic(kSong.c_str());
    manager.StopMusicId(1);
    manager.SetMusicVolume(50);
    manager.SetMusicVolumeF(kSong.c_str(), 50);
    manager.SetMusicVolumeD(1, 50);
    manager.CloseAllMusic();
    EXPECT_FALSE(LibraryLoaded());
}

TEST(MusicChild, AFailedLoadFreesTheLibrary)
{
    if (!InChild())
        GTEST_SKIP() << "runs in a child";
    CKOSoundManager manager;
    EXPECT_EQ(manager.PlayMusic(kSong.c_str(), 0), 0);
    EXPECT_FALSE(LibraryLoaded());
    EXPECT_EQ(manager.PlayMusic(kSong.c_str(), 0), 0);
    EXPECT_FALSE(LibraryLoaded());
    manager.CloseAllMusic();
}

TEST(MusicChild, EachOperationCallsItsExport)
{
    if (!InChild())
        GTEST_SKIP() << "runs in a child";
    CKOSoundManager manager;
    manager.CloseAllMusic();  // before any PlayMusic: not loaded, nothing called
    EXPECT_EQ(manager.PlayMusic(kSong.c_str(), 1), 1);
    manager.StopMusic(kSong.c_str());
    manager.StopMusicId(1);
    for (int volume : {-5, 0, 99, 100, 150}) manager.SetMusicVolume(volume);
    manager.SetMusicVolumeF(kSong.c_str(), 100);
    manager.SetMusicVolumeD(1, 150);
    EXPECT_EQ(manager.PlayMusic(LongPath().c_str(), 0), 2);
    manager.m_musicPlayer.DeleteMusic(2);
    manager.m_musicPlayer.SetMute(1);
    EXPECT_EQ(manager.m_musicPlayer.GetMute(), 1);
    manager.CloseAllMusic();
    EXPECT_TRUE(LibraryLoaded());
}

// --- The cases, each in its child -------------------------------------------------------------

TEST(MusicBinding, WithoutTheLibraryPlayMusicAnswers0)
{
    if (InChild())
        GTEST_SKIP();
    TempFolder folder;
    EXPECT_EQ(RunChild(folder, "", "WithoutTheLibraryNothingIsCalled"), 0);
    EXPECT_TRUE(Calls(folder).empty());
}

TEST(MusicBinding, ALibraryWithoutKOMPInitIsFreedUncalled)
{
    if (InChild())
        GTEST_SKIP();
    TempFolder folder;
    EXPECT_EQ(RunChild(folder, "komp_noinit", "AFailedLoadFreesTheLibrary"), 0);
    EXPECT_TRUE(Calls(folder).empty());
}

TEST(MusicBinding, AnInitAnswering0IsTriedAgainAtEachPlay)
{
    if (InChild())
        GTEST_SKIP();
    TempFolder folder;
    EXPECT_EQ(RunChild(folder, "komp_initzero", "AFailedLoadFreesTheLibrary"), 0);
    EXPECT_EQ(Calls(folder), (std::vector<std::string>{"KOMPInit", "KOMPInit"}));
}

TEST(MusicBinding, OperationsReachTheirExportsWithVolumesOf0To99)
{
    if (InChild())
        GTEST_SKIP();
    TempFolder folder;
    EXPECT_EQ(RunChild(folder, "komp_complete", "EachOperationCallsItsExport"), 0);
    const std::string cut(CKOMusicPlayer::kMaxPath - 1, 'x');  // the pair across the cut is left out
    EXPECT_EQ(Calls(folder), (std::vector<std::string>{
                                 "KOMPInit",
                                 "KOMPIsValid",
                                 Call({"KOMPPlayFile", kSong, "1"}),
                                 "KOMPIsValid",
                                 Call({"KOMPStopPlayName", kSong}),
                                 "KOMPIsValid",
                                 "KOMPStopPlayID 1",
                                 "KOMPIsValid",
                                 "KOMPSetVolume 0",  // -5
                                 "KOMPIsValid",
                                 "KOMPSetVolume 0",
                                 "KOMPIsValid",
                                 "KOMPSetVolume 99",
                                 "KOMPIsValid",
                                 "KOMPSetVolume 99",  // 100: full volume stays full
                                 "KOMPIsValid",
                                 "KOMPSetVolume 99",  // 150
                                 "KOMPIsValid",
                                 Call({"KOMPSetVolumeF", kSong, "99"}),
                                 "KOMPIsValid",
                                 "KOMPSetVolumeD 1 99",
                                 "KOMPIsValid",
                                 "KOMPIsValid",
                                 Call({"KOMPPlayFile", cut, "0"}),
                                 "KOMPDeleteMusic 2",
                                 "KOMPSetMute 1",
                                 "KOMPGetMute",
                                 "KOMPIsValid",
                                 "KOMPCloseAll",
                             }));
}
