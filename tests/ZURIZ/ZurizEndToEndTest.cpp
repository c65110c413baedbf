// The game end to end: the stand-in lobby starts Zuriz.exe, which logs in to the stand-in
// server on a thread of this test (127.0.0.1). Each run has a program folder of its own (the
// game, its resource library, local.ini and dglog.txt); the shared client folder is the build's
// (odctrls\ with the control skin). The lobby writes the game's registry key, which every
// program of the prefix reads, so these tests run one at a time.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "EmptyLoginServer.h"
#include "GameMessages.h"
#include "GameProcesses.h"
#include "GameWindows.h"
#include "IniFile.h"
#include "MessagePump.h"
#include "MsgIds.h"
#include "NameTables.h"
#include "RunProgram.h"
#include "ServerRun.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

constexpr DWORD kWaitMs = 30000;

class EndToEnd : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server_->opened);
        ASSERT_TRUE(game_.CopyIn(TestBinFolder() + "\\Zuriz.exe", "Zuriz.exe"));
        ASSERT_TRUE(game_.CopyIn(TestBinFolder() + "\\Zuriz_Res.dll", "Zuriz_Res.dll"));
        // The game skin, whose entries are compressed and whose animations are GIF pictures.
        ASSERT_TRUE(CreateDirectoryA((game_ / "skin").c_str(), nullptr));
        ASSERT_TRUE(game_.CopyIn(TestBinFolder() + "\\skin\\stand.kor", "skin\\stand.kor"));
        for (const char* dll : {"KOCompress.dll", "KOGIFTGA.dll"})
            ASSERT_TRUE(game_.CopyIn(TestBinFolder() + "\\" + dll, dll));
        share_ = TestBinFolder();
    }
    void TearDown() override
    {
        lobby_.Wait(kWaitMs);
        EndLeftovers({game_.path});
    }

    // The lobby for seat 1 (seat 0 of the game) with the given options after the usual ones.
    void StartLobby(const std::string& extra = {}, int port = -1)
    {
        std::string command = Quoted(TestBinFolder() + "\\lobby.exe");
        command += " --seat 1 --user alice --nick Alice --account Alice --host 127.0.0.1 --port ";
        command += std::to_string(port >= 0 ? port : server_->server.Port());
        command += " --share " + Quoted(share_) + " --client " + Quoted(game_ / "Zuriz.exe") + " --wait-ms 90000 ";
        command += extra;
        ASSERT_TRUE(lobby_.Start(command, game_.path));
    }

    // The game's main window; its process is the one whose boxes the tests look at, since a
    // test program beside this one may show a box with the same text.
    HWND WaitForMainWindow()
    {
        const HWND main = WaitForGameMainWindow(kWaitMs, game_.path);
        gameProcess_ = main ? WindowProcessId(main) : 0;
        return main;
    }

    // A new server and the game logged in to it: its main window, or NULL.
    HWND StartSession()
    {
        server_ = std::make_unique<ServerRun>(1, 120000);
        if (!server_->opened)
            return nullptr;
        StartLobby();
        const HWND main = WaitForMainWindow();
        return main && server_->server.WaitForId(MSG_LOGIN, 1, kWaitMs) ? main : nullptr;
    }

    // The box stands alone beside the main window, and once it is pressed the game ends.
    void ExpectAloneAndPressedToTheEnd(HWND box, HWND main)
    {
        for (HWND dialog : FindDialogs(gameProcess_))
            EXPECT_TRUE(dialog == box || dialog == main) << DialogText(dialog);
        EXPECT_TRUE(PressDialogButton(box, FirstButtonId(box)));
        EXPECT_EQ(lobby_.Wait(kWaitMs), 0);
        EXPECT_TRUE(FindGameMainWindows(game_.path).empty());
    }

    std::string Log() { return ReadFileText(game_ / "dglog.txt"); }

    std::unique_ptr<ServerRun> server_ = std::make_unique<ServerRun>(1, 120000);
    TempFolder game_;
    std::string share_;
    ChildProcess lobby_;
    DWORD gameProcess_ = 0;
};

}  // namespace

TEST_F(EndToEnd, TheMainWindowShowsAndClosingSaysGoodbyeAndSavesTheSettings)
{
    StartLobby();
    const HWND main = WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(server_->server.WaitForId(MSG_LOGIN, 1, kWaitMs));
    // Escape and Enter end nothing: the close that follows them still finds the game running
    // and says goodbye.
    for (const WPARAM key : {VK_ESCAPE, VK_RETURN}) {
        PostMessageA(main, WM_KEYDOWN, key, 1);
        PostMessageA(main, WM_KEYUP, key, LPARAM(0xC0000001));
    }
    PostMessageA(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(server_->server.WaitForId(MSG_LEAVE, 1, kWaitMs));
    EXPECT_EQ(lobby_.Wait(kWaitMs), 0);
    EXPECT_TRUE(server_->Ended());  // every connection that logged in has gone
    EXPECT_TRUE(FindGameMainWindows(game_.path).empty());

    CIniFile local;
    ASSERT_TRUE(local.LoadFromFile((game_ / "local.ini").c_str()));
    for (const char* key : {"Left", "Top", "Max", "Min"}) EXPECT_NE(local.GetInt("WinPos", key, -12345), -12345) << key;
    for (const auto& name : KeySettingNames) EXPECT_NE(local.GetInt("Key", name, -12345), -12345) << name;
    EXPECT_EQ(Log(), "");
}

TEST_F(EndToEnd, StartUpFailuresEndTheProgramWithTheirRecordOrBox)
{
    struct Case {
        const char* what;
        std::string options;
        bool withResources;
        bool emptyShare;
        int port;            // -1: the server's
        const char* logged;  // "行数: N" expected in dglog.txt, or none
        std::string box;     // text of the box to press, or none
    };
    std::vector<Case> cases = {
        {"two arguments", "-- a b", true, false, -1, "189", ""},
        {"no resource library", "", false, false, -1, "162", "Zuriz"},
        {"no control skin", "", true, true, -1, "183", "Zuriz"},
        {"no launch record", "--no-block", true, false, -1, nullptr, ResourceText(57786)},
        {"no server", "", true, false, 1, nullptr, ResourceText(29901)},
    };
    const EmptyLoginServer emptyServer;
    ASSERT_NE(emptyServer.Port(), 0);
    cases.push_back({"no player record", "", true, false, emptyServer.Port(), "301", ""});
    for (const Case& c : cases) {
        DeleteFileA((game_ / "dglog.txt").c_str());
        if (!c.withResources)
            DeleteFileA((game_ / "Zuriz_Res.dll").c_str());
        const TempFolder emptyShare;
        share_ = c.emptyShare ? emptyShare.path : TestBinFolder();
        StartLobby(c.options, c.port);
        // Every box of the case is pressed (a failing step may show more than one) until the
        // game ends.
        int pressed = 0;
        const DWORD start = GetTickCount();
        while (!lobby_.Ended(100) && GetTickCount() - start < kWaitMs) {
            if (c.box.empty())
                continue;
            // Only this game's boxes: a test program beside this one may show one with the same text.
            for (HWND box : FindDialogs())
                if (RunsGameIn(WindowProcessId(box), game_.path) && DialogText(box).find(c.box) != std::string::npos &&
                    PressDialogButton(box, FirstButtonId(box)))
                    ++pressed;
        }
        EXPECT_EQ(pressed > 0, !c.box.empty()) << c.what;
        if (!lobby_.Ended(0)) {
            std::string shown;
            for (HWND dialog : FindDialogs()) {
                shown += DialogText(dialog);
                shown += " | ";
            }
            ADD_FAILURE() << c.what << ": the game did not end; boxes shown: " << shown;
        }
        const int code = lobby_.Wait(0);
        EndLeftovers({game_.path});
        EXPECT_NE(code, 0) << c.what;
        EXPECT_NE(code, -1) << c.what;
        const std::string log = Log();
        if (c.logged) {
            EXPECT_NE(log.find(std::string("行数: ") + c.logged), std::string::npos) << c.what << "\n" << log;
            EXPECT_NE(log.find("DG_ERROR"), std::string::npos) << c.what;
        } else {
            EXPECT_EQ(log, "") << c.what;
        }
        EXPECT_TRUE(FindGameMainWindows(game_.path).empty()) << c.what;
        if (!c.withResources) {
            ASSERT_TRUE(game_.CopyIn(TestBinFolder() + "\\Zuriz_Res.dll", "Zuriz_Res.dll"));
        }
    }
}

TEST_F(EndToEnd, TheServerDroppingTheSessionShowsItsBoxAndTheGameEndsAlone)
{
    StartLobby();
    ASSERT_NE(WaitForMainWindow(), nullptr);
    ASSERT_TRUE(server_->server.WaitForId(MSG_LOGIN, 1, kWaitMs));
    server_.reset();  // the server goes, and with it the connection
    const HWND box = WaitForDialogWith(ResourceText(29900), kWaitMs, gameProcess_);
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(PressDialogButton(box, FirstButtonId(box)));
    EXPECT_EQ(lobby_.Wait(kWaitMs), 0);
    EXPECT_TRUE(FindGameMainWindows(game_.path).empty());
}

TEST_F(EndToEnd, AltF4ClosesTheMainWindow)
{
    StartLobby();
    const HWND main = WaitForMainWindow();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(server_->server.WaitForId(MSG_LOGIN, 1, kWaitMs));
    const LPARAM altDown = LPARAM(1) | (LPARAM(MapVirtualKeyA(VK_F4, 0)) << 16) | (LPARAM(1) << 29);
    PostMessageA(main, WM_SYSKEYDOWN, VK_F4, altDown);
    EXPECT_TRUE(server_->server.WaitForId(MSG_LEAVE, 1, kWaitMs));
    EXPECT_EQ(lobby_.Wait(kWaitMs), 0);
}

namespace {

std::string Words(std::initializer_list<uint32_t> words)
{
    std::string bytes;
    for (uint32_t w : words) bytes.append(reinterpret_cast<const char*>(&w), sizeof w);
    return bytes;
}

// A notice with its text in the message, an OK box, no link, and no code page of its own; with
// the close flag, a kick.
ServerFrame Notice(const std::string& text, uint32_t closeFlag = 0)
{
    return {MSG_NOTICE, 0, Words({0, MB_OK, IDOK, uint32_t(-1), closeFlag, 0, 0xFFFF}) + text + '\0' + '\0'};
}

// A map announcement of a round that already runs: the game plays it from now on.
ServerFrame RoundRuns()
{
    GmMapInfo info = {};
    info.mapNumber = 1;
    info.mode = 1;
    return {GM_MAP_INFO | kServerForm, 1, std::string(reinterpret_cast<const char*>(&info), sizeof info)};
}

}  // namespace

// The boxes that the server's messages open never outlast its connection: after a flood of
// notices, a message box that waits for its button, or another seat's question, the end of the
// connection leaves its own message alone on the screen, and the game ends once it is pressed.
TEST_F(EndToEnd, TheConnectionsEndEndsTheBoxesOfTheServersMessages)
{
    const std::string question = ResourceText(4003);
    struct Case {
        const char* what;
        std::vector<ServerFrame> frames;
        std::string boxText;  // a text of the box that stands when the connection ends
        ConnectionEnd how;
    };
    std::vector<Case> cases;
    std::vector<ServerFrame> notices;
    // Joined by appending: GCC 12 warns falsely on "literal" + string here.
    for (int i = 0; i < 50; ++i) notices.push_back(Notice(std::string("notice number ").append(std::to_string(i))));
    cases.push_back({"fifty notices, then a close", notices, "notice number", ConnectionEnd::Close});
    cases.push_back({"a shown message without a time-out, then a reset",
                     {{MSG_SHOW_MESSAGE, 0, Words({0, MB_OK, 0}) + "a shown message" + '\0'}},
                     "a shown message",
                     ConnectionEnd::Reset});
    // The server still reads after its close: an answer that the question's own time-out gave
    // would reach it.
    cases.push_back({"another seat's question, then a close",
                     {{GM_PEER_QUERY, 0, std::string(1, '\x01')}},
                     question.substr(question.find("%s") + 2),
                     ConnectionEnd::HalfClose});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(StartSession(), nullptr);
        server_->server.Push(0, c.frames);
        ASSERT_NE(WaitForDialogWith(c.boxText, kWaitMs, gameProcess_), nullptr);
        server_->server.EndConnection(0, c.how);
        const HWND closed = WaitForDialogWith(ResourceText(29900), kWaitMs, gameProcess_);
        ASSERT_NE(closed, nullptr);
        for (HWND dialog : FindDialogs(gameProcess_))
            EXPECT_TRUE(dialog == closed || DialogText(dialog).find(c.boxText) == std::string::npos)
                << DialogText(dialog);
        EXPECT_TRUE(PressDialogButton(closed, FirstButtonId(closed)));
        EXPECT_EQ(lobby_.Wait(kWaitMs), 0);
        EXPECT_TRUE(FindGameMainWindows(game_.path).empty());
        EXPECT_TRUE(server_->Ended());  // it has read all that the game sent
        for (const ReceivedFrame& f : server_->server.Received()) EXPECT_NE(f.id, GM_PEER_QUERY | kServerForm);
    }
}

// The server shuts down the ordinary way, its close message and then the connection's end: the
// player reads its message, alone, until answering it (the connection's end opens no box over
// it), and the game then ends by itself, between rounds and during one.
TEST_F(EndToEnd, TheServersCloseStandsUntilAnsweredAndTheGameThenEndsByItself)
{
    const std::string closed = ResourceText(29934), lost = ResourceText(29900);
    for (const bool duringARound : {false, true}) {
        SCOPED_TRACE(duringARound ? "during a round" : "between rounds");
        const HWND main = StartSession();
        ASSERT_NE(main, nullptr);
        if (duringARound) {
            server_->server.Push(0, {RoundRuns()});
            // The game asks for the seats of the round that runs; from then on the player's own
            // close is refused.
            ASSERT_TRUE(server_->server.WaitForId(GM_SEAT_STATE, 1, kWaitMs));
            PostMessageA(main, WM_CLOSE, 0, 0);
            const HWND refused = WaitForDialogWith(ResourceText(57791), kWaitMs, gameProcess_);
            ASSERT_NE(refused, nullptr);
            PressDialogButton(refused, FirstButtonId(refused));  // it may have closed itself
            WaitWithoutPumping([&] { return !IsWindow(refused); }, kWaitMs);
        }
        server_->server.Push(0, {{MSG_SERVER_CLOSE, 0, ""}});
        const HWND box = WaitForDialogWith(closed, kWaitMs, gameProcess_);
        ASSERT_NE(box, nullptr);
        server_->server.EndConnection(0, ConnectionEnd::Close);
        EXPECT_EQ(WaitForDialogWith(lost, 3000, gameProcess_), nullptr);
        EXPECT_TRUE(IsWindowVisible(box));
        ExpectAloneAndPressedToTheEnd(box, main);
        EndLeftovers({game_.path});  // a game that did not end leaves the next case alone
    }
}

// A kick whose stream then breaks: the kick's text stays readable, alone, until the player
// answers it, and the game then ends.
TEST_F(EndToEnd, AKicksTextStaysReadableWhenTheStreamThenBreaks)
{
    const HWND main = StartSession();
    ASSERT_NE(main, nullptr);
    server_->server.Push(0, {Notice("you are out", 1)});
    const HWND box = WaitForDialogWith("you are out", kWaitMs, gameProcess_);
    ASSERT_NE(box, nullptr);
    server_->server.PushBytes(0, Words({0x2E001, (16u << 20) + 1}));  // a length no message may have
    EXPECT_EQ(WaitForDialogWith(ResourceText(29906), 3000, gameProcess_), nullptr);
    EXPECT_TRUE(IsWindowVisible(box));
    ExpectAloneAndPressedToTheEnd(box, main);
}

// A message that ends the session while a notice's or a question's box stands ends that box:
// the player reads the ending box alone, a question's time-out that runs out while it stands
// answers nothing, and the game ends once it is pressed.
TEST_F(EndToEnd, AMessageThatEndsTheSessionEndsTheBoxThatStands)
{
    std::string bye = ResourceText(29919);  // the close message with the server's text
    bye.replace(bye.find("%s"), 2, "bye");
    // A question whose box would answer No by itself after three seconds.
    const ServerFrame question = {MSG_QUESTION, 0, Words({7, MB_YESNO | MB_DEFBUTTON2, 3, 0}) + "stay?" + '\0'};
    struct Case {
        const char* what;
        ServerFrame stands;
        std::string standingText;
        std::vector<ServerFrame> ending;
        std::string reads;
    };
    std::vector<Case> cases;
    cases.push_back({"a notice's box, a close notice",
                     Notice("a notice that stands"),
                     "a notice that stands",
                     {{MSG_CLOSE_NOTICE, 0, std::string("bye", 4)}},
                     bye});
    cases.push_back({"a question's box, a kick", question, "stay?", {Notice("you are out", 1)}, "you are out"});
    cases.push_back({"a notice's box, a kick",
                     Notice("a notice that stands"),
                     "a notice that stands",
                     {Notice("you are out", 1)},
                     "you are out"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HWND main = StartSession();
        ASSERT_NE(main, nullptr);
        server_->server.Push(0, {c.stands});
        const HWND standing = WaitForDialogWith(c.standingText, kWaitMs, gameProcess_);
        ASSERT_NE(standing, nullptr);
        server_->server.Push(0, c.ending);
        const HWND box = WaitForDialogWith(c.reads, kWaitMs, gameProcess_);
        ASSERT_NE(box, nullptr);
        if (c.stands.id == MSG_QUESTION) {
            PumpFor(3500);  // its time-out runs out while the ending box stands
            EXPECT_TRUE(IsWindowVisible(box));
        }
        ExpectAloneAndPressedToTheEnd(box, main);
        // Nothing answers the question that the end cut short, and no goodbye follows the end.
        // The server's loop ends once it has read the connection to its end, so the record then
        // holds all that the game sent, up to its last moment.
        EXPECT_TRUE(server_->Ended());
        for (const ReceivedFrame& frame : server_->server.Received()) {
            EXPECT_NE(frame.id, MSG_ANSWER);
            EXPECT_NE(frame.id, MSG_LEAVE);
        }
        EndLeftovers({game_.path});  // a game that did not end leaves the next case alone
    }
}
