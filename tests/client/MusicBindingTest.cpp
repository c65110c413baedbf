// The music library binding, by the sound manager's music operations, each case in a child of
// its own beside the stand-in KOMPDll.dll of the case (or none), as MusicStandIn.h runs them.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "CKOSoundManager.h"
#include "MusicStandIn.h"

namespace {

using musicstandin::Calls;
using musicstandin::InChild;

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
    // The lead byte of the pair lands at position kMaxPath and its second byte just past it, so a
    // plain cut at kMaxPath bytes would keep half a character.
    std::string path(CKOMusicPlayer::kMaxPath - 1, 'x');
    return path.append("\xC4\xE3").append(40, 'y');
}

// GetModuleHandleA only looks the module up and does not add a reference, so asking neither loads
// the library nor keeps it loaded.
bool LibraryLoaded() { return ::GetModuleHandleA("KOMPDll.dll") != nullptr; }

// The names passed in must match the MusicChild tests below without their DISABLED_ prefix. That
// prefix keeps them out of an ordinary run.
int RunChild(const TempFolder& folder, const std::string& variant, const std::string& childCase)
{
    return musicstandin::RunChild(folder, variant, "MusicChild.DISABLED_" + childCase);
}

}  // namespace

// --- The child cases ---------------------------------------------------------------------

TEST(MusicChild, DISABLED_WithoutTheLibraryNothingIsCalled)
{
    // Someone may run the disabled tests directly; without this guard the case would then run in
    // the main process, without the folder prepared for it.
    if (!InChild())
        GTEST_SKIP() << "runs in a child";
    CKOSoundManager manager;
    manager.CloseAllMusic();
    EXPECT_EQ(manager.PlayMusic(kSong.c_str(), 1), 0);
    // Asked a second time, because a failed load must not be remembered as a success.
    EXPECT_EQ(manager.PlayMusic(kSong.c_str(), 1), 0);
    manager.StopMusic(kSong.c_str());
    manager.StopMusicId(1);
    manager.SetMusicVolume(50);
    manager.SetMusicVolumeF(kSong.c_str(), 50);
    manager.SetMusicVolumeD(1, 50);
    manager.CloseAllMusic();
    EXPECT_FALSE(LibraryLoaded());
}

TEST(MusicChild, DISABLED_AFailedLoadFreesTheLibrary)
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

// The order of the calls here is the order of the list in
// OperationsReachTheirExportsWithVolumesOf0To99, so a change to one needs the same change to the
// other.
TEST(MusicChild, DISABLED_EachOperationCallsItsExport)
{
    if (!InChild())
        GTEST_SKIP() << "runs in a child";
    CKOSoundManager manager;
    manager.CloseAllMusic();  // before any PlayMusic: not loaded, nothing called
    EXPECT_EQ(manager.PlayMusic(kSong.c_str(), 1), 1);
    manager.StopMusic(kSong.c_str());
    manager.StopMusicId(1);
    // Values on and beyond both ends of the range: -5 becomes 0, 100 and 150 become 99, while 0
    // and 99 pass unchanged.
    for (int volume : {-5, 0, 99, 100, 150}) manager.SetMusicVolume(volume);
    manager.SetMusicVolumeF(kSong.c_str(), 100);
    manager.SetMusicVolumeD(1, 150);
    EXPECT_EQ(manager.PlayMusic(LongPath().c_str(), 0), 2);
    // These calls go to the player directly instead of through the manager, and the recorded list
    // shows no KOMPIsValid before them.
    manager.m_musicPlayer.DeleteMusic(2);
    manager.m_musicPlayer.SetMute(1);
    EXPECT_EQ(manager.m_musicPlayer.GetMute(), 1);
    manager.CloseAllMusic();
    // Closing all music ends the playing but keeps the library loaded, unlike a failed load.
    EXPECT_TRUE(LibraryLoaded());
}

// --- The cases, each in its child -------------------------------------------------------------

TEST(MusicBinding, WithoutTheLibraryPlayMusicAnswers0)
{
    // The child is this same program, so without the skip a parent case running there could start
    // children of its own.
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
    // The load is given up on the missing export alone, so the record of calls stays empty even
    // though the library was found.
    EXPECT_EQ(RunChild(folder, "komp_noinit", "AFailedLoadFreesTheLibrary"), 0);
    EXPECT_TRUE(Calls(folder).empty());
}

TEST(MusicBinding, AnInitAnswering0IsTriedAgainAtEachPlay)
{
    if (InChild())
        GTEST_SKIP();
    TempFolder folder;
    EXPECT_EQ(RunChild(folder, "komp_initzero", "AFailedLoadFreesTheLibrary"), 0);
    // One entry for each of the two PlayMusic calls. The closing CloseAllMusic adds nothing, as no
    // library is loaded by then.
    EXPECT_EQ(Calls(folder), (std::vector<std::string>{"KOMPInit", "KOMPInit"}));
}

TEST(MusicBinding, OperationsReachTheirExportsWithVolumesOf0To99)
{
    if (InChild())
        GTEST_SKIP();
    TempFolder folder;
    EXPECT_EQ(RunChild(folder, "komp_complete", "EachOperationCallsItsExport"), 0);
    const std::string cut(CKOMusicPlayer::kMaxPath - 1, 'x');  // the pair across the cut is left out
    // The first play shows KOMPInit and one KOMPIsValid; the second shows two KOMPIsValid and no
    // KOMPInit, since the library is already loaded. The volume calls come in the order -5, 0, 99,
    // 100, 150, and the first CloseAllMusic of the child leaves no entry.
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
