// A whole timed round end to end: the stand-in server referees it on a thread of this test
// (127.0.0.1), four lobbies start four clients, each in a program folder of its own (seat 1's
// lacks Map\0001.map and downloads it), and a looker-on joins while the round runs. The clients
// are driven only as a player drives them: the team and start commands, key presses on the
// item bar (turns, throws, the salvage key) and the exit command. The server's record of each
// client's messages is then checked against the game's rules. The lobby writes the game's
// registry key and the clients start the shared music player, so the test takes turns with the
// other programs that do.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameMessages.h"
#include "GameProcesses.h"
#include "GameWindows.h"
#include "KOZuriz.h"
#include "MessagePump.h"
#include "MsgIds.h"
#include "RunProgram.h"
#include "ServerRun.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace {

constexpr DWORD kStartWaitMs = 90000;  // four clients starting at once on a busy machine
constexpr DWORD kWaitMs = 30000;
constexpr int kPeriod = 200;            // the settings' period value: a 100 ms tick
constexpr DWORD kCellMs = 3 * kPeriod;  // a zuriz of normal speed moves a cell every 6 ticks
constexpr DWORD kRoundMs = 20000;
constexpr int kPlayers = 4;
constexpr int kLookerOn = 4;  // the looker-on's seat number (it watches seat 0)
constexpr int kSalvageSeat = 1;
constexpr int kDyingSeat = 3;  // never steered: it runs into the right edge
constexpr int kCommandGameStart = 4055, kCommandExit = 4051, kCommandTeamA = 4059, kCommandTeamB = 4058;
constexpr int kItemBarId = 4062;
constexpr int kRefusedCloseText = 57791;

// The team each seat asks for: seats 0 and 1 play together against 2 and 3.
constexpr char kTeams[kPlayers] = {'A', 'A', 'B', 'B'};

// An empty 18 x 13 field: its five-node zuriz heads right from (9, 6). No cell of the map holds
// a bean; the server's fixed sequence below places them.
std::string RoundMapText()
{
    std::string text = "[Maps]\r\nName=Loop\r\n[Props]\r\nNormBean=2\r\nADD2=50\r\n[Datas]\r\n";
    for (int y = 0; y < kGridHeight; ++y) {
        text.append(y < 9 ? "Row0" : "Row").append(std::to_string(y + 1)).append("=");
        for (int x = 0; x < kGridWidth; ++x) text.append(x ? ",0" : "0");
        text.append("\r\n");
    }
    text.append("[Zuriz]\r\n");
    for (int i = 0; i < 5; ++i)
        text.append("Zuriz").append(std::to_string(i + 1)).append("=").append(std::to_string(9 - i)).append(",6,3\r\n");
    return text.append("[Balks]\r\n");
}

// The steered seats run anticlockwise round the rectangle x 5..12, y 4..8, turning at its
// corners, and the beans lie on it in the order the seats pass them: after one is eaten the
// next lies a few cells ahead. The first entry lies on the first stretch of row 6, which the
// unsteered seat runs too. Two are ADD2 items. Ten entries fill the server's hundred evenly.
const std::vector<BeanEntry> kBeans = {
    {11, 6, PROP_ADD1}, {10, 4, PROP_ADD2}, {7, 4, PROP_ADD1},  {5, 6, PROP_ADD1}, {7, 8, PROP_ADD1},
    {10, 8, PROP_ADD1}, {12, 7, PROP_ADD2}, {12, 5, PROP_ADD1}, {9, 4, PROP_ADD1}, {5, 7, PROP_ADD1},
};
constexpr int kLoopLeft = 5, kLoopRight = 12, kLoopTop = 4, kLoopBottom = 8;

constexpr int kDx[4] = {0, -1, 0, 1}, kDy[4] = {-1, 0, 1, 0};  // up, left, down, right
constexpr WPARAM kTurnKeys[4] = {VK_UP, VK_LEFT, VK_DOWN, VK_RIGHT};

template <class Body>
Body BodyOf(const ReceivedFrame& f)
{
    Body body = {};
    std::memcpy(&body, f.body.data(), std::min(sizeof body, f.body.size()));
    return body;
}

// The record as lines, for a failure's report.
std::string RecordText(const std::vector<ReceivedFrame>& frames)
{
    std::string text;
    char line[96];
    for (const ReceivedFrame& f : frames) {
        snprintf(line, sizeof line, "seat %d id %05lX:", f.seat, static_cast<unsigned long>(f.id & 0xFFFFF));
        text += line;
        for (size_t i = 0; i < std::min<size_t>(f.body.size(), 12); ++i) {
            snprintf(line, sizeof line, " %02X", unsigned(BYTE(f.body[i])));
            text += line;
        }
        text += '\n';
    }
    return text;
}

// A key press that asks the server for something: the seat, how many such messages the
// server had from it before, and when the key was last pressed.
struct Request {
    int seat;
    size_t sentBefore;
    DWORD pressedAt = 0;
};

// One client: its program folder, its lobby, and once it shows, its window and process.
struct Client {
    int seat = 0;
    TempFolder folder;
    ChildProcess lobby;
    HWND main = nullptr;
    HWND bar = nullptr;
    DWORD pid = 0;
    DWORD thread = 0;
    // Steering: the head where the client last reported it and when the report came.
    int x = 9, y = 6, direction = DIR_RIGHT;
    DWORD reportedAt = 0;
    int turnWanted = -1;  // a turn asked for and not yet reported
    DWORD turnAskedAt = 0;
    bool dead = false;
};

class GameRound : public testing::Test {
protected:
    void SetUp() override
    {
        config_.mapBytes = RoundMapText();
        config_.mapNumber = 1;
        config_.roundMs = kRoundMs;
        config_.period = kPeriod;
        config_.salvages = 1;
        config_.beans = kBeans;
        config_.seed = 5;
        server_ = std::make_unique<ServerRun>(kPlayers, 240000, &config_);
        musicLogStart_ = ReadFileText(MusicLogPath()).size();
        ASSERT_TRUE(server_->opened);
        for (int seat = 0; seat <= kLookerOn; ++seat) {
            auto client = std::make_unique<Client>();
            client->seat = seat;
            PrepareFolder(*client, seat != 1);
            clients_.push_back(std::move(client));
        }
    }
    void TearDown() override
    {
        if (HasFailure())
            std::fprintf(stderr, "What the server received:\n%s", RecordText(server_->server.Received()).c_str());
        // What still runs after a failure is ended by its process id, a game whose window never
        // showed too.
        for (auto& c : clients_) {
            EndLeftovers({c->folder.path});
            c->lobby.Wait(0);
        }
    }

    void PrepareFolder(Client& c, bool withMap)
    {
        const std::string bin = TestBinFolder();
        for (const char* file : {"Zuriz.exe", "Zuriz_Res.dll", "KOCompress.dll", "KOGIFTGA.dll"})
            ASSERT_TRUE(c.folder.CopyIn(bin + "\\" + file, file));
        ASSERT_TRUE(CreateDirectoryA((c.folder / "skin").c_str(), nullptr));
        ASSERT_TRUE(c.folder.CopyIn(bin + "\\skin\\stand.kor", "skin\\stand.kor"));
        if (withMap) {
            ASSERT_TRUE(CreateDirectoryA((c.folder / "Map").c_str(), nullptr));
            ASSERT_TRUE(WriteFileText(c.folder / "Map\\0001.map", config_.mapBytes));
        }
        // The background music's files, told to the shared music player by name.
        ASSERT_TRUE(
            WriteFileText(c.folder / "config.ini", "[Sound]\r\nBACK_GAMEOVER=over.mp3\r\nBACK_GAMING=gaming.mp3\r\n"));
        // The windows side by side, a little apart; the keys are the defaults.
        std::string ini = "[WinPos]\r\nLeft=";
        ini.append(std::to_string(c.seat * 40))
            .append("\r\nTop=")
            .append(std::to_string(c.seat * 30))
            .append("\r\nMax=0\r\nMin=0\r\n");
        ASSERT_TRUE(WriteFileText(c.folder / "local.ini", ini));
    }

    // The lobby counts seats from 1.
    void StartClient(Client& c)
    {
        // Joined by appending: GCC 12 warns falsely on "literal" + string chains.
        std::string name = "p";
        name.append(std::to_string(c.seat));
        std::string command = Quoted(TestBinFolder() + "\\lobby.exe");
        command.append(" --seat ").append(std::to_string(c.seat + 1)).append(" --user ").append(name);
        command.append(" --nick ").append(name).append(" --account ").append(name);
        command.append(" --host 127.0.0.1 --port ").append(std::to_string(server_->server.Port()));
        command.append(" --share ")
            .append(Quoted(TestBinFolder()))
            .append(" --client ")
            .append(Quoted(c.folder / "Zuriz.exe"));
        command.append(" --wait-ms 200000");
        ASSERT_TRUE(c.lobby.Start(command, c.folder.path));
    }

    // Finds the client's main window among the game's windows by the folder of its program.
    bool FindWindowOf(Client& c)
    {
        for (HWND w : FindTopWindows(kGameTitle, 800, 600)) {
            DWORD pid = 0;
            const DWORD thread = GetWindowThreadProcessId(w, &pid);
            if (!RunsGameIn(pid, c.folder.path))
                continue;
            c.main = w;
            c.bar = GetDlgItem(w, kItemBarId);
            c.pid = pid;
            c.thread = thread;
            return c.bar != nullptr;
        }
        return false;
    }
    bool WaitForWindowOf(Client& c, DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        while (!FindWindowOf(c)) {
            if (GetTickCount() - start >= timeoutMs)
                return false;
            Sleep(100);
        }
        return true;
    }

    // The client's messages so far are all handled (its thread answers one of ours).
    static bool Settle(const Client& c) { return SettleWindow(c.main, 1); }
    static void Command(const Client& c, int id) { PostMessageA(c.main, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // A key press on the client's item bar. The game keys work only while the bar has the
    // keyboard focus, which follows the active window: the client's window is brought to the
    // front first, and the key is posted once its bar holds the focus.
    static bool PressKey(const Client& c, WPARAM key)
    {
        if (GetForegroundWindow() != c.main)
            SetForegroundWindow(c.main);
        const DWORD start = GetTickCount();
        for (;;) {
            GUITHREADINFO info = {};
            info.cbSize = sizeof info;
            if (GetGUIThreadInfo(c.thread, &info) && info.hwndFocus == c.bar)
                break;
            if (GetTickCount() - start >= 3000)
                return false;
            Sleep(10);
        }
        PostKeyPress(c.bar, key);
        // The next client's window must not come to the front before this one has taken the
        // key: the news of losing the focus would come first.
        return SettleWindow(c.main, 3);
    }

    // Whether the server has written a message of this id to count connections.
    bool SentTo(DWORD id, size_t count) const
    {
        const std::vector<SentFrame> sent = server_->server.Sent();
        return size_t(std::count_if(sent.begin(), sent.end(), [&](const SentFrame& f) { return f.id == id; })) >= count;
    }
    bool WaitForSent(DWORD id, size_t count, DWORD timeoutMs) const
    {
        const DWORD start = GetTickCount();
        while (!SentTo(id, count)) {
            if (GetTickCount() - start >= timeoutMs)
                return false;
            Sleep(20);
        }
        return true;
    }

    // Takes in what the server received from the players since the last call: head reports
    // anchor the steering, deaths end it, and a taken ADD2 is thrown at a team mate or rival.
    void FollowReports()
    {
        const std::vector<ReceivedFrame> frames = server_->server.Received();
        for (; seen_ < frames.size(); ++seen_) {
            const ReceivedFrame& f = frames[seen_];
            if (f.seat < 0 || f.seat >= kPlayers)
                continue;
            Client& c = *clients_[size_t(f.seat)];
            const DWORD now = GetTickCount();
            if (f.id == GM_HEAD_POS) {
                const auto head = BodyOf<GmHeadPos>(f);
                c.x = head.x;
                c.y = head.y;
                if (head.direction < 4)
                    c.direction = head.direction;
                c.reportedAt = now;
                if (c.direction == c.turnWanted)
                    c.turnWanted = -1;
            } else if (f.id == GM_BEAN_EATEN || f.id == GM_ITEM_TAKEN) {
                const BYTE* b = reinterpret_cast<const BYTE*>(f.body.data());
                c.x = f.id == GM_BEAN_EATEN ? b[1] : b[2];
                c.y = f.id == GM_BEAN_EATEN ? b[2] : b[3];
                c.reportedAt = now;
                if (f.id == GM_ITEM_TAKEN && b[1] == PROP_ADD2)
                    throwsDue_.push_back({f.seat, Count(frames, f.seat, GM_USE_ITEM)});
            } else if (f.id == GM_ZURIZ_DEAD) {
                c.dead = true;
            }
        }
    }

    // Keeps a steered seat on its rectangle. A turn key takes effect one cell on: the head
    // that is in a cell has already set out from it. So from the last report the head's cell
    // now is worked out, and the turn for a corner is asked for while the head is in the cell
    // before it (a quarter of a cell in, so that a late report does not make it early), or at
    // once when the head is past that cell.
    void Steer(Client& c, DWORD now)
    {
        if (c.dead || !c.reportedAt)
            return;
        if (c.turnWanted >= 0 && now - c.turnAskedAt < 2 * kCellMs)
            return;
        const DWORD elapsed = now - c.reportedAt;
        const int moved = std::min<int>(int(elapsed / kCellMs), 5);
        const bool settled = elapsed - DWORD(moved) * kCellMs >= kCellMs / 4;
        const int x = c.x + kDx[c.direction] * moved, y = c.y + kDy[c.direction] * moved;
        int ahead = 0, turn = -1;  // cells from the head to its corner
        switch (c.direction) {
        case DIR_RIGHT: ahead = kLoopRight - x, turn = DIR_UP; break;
        case DIR_UP: ahead = y - kLoopTop, turn = DIR_LEFT; break;
        case DIR_LEFT: ahead = x - kLoopLeft, turn = DIR_DOWN; break;
        default: ahead = kLoopBottom - y, turn = DIR_RIGHT; break;
        }
        if (ahead > 1 || (ahead == 1 && !settled))
            return;
        if (PressKey(c, kTurnKeys[turn])) {
            c.turnWanted = turn;
            c.turnAskedAt = GetTickCount();
        }
    }

    static size_t Count(const std::vector<ReceivedFrame>& frames, int seat, DWORD id)
    {
        return size_t(std::count_if(frames.begin(), frames.end(),
                                    [&](const ReceivedFrame& f) { return f.seat == seat && f.id == id; }));
    }

    // A key press that the server must hear of: pressed again every two cells until a message
    // of that id comes from the seat (a window coming to the front, the looker-on's among
    // them, may take the focus before the client has taken the key).
    bool PressUntilSent(Request& r, WPARAM key, DWORD id)
    {
        const Client& c = *clients_[size_t(r.seat)];
        if (Count(server_->server.Received(), r.seat, id) > r.sentBefore)
            return true;
        const DWORD now = GetTickCount();
        if (r.pressedAt && now - r.pressedAt < 2 * kCellMs)
            return false;
        if (PressKey(c, key))
            r.pressedAt = now;
        return false;
    }

    // The thrower's User key names the target's display position (the PropType option's
    // default): the target's seat counted from the thrower's.
    void ThrowDue()
    {
        for (auto it = throwsDue_.begin(); it != throwsDue_.end();) {
            const int thrower = it->seat;
            int target = -1;
            for (int seat = 0; seat < kPlayers; ++seat)
                if (seat != thrower && seat != kDyingSeat && !clients_[size_t(seat)]->dead)
                    target = seat;
            if (clients_[size_t(thrower)]->dead || target < 0 ||
                PressUntilSent(*it, WPARAM('1' + (target + 4 - thrower) % 4), GM_USE_ITEM))
                it = throwsDue_.erase(it);
            else
                ++it;
        }
    }

    // The shared folder's music player (the build's komusic.exe) logs every command it takes.
    static std::string MusicLogPath() { return TestBinFolder() + "\\komusic.log"; }

    // The music commands of one client since the test began, a letter each: S stop, O the
    // music between rounds, G the round's music, ? any other.
    std::string MusicCommandsOf(const Client& c) const
    {
        const std::string log = ReadFileText(MusicLogPath()).substr(musicLogStart_);
        char window[16];
        snprintf(window, sizeof window, " %08lX",
                 static_cast<unsigned long>(reinterpret_cast<uintptr_t>(c.main) & 0xFFFFFFFFu));
        std::string letters;
        size_t at = 0;
        while (at < log.size()) {
            size_t end = log.find('\n', at);
            if (end == std::string::npos)
                end = log.size();
            const std::string line = log.substr(at, end - at);
            at = end + 1;
            if (line.size() < 17 || line.compare(8, 9, window) != 0)
                continue;
            if (line.compare(0, 8, "00080000") == 0)
                letters += 'S';
            else if (line.compare(0, 8, "00010001") == 0 && line.find("\\Sound\\over.mp3") != std::string::npos)
                letters += 'O';
            else if (line.compare(0, 8, "00010001") == 0 && line.find("\\Sound\\gaming.mp3") != std::string::npos)
                letters += 'G';
            else
                letters += '?';
        }
        return letters;
    }

    RoundConfig config_;
    size_t musicLogStart_ = 0;
    std::unique_ptr<ServerRun> server_;
    std::vector<std::unique_ptr<Client>> clients_;
    size_t seen_ = 0;
    std::vector<Request> throwsDue_;
};

std::vector<ReceivedFrame> FromSeat(const std::vector<ReceivedFrame>& frames, int seat, DWORD id)
{
    std::vector<ReceivedFrame> found;
    for (const ReceivedFrame& f : frames)
        if (f.seat == seat && f.id == id)
            found.push_back(f);
    return found;
}

}  // namespace

TEST_F(GameRound, FourClientsPlayATimedRoundWithADownloadedMapAndALookerOn)
{
    for (int seat = 0; seat < kPlayers; ++seat) StartClient(*clients_[size_t(seat)]);
    for (int seat = 0; seat < kPlayers; ++seat)
        ASSERT_TRUE(WaitForWindowOf(*clients_[size_t(seat)], kStartWaitMs)) << "seat " << seat;
    // Every client has had its settings and map announcement; seat 1 asks for the map and
    // keeps it; then each is told its team and starts.
    ASSERT_TRUE(WaitForSent(kServerForm | GM_MAP_INFO, kPlayers, kWaitMs));
    ASSERT_TRUE(server_->server.WaitForId(GM_MAP_DATA, 1, kWaitMs));
    const std::string received = clients_[1]->folder / "Map\\0001.map";
    const DWORD start = GetTickCount();
    while (ReadFileText(received) != config_.mapBytes && GetTickCount() - start < kWaitMs) Sleep(50);
    EXPECT_EQ(ReadFileText(received), config_.mapBytes);
    for (int seat = 0; seat < kPlayers; ++seat) {
        const Client& c = *clients_[size_t(seat)];
        ASSERT_TRUE(Settle(c));
        Command(c, kTeams[seat] == 'A' ? kCommandTeamA : kCommandTeamB);
        Command(c, kCommandGameStart);
    }
    ASSERT_TRUE(server_->server.WaitForId(GM_READY, kPlayers, kWaitMs));
    ASSERT_TRUE(WaitForSent(kServerForm | GM_READY, kPlayers, kWaitMs));
    // The clocks below count from the go, which the server gives on its tick after the
    // countdown: a salvage asked for before it would be refused.
    ASSERT_TRUE(server_->server.WaitForRoundsGone(1, kCountdownMs + kWaitMs));
    const DWORD goAt = GetTickCount();

    // The round: three seats steered round their rectangle until the time limit, the fourth
    // left to die; the looker-on joins, seat 1 asks for its salvage, the taken items are thrown,
    // and the dead seat's exit command is refused while the round runs.
    bool lookerStarted = false, salvageSent = false, refusalAsked = false, refusalShown = false;
    Request salvage = {kSalvageSeat, 0};
    const DWORD endBy = goAt + kRoundMs + kWaitMs;
    while (!SentTo(kServerForm | GM_GAME_OVER, 1) && GetTickCount() < endBy) {
        FollowReports();
        const DWORD now = GetTickCount();
        if (now >= goAt) {
            for (int seat = 0; seat < kPlayers; ++seat) {
                Client& c = *clients_[size_t(seat)];
                if (seat != kDyingSeat && !c.reportedAt)
                    c.reportedAt = goAt;  // the first cell counts from the go
                if (seat != kDyingSeat)
                    Steer(c, now);
            }
            ThrowDue();
        }
        if (!lookerStarted && now >= goAt + 4000) {
            StartClient(*clients_[kLookerOn]);
            lookerStarted = true;
        }
        if (!salvageSent && now >= goAt + 6000)
            salvageSent = PressUntilSent(salvage, VK_F3, GM_SALVAGE);
        if (clients_[kDyingSeat]->dead && !refusalAsked) {
            Command(*clients_[kDyingSeat], kCommandExit);
            refusalAsked = true;
        }
        if (refusalAsked && !refusalShown)
            for (HWND box : FindDialogs(clients_[kDyingSeat]->pid))
                refusalShown |= DialogText(box).find(ResourceText(kRefusedCloseText)) != std::string::npos;
        Sleep(10);
    }
    ASSERT_TRUE(WaitForSent(kServerForm | GM_GAME_OVER, kPlayers + 1, kWaitMs)) << "the round did not end";
    EXPECT_TRUE(refusalAsked);
    EXPECT_TRUE(refusalShown) << "a dead player's exit during the round was not refused";
    EXPECT_FALSE(clients_[kDyingSeat]->lobby.Ended(0));
    ASSERT_TRUE(WaitForWindowOf(*clients_[kLookerOn], 0));

    // After the results every client closes on its exit command: exit code 0, no record.
    ASSERT_TRUE(WaitForSent(kServerForm | GM_MAP_INFO, 2 * kPlayers + 2, kWaitMs));  // the next round's map
    for (auto& c : clients_) EXPECT_TRUE(Settle(*c)) << "seat " << c->seat;
    // The server has written the round's end, but a client may not have read it yet: each
    // player's music between rounds again after the round's says it has.
    const auto musicAfterTheRound = [&] {
        for (int seat = 0; seat < kPlayers; ++seat) {
            const std::string m = MusicCommandsOf(*clients_[size_t(seat)]);
            const size_t gaming = m.find("SG");
            if (gaming == std::string::npos || m.find("SO", gaming) == std::string::npos)
                return false;
        }
        return true;
    };
    EXPECT_TRUE(PumpUntil(musicAfterTheRound, kWaitMs)) << "a client did not read the round's end";
    // Seat 0 first: the player program ends once the window of its last command has gone, so
    // only the first to close is sure to have its last stop taken.
    std::vector<std::string> music;
    for (auto& c : clients_) music.push_back(MusicCommandsOf(*c));
    Command(*clients_[0], kCommandExit);
    EXPECT_EQ(clients_[0]->lobby.Wait(kWaitMs), 0);
    music[0] = MusicCommandsOf(*clients_[0]);
    for (auto& c : clients_) Command(*c, kCommandExit);
    for (auto& c : clients_) {
        EXPECT_EQ(c->lobby.Wait(kWaitMs), 0) << "seat " << c->seat;
        EXPECT_EQ(ReadFileText(c->folder / "dglog.txt"), "") << "seat " << c->seat;
    }
    // The music: between rounds when the window opens, the round's from its start, between
    // rounds again after it, each play after a stop; and a stop at the end.
    for (int seat = 0; seat < kPlayers; ++seat) {
        const std::string& m = music[size_t(seat)];
        SCOPED_TRACE("seat " + std::to_string(seat) + " music " + m);
        const size_t gaming = m.find("SG");
        EXPECT_EQ(m.find("SO"), 0u);
        ASSERT_NE(gaming, std::string::npos);
        EXPECT_NE(m.find("SO", gaming), std::string::npos);
        EXPECT_EQ(m.find('?'), std::string::npos);
    }
    EXPECT_EQ(music[0].back(), 'S') << music[0];
    EXPECT_TRUE(server_->Ended());

    // The server's record of the clients' messages.
    const std::vector<ReceivedFrame> frames = server_->server.Received();
    for (const std::string& line : server_->server.Log()) ADD_FAILURE() << "the server dropped: " << line;
    for (int seat = 0; seat < kPlayers; ++seat) {
        SCOPED_TRACE("seat " + std::to_string(seat));
        const auto teams = FromSeat(frames, seat, GM_TEAM);
        ASSERT_EQ(teams.size(), 1u);
        EXPECT_EQ(BodyOf<GmTeam>(teams[0]).team, kTeams[seat]);
        EXPECT_EQ(FromSeat(frames, seat, GM_READY).size(), 1u);
        EXPECT_EQ(FromSeat(frames, seat, GM_MAP_DATA).size(), seat == 1 ? 1u : 0u);
        EXPECT_EQ(FromSeat(frames, seat, GM_ZURIZ_DEAD).size(), seat == kDyingSeat ? 1u : 0u);
        EXPECT_EQ(FromSeat(frames, seat, MSG_LEAVE).size(), 1u);
    }
    EXPECT_EQ(FromSeat(frames, kLookerOn, GM_SEAT_STATE).size(), 1u);
    EXPECT_EQ(FromSeat(frames, kSalvageSeat, GM_SALVAGE).size(), 1u);

    // Beans: each normal bean grows every playing seat of the other team by one and nobody of
    // the eater's own. A seat's growth reports are counted against the beans that the other
    // team ate while it played (one eaten at the very end may find it stopped).
    std::vector<int> eaten(kPlayers), grown(kPlayers), expected(kPlayers);
    bool stopped[kPlayers] = {};
    for (const ReceivedFrame& f : frames) {
        if (f.seat < 0 || f.seat >= kPlayers)
            continue;
        if (f.id == GM_ZURIZ_DEAD)
            stopped[f.seat] = true;
        if (f.id == GM_BEAN_EATEN && BodyOf<GmBeanEaten>(f).kind == PROP_ADD1) {
            ++eaten[size_t(f.seat)];
            for (int other = 0; other < kPlayers; ++other)
                if (kTeams[other] != kTeams[f.seat] && !stopped[other])
                    ++expected[size_t(other)];
        }
        if (f.id == GM_LENGTH_DELTA && BodyOf<GmLengthDelta>(f).change == 1)
            ++grown[size_t(f.seat)];
    }
    EXPECT_GE(eaten[0] + eaten[1], 1) << "team A ate no bean";
    EXPECT_GE(eaten[2], 1) << "team B ate no bean";
    for (int seat = 0; seat < kPlayers; ++seat) {
        EXPECT_LE(grown[size_t(seat)], expected[size_t(seat)]) << "seat " << seat;
        EXPECT_GE(grown[size_t(seat)], expected[size_t(seat)] - 1) << "seat " << seat;
    }

    // An item taken, thrown and arriving: the target reports the two segments it gained.
    bool thrownAndArrived = false;
    for (size_t i = 0; i < frames.size(); ++i) {
        if (frames[i].id != GM_USE_ITEM)
            continue;
        const auto use = BodyOf<GmUseItem>(frames[i]);
        EXPECT_EQ(use.thrower, frames[i].seat);
        EXPECT_EQ(use.item, PROP_ADD2);
        for (size_t j = i + 1; j < frames.size(); ++j)
            thrownAndArrived |= frames[j].seat == use.target && frames[j].id == GM_LENGTH_DELTA &&
                                BodyOf<GmLengthDelta>(frames[j]).change == 2;
    }
    EXPECT_TRUE(thrownAndArrived) << "no ADD2 was thrown and arrived";
}
