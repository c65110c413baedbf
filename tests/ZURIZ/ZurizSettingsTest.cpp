// The application's settings files, window position, display check and switch, sound paths,
// music files stopped by name, file sizes, its own message map, and the file stamps.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "FileHelpers.h"
#include "FileStamp.h"
#include "Hashes.h"
#include "MessageBox.h"
#include "MusicStandIn.h"
#include "NameTables.h"
#include "TempFolder.h"
#include "TestProgram.h"
#include "WholeFile.h"
#include "Zuriz.h"

namespace {

// A fresh application state for each test: the one theApp of the program, reset.
class AppSettings : public testing::Test {
protected:
    // The tests share one theApp, so whatever an earlier test changed in the fields below is put
    // back here. The window position is not among them; tests that depend on it set it or load it
    // themselves.
    void SetUp() override
    {
        // Whole-array copy: the size comes from m_keys, so m_defaultKeys must be at least as
        // large.
        std::memcpy(theApp.m_keys, theApp.m_defaultKeys, sizeof theApp.m_keys);
        theApp.m_maximised = 0;
        theApp.m_displaySwitched = 0;
        theApp.m_refreshRate = 85;
        theApp.m_gaming = 0;
        // Sound paths and the local settings file are then found under this test's temporary
        // folder.
        lstrcpynA(theApp.m_programFolder, folder_.path.c_str(), MAX_PATH);
        for (auto& name : g_soundFiles) name[0] = 0;
    }
    // Loading zero bytes of text replaces the settings held in m_localFile, so keys read by one
    // test are not found by the next.
    void TearDown() override { theApp.m_localFile.LoadFromMemory("", 0); }

    TempFolder folder_;
};

// RecordSwitch is a plain function without a context argument, so a test passes it the accepted
// rates, and gets back what it saw, through these globals. They keep their contents between tests
// and must be cleared before each use.
std::vector<int> g_triedRates;
std::vector<int> g_acceptedRates;
int g_restores = 0;

// Takes the place of the system's display call. A null mode is the Windows way to ask for the
// default mode again, so it counts as a restore; other calls are logged by rate and succeed only
// if that rate is in g_acceptedRates.
LONG RecordSwitch(DEVMODEA* mode, DWORD flags)
{
    if (!mode) {
        ++g_restores;
        return DISP_CHANGE_SUCCESSFUL;
    }
    // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile in a
    // function that returns LONG.
    EXPECT_EQ(flags, DWORD(CDS_FULLSCREEN));
    EXPECT_EQ(mode->dmPelsWidth, 800u);
    EXPECT_EQ(mode->dmPelsHeight, 600u);
    EXPECT_EQ(mode->dmBitsPerPel, 16u);
    EXPECT_EQ(mode->dmFields, DWORD(DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY | DM_BITSPERPEL));
    const int rate = int(mode->dmDisplayFrequency);
    g_triedRates.push_back(rate);
    for (int ok : g_acceptedRates)
        if (ok == rate)
            return DISP_CHANGE_SUCCESSFUL;
    return DISP_CHANGE_BADMODE;
}

int g_boxCount = 0;
// Answers No without showing anything, so a question cannot block the test run, and counts that it
// was asked.
int CountBox(HWND, LPCSTR, LPCSTR, UINT)
{
    ++g_boxCount;
    return IDNO;
}

}  // namespace

TEST_F(AppSettings, MissingFilesAreCreatedAndDefaultsKept)
{
    ASSERT_TRUE(theApp.LoadConfigFrom(folder_.path.c_str()));
    EXPECT_TRUE(FileExists((folder_ / "config.ini").c_str()));
    EXPECT_TRUE(FileExists((folder_ / "local.ini").c_str()));
    for (int i = 0; i < kKeySettingCount; ++i) EXPECT_EQ(theApp.m_keys[i], kDefaultKeys[i]) << KeySettingNames[i];
    EXPECT_EQ(theApp.m_maximised, 0);
}

TEST_F(AppSettings, ConfigAndLocalFilesAreReadAndLocalWrittenBackWhole)
{
    ASSERT_TRUE(WriteFileText(folder_ / "config.ini", "[Sound]\r\nGAMESTART=go.wav\r\nBACK_GAMING=loop.mp3\r\n"));
    // Left stands in both sections with different values, 33 and 65, so a reader that ignored
    // sections would fail below. PropType=0 checks that a stored zero counts as a value and does
    // not fall back to the default.
    ASSERT_TRUE(WriteFileText(folder_ / "local.ini",
                              "[WinPos]\r\nLeft=33\r\nTop=44\r\nMax=1\r\n[Key]\r\nLeft=65\r\nPropType=0\r\n"));
    ASSERT_TRUE(theApp.LoadConfigFrom(folder_.path.c_str()));
    EXPECT_STREQ(g_soundFiles[18], "go.wav");
    EXPECT_STREQ(g_soundFiles[1], "loop.mp3");
    EXPECT_STREQ(g_soundFiles[0], "");
    EXPECT_EQ(theApp.m_windowLeft, 33);
    EXPECT_EQ(theApp.m_windowTop, 44);
    EXPECT_EQ(theApp.m_maximised, 1);
    EXPECT_EQ(theApp.m_keys[kKeyLeft], 65u);
    EXPECT_EQ(theApp.m_keys[kKeyPropType], 0u);
    // Right is not in the file, so its default stays in place.
    EXPECT_EQ(theApp.m_keys[kKeyRight], DWORD(VK_RIGHT));

    // A value above one byte, 0x1157, must survive the trip through the file, as must the negative
    // position on the next line.
    theApp.m_keys[kKeyUp] = 0x1100 + 'W';
    theApp.m_windowLeft = -5;
    theApp.SaveLocalConfig();  // the display is not switched: Max goes back to 0
    // A separate reader opens the file from disk, so the checks see what was written and not what
    // theApp still holds in memory.
    CIniFile saved;
    ASSERT_TRUE(saved.LoadFromFile((folder_ / "local.ini").c_str()));
    EXPECT_EQ(saved.GetInt("WinPos", "Left", 0), -5);
    EXPECT_EQ(saved.GetInt("WinPos", "Top", 0), 44);
    // The fallback 9 differs from the expected 0, so a key missing from the file would be noticed.
    // The -1 in the loop below does the same for the key settings.
    EXPECT_EQ(saved.GetInt("WinPos", "Max", 9), 0);
    EXPECT_EQ(saved.GetInt("WinPos", "Min", 9), 0);
    for (int i = 0; i < kKeySettingCount; ++i)
        EXPECT_EQ(saved.GetInt("Key", KeySettingNames[i], -1), int(theApp.m_keys[i])) << KeySettingNames[i];
    EXPECT_EQ(saved.GetInt("Key", "Up", 0), 0x1100 + 'W');
}

TEST_F(AppSettings, SavedPositionsOffTheScreenAreReset)
{
    struct Case {
        int left, top, keptLeft, keptTop;
    };
    // The limits are tested from both sides: a left of -800 is reset to 0 while -799 is kept, and
    // a top of -600 is reset while -599 is kept. The last case lies beyond the right and bottom
    // edges, provided the test screen is smaller than 5000 pixels each way.
    const Case cases[] = {{-800, 0, 0, 0}, {-799, 0, -799, 0}, {0, -600, 0, 0}, {0, -599, 0, -599}, {5000, 5000, 0, 0}};
    const MessageBoxHandler old = SetMessageBoxHandler(CountBox);
    g_boxCount = 0;
    for (const Case& c : cases) {
        theApp.m_windowLeft = c.left;
        theApp.m_windowTop = c.top;
        theApp.m_maximised = 1;  // no question, whatever the test display is
        EXPECT_TRUE(theApp.CheckDisplayMode());
        EXPECT_EQ(theApp.m_windowLeft, c.keptLeft) << c.left;
        EXPECT_EQ(theApp.m_windowTop, c.keptTop) << c.top;
    }
    SetMessageBoxHandler(old);
    EXPECT_EQ(g_boxCount, 0);
}

TEST_F(AppSettings, SwitchTriesRatesDownwardAndKeepsTheOneThatWorked)
{
    struct Case {
        std::vector<int> accepted;
        bool ok;
        std::vector<int> tried;
        int kept;
    };
    // Rates are tried from m_refreshRate downward until one is accepted. With only 75 accepted, 85
    // is refused, 75 succeeds and is stored, and 60 is not tried. With none accepted, all three
    // are tried, the stored rate becomes 0 and the display is restored once.
    const Case cases[] = {
        {{85}, true, {85}, 85},
        {{75}, true, {85, 75}, 75},
        {{60}, true, {85, 75, 60}, 60},
        {{}, false, {85, 75, 60}, 0},
    };
    const DisplaySettingsCall old = SetDisplaySettingsCall(RecordSwitch);
    for (const Case& c : cases) {
        // The call overwrites this field with its result, so without the reset a case would start
        // from the rate the case before it kept.
        theApp.m_refreshRate = 85;
        theApp.m_displaySwitched = 0;
        g_acceptedRates = c.accepted;
        g_triedRates.clear();
        g_restores = 0;
        EXPECT_EQ(theApp.SetDisplayMode800x600() != FALSE, c.ok);
        EXPECT_EQ(g_triedRates, c.tried);
        EXPECT_EQ(theApp.m_refreshRate, c.kept);
        EXPECT_EQ(theApp.m_displaySwitched, c.ok ? 1 : 0);
        EXPECT_EQ(g_restores, c.ok ? 0 : 1);
    }
    // After 60 Hz worked, the next switch starts there; after a total failure none is tried.
    theApp.m_refreshRate = 60;
    g_acceptedRates = {60};
    g_triedRates.clear();
    EXPECT_TRUE(theApp.SetDisplayMode800x600());
    EXPECT_EQ(g_triedRates, std::vector<int>{60});
    theApp.m_refreshRate = 0;
    g_triedRates.clear();
    EXPECT_FALSE(theApp.SetDisplayMode800x600());
    EXPECT_TRUE(g_triedRates.empty());

    // Set by hand, because the failed switch just above leaves nothing to restore.
    theApp.m_displaySwitched = 1;
    g_restores = 0;
    EXPECT_TRUE(theApp.RestoreDisplayMode());
    EXPECT_EQ(theApp.m_displaySwitched, 0);
    EXPECT_EQ(g_restores, 1);
    SetDisplaySettingsCall(old);
}

TEST_F(AppSettings, GameSoundsFollowDisableGameMusicAndMusicFollowsDisableBackMusic)
{
    lstrcpyA(g_soundFiles[0], "idle.mp3");
    lstrcpyA(g_soundFiles[1], "round.mp3");
    lstrcpyA(g_soundFiles[26], "ready.wav");
    const std::string sound = folder_.path + "\\Sound\\";
    struct Case {
        DWORD disableGame, disableBack;
        int gaming;
        std::string ready, music;
    };
    // m_gaming picks the music slot, 0 for idle.mp3 and 1 for round.mp3, while the two options act
    // independently. In the third row game sounds are off, so the ready sound has an empty path,
    // yet round.mp3 is still returned.
    const Case cases[] = {
        {0, 0, 0, sound + "ready.wav", sound + "idle.mp3"},
        {0, 0, 1, sound + "ready.wav", sound + "round.mp3"},
        {1, 0, 1, "", sound + "round.mp3"},
        {0, 1, 0, sound + "ready.wav", ""},
        {1, 1, 0, "", ""},
    };
    for (const Case& c : cases) {
        theApp.m_keys[kKeyDisableGameMusic] = c.disableGame;
        theApp.m_keys[kKeyDisableBackMusic] = c.disableBack;
        theApp.m_gaming = c.gaming;
        EXPECT_EQ(std::string(theApp.SoundEventPath(26)), c.ready);
        EXPECT_EQ(std::string(theApp.BackMusicPath()), c.music);
        // Music files played or stopped by name follow the game sounds' option.
        EXPECT_EQ(std::string(theApp.MusicFilePath("song.mp3")), c.disableGame ? "" : sound + "song.mp3");
    }
    theApp.m_keys[kKeyDisableGameMusic] = 0;
    EXPECT_EQ(std::string(theApp.SoundEventPath(31)), "");
    EXPECT_EQ(std::string(theApp.SoundEventPath(-1)), "");
    EXPECT_EQ(std::string(theApp.SoundEventPath(2)), "");  // no file for the event
}

// Played and then stopped by name in a child beside the stand-in music library: the stop goes
// to the file of the Sound folder; with game sounds off nothing is stopped.
TEST(AppMusicChild, DISABLED_PlayThenStopByName)
{
    if (!musicstandin::InChild())
        GTEST_SKIP() << "runs in a child";
    // No fixture prepares theApp here, so the folder is set directly. A fixed one lets the parent
    // compare against a constant path.
    lstrcpynA(theApp.m_programFolder, "C:\\game", MAX_PATH);
    theApp.m_keys[kKeyDisableGameMusic] = 0;
    theApp.PlayMusicFile("song.mp3", FALSE);
    theApp.StopMusicFile("song.mp3");
    theApp.m_keys[kKeyDisableGameMusic] = 1;
    theApp.StopMusicFile("other.mp3");
}

TEST(AppMusic, StopMusicFileStopsTheSoundFoldersFileUnlessGameSoundsAreOff)
{
    if (musicstandin::InChild())
        GTEST_SKIP();
    TempFolder folder;
    ASSERT_EQ(musicstandin::RunChild(folder, "komp_complete", "AppMusicChild.DISABLED_PlayThenStopByName"), 0);
    std::vector<std::string> stops;
    // rfind with position 0 can match only at the start of the string, so this keeps the calls
    // that begin with the stop function's name and drops the play call.
    for (const std::string& call : musicstandin::Calls(folder))
        if (call.rfind("KOMPStopPlayName", 0) == 0)
            stops.push_back(call);
    // The child asks for two stops but one is expected: other.mp3 is stopped with game sounds
    // disabled and must not reach the library.
    EXPECT_EQ(stops, std::vector<std::string>{"KOMPStopPlayName C:\\game\\Sound\\song.mp3"});
}

// The application's file size: a file's bytes, 0 for an empty one, -1 for a file that is
// missing, is a folder, or is held by another opener that shares nothing.
TEST_F(AppSettings, FileLengthIsTheSizeOrMinusOneWhenTheFileCannotBeOpened)
{
    ASSERT_TRUE(WriteFileText(folder_ / "ten.bin", "0123456789"));
    ASSERT_TRUE(WriteFileText(folder_ / "empty.bin", ""));
    ASSERT_TRUE(WriteFileText(folder_ / "held.bin", "held"));
    // Share mode 0 refuses other openers for as long as this handle stays open, so it must be
    // closed only after the loop.
    const HANDLE held =
        CreateFileA((folder_ / "held.bin").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    struct Case {
        std::string path;
        int length;
    };
    const Case cases[] = {
        {folder_ / "ten.bin", 10}, {folder_ / "empty.bin", 0}, {folder_ / "missing.bin", -1},
        {folder_.path, -1},        {folder_ / "held.bin", -1},
    };
    for (const Case& c : cases) EXPECT_EQ(CZurizApp::FileLength(c.path.c_str()), c.length) << c.path;
    CloseHandle(held);
    // The same file now gives its 4 bytes, which shows that the -1 came from the open handle and
    // not from the file.
    EXPECT_EQ(CZurizApp::FileLength((folder_ / "held.bin").c_str()), 4);
}

// Command 57670 that a window leaves ends in the application's map, which takes it and does
// nothing; a neighbouring id is nobody's.
TEST(AppCommands, TheHelpCommandIsTakenByTheApplication)
{
    CFrameWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, CRect(0, 0, 100, 100), nullptr, 0));
    // The id goes in the low word; a zero high word and a zero lParam are what a menu choice
    // sends.
    EXPECT_TRUE(frame.OnCommand(MAKEWPARAM(57670, 0), 0));
    EXPECT_FALSE(frame.OnCommand(MAKEWPARAM(57671, 0), 0));
    frame.DestroyWindow();
}

namespace {

// A copy of a version fixture with bytes patched into its version block; its path.
std::string PatchedVersionCopy(const TempFolder& folder, const char* name, void (*patch)(std::vector<BYTE>&))
{
    std::vector<BYTE> bytes;
    EXPECT_TRUE(ReadFileBytes((TestBinFolder() + "\\Stamp251_Res.dll").c_str(), &bytes));
    patch(bytes);
    const std::string path = folder / name;
    EXPECT_TRUE(WriteNewFileBytes(path.c_str(), bytes.data(), bytes.size()));
    return path;
}

// Where the block's header is: its key "VS_VERSION_INFO" in UTF-16 follows its three words.
size_t BlockHeader(const std::vector<BYTE>& bytes)
{
    const char key[] = "VS_VERSION_INFO";
    // Starting at 6 keeps the result of at - 6 from wrapping below zero. The bound uses sizeof
    // key, 16 with the terminator, so the 30 bytes compared for the 15 characters stay inside the
    // buffer.
    for (size_t at = 6; at + 2 * sizeof key <= bytes.size(); ++at) {
        bool found = true;
        for (size_t i = 0; i < sizeof key - 1 && found; ++i)
            found = bytes[at + 2 * i] == BYTE(key[i]) && bytes[at + 2 * i + 1] == 0;
        if (found)
            return at - 6;
    }
    ADD_FAILURE() << "no version block in the fixture";
    return 0;
}

// Stores the low byte first, as Windows files do: 0x1234 becomes 0x34, 0x12. The caller must make
// sure that at + 1 is inside the vector.
void PutWord(std::vector<BYTE>& bytes, size_t at, WORD value)
{
    bytes[at] = BYTE(value);
    bytes[at + 1] = BYTE(value >> 8);
}

}  // namespace

TEST(FileStamp, VersionsDatesAndChecksums)
{
    const std::string bin = TestBinFolder();
    EXPECT_EQ(GetFileStamp((bin + "\\Stamp251_Res.dll").c_str(), kStampVersion), 0x0205010Cu);
    EXPECT_EQ(GetFileStamp((bin + "\\Stamp3_Res.dll").c_str(), kStampVersion), 0x03002C01u);
    EXPECT_EQ(GetFileStamp((bin + "\\StampBare_Res.dll").c_str(), kStampVersion), 0xFFFFFFFFu);
    EXPECT_EQ(GetFileStamp((bin + "\\NoSuchFile.ocx").c_str(), kStampVersion), 0xFFFFFFFFu);

    const TempFolder folder;
    ASSERT_TRUE(WriteFileText(folder / "dated.ini", "[Settings]\r\nDate=20061231\r\n"));
    // Date is present but under another section, so it must not be taken for the stamp.
    ASSERT_TRUE(WriteFileText(folder / "undated.ini", "[Other]\r\nDate=1\r\n"));
    EXPECT_EQ(GetFileStamp((folder / "dated.ini").c_str(), kStampDate), 20061231u);
    EXPECT_EQ(GetFileStamp((folder / "undated.ini").c_str(), kStampDate), 0xFFFFFFFFu);

    const char text[] = "[Settings]\r\nDate=20061231\r\n";
    // The hash is taken over the same text without its terminating zero, since the file does not
    // contain one.
    EXPECT_EQ(GetFileStamp((folder / "dated.ini").c_str(), kStampChecksum), HashBytes32(text, int(sizeof text - 1)));
    EXPECT_EQ(GetFileStamp((folder / "missing").c_str(), kStampChecksum), 0xFFFFFFFFu);
    // The file exists and gives a date and a checksum above, so the failure here comes from the
    // kind 3 alone.
    EXPECT_EQ(GetFileStamp((folder / "dated.ini").c_str(), 3), 0xFFFFFFFFu);

    // A file open elsewhere without sharing cannot be read.
    const HANDLE locked =
        ::CreateFileA((folder / "dated.ini").c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(locked, INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetFileStamp((folder / "dated.ini").c_str(), kStampChecksum), 0xFFFFFFFFu);
    ::CloseHandle(locked);
}

TEST(FileStamp, BrokenVersionBlocksHaveNoVersion)
{
    const TempFolder folder;
    const struct {
        const char* name;
        // The lambdas below capture nothing, which is what lets them convert to this plain
        // function pointer.
        void (*patch)(std::vector<BYTE>&);
    } cases[] = {
        {"unsigned.dll",
         [](std::vector<BYTE>& b) {
             const size_t at = BlockHeader(b);
             // Looks for the signature 0xFEEF04BD of the fixed version data, stored low byte first
             // as BD 04 EF FE. The search starts at the block's header so that equal bytes earlier
             // in the file are not hit, and clearing one byte is enough to spoil the match.
             for (size_t i = at; i + 4 <= b.size(); ++i)
                 if (b[i] == 0xBD && b[i + 1] == 0x04 && b[i + 2] == 0xEF && b[i + 3] == 0xFE) {
                     b[i] = 0;
                     break;
                 }
         }},
        {"short_value.dll", [](std::vector<BYTE>& b) { PutWord(b, BlockHeader(b) + 2, 16); }},
        {"short_block.dll", [](std::vector<BYTE>& b) { PutWord(b, BlockHeader(b), 8); }},
        {"long_block.dll", [](std::vector<BYTE>& b) { PutWord(b, BlockHeader(b), 0xFFFF); }},
    };
    // The temporary path string lives until the end of the full expression, so its c_str() stays
    // valid during the GetFileStamp call.
    for (const auto& c : cases)
        EXPECT_EQ(GetFileStamp(PatchedVersionCopy(folder, c.name, c.patch).c_str(), kStampVersion), 0xFFFFFFFFu)
            << c.name;
}
