// What the round's tests share: a small map, a round's settings for it, reading game message
// bodies, waiting for one id among others, and a table of two seated players.
#pragma once
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

#include "GameMessages.h"
#include "ServerBot.h"
#include "ServerRun.h"
#include "TestClient.h"

constexpr DWORD kRoundWaitMs = kServerWaitMs;

// An 18 x 13 map: walls in rows 2 and 10 at x 3-6 and 11-14, a door between posts (8, 2) and
// (10, 2), bean cells on rows 4 and 8 at even x (when asked for), and a five-node zuriz with
// its head at (9, 6) heading right.
inline std::string RoundMap(bool beanCells = true)
{
    // Joined by appending: GCC 12 warns falsely on "literal" + string chains.
    std::string text = "[Maps]\r\nName=Yard\r\n[Props]\r\nNormBean=2\r\nREVERSE=30\r\n[Datas]\r\n";
    for (int y = 0; y < kGridHeight; ++y) {
        text.append(y < 9 ? "Row0" : "Row").append(std::to_string(y + 1)).append("=");
        for (int x = 0; x < kGridWidth; ++x) {
            int code = 0;
            if ((y == 2 || y == 10) && ((x >= 3 && x <= 6) || (x >= 11 && x <= 14)))
                code = CELL_WALL;
            else if (beanCells && (y == 4 || y == 8) && x % 2 == 0)
                code = 1;
            text.append(x ? "," : "").append(std::to_string(code));
        }
        text.append("\r\n");
    }
    text.append("[Zuriz]\r\n");
    for (int i = 0; i < 5; ++i)
        text.append("Zuriz").append(std::to_string(i + 1)).append("=").append(std::to_string(9 - i)).append(",6,3\r\n");
    return text.append("[Balks]\r\nBalk001=4,8,2,0,3,5\r\n");
}

// Bots step every 3 periods: 60 ms here.
inline RoundConfig TestRound()
{
    RoundConfig config;
    config.mapBytes = RoundMap();
    config.period = 20;
    config.seed = 7;
    return config;
}

inline std::string BodyString(const MsgFrame& f)
{
    return std::string(reinterpret_cast<const char*>(f.Body()), f.BodyLength());
}

// A body read as its record; bytes the message lacks read as zeros.
template <class Body>
Body ReadAs(const MsgFrame& f)
{
    Body body = {};
    std::memcpy(&body, f.Body(), std::min<size_t>(sizeof body, f.BodyLength()));
    return body;
}

template <class Body>
bool SendGame(TestClient& client, DWORD id, const Body& body)
{
    return client.Send(id, 0, BodyBytes(body));
}

// The next message of one of these ids (any id for none), the others passed over. On time-out
// or close a message of id 0 with a body of zeros, so that a test reads its id and its first
// bytes safely.
inline MsgFrame NextOf(TestClient& client, std::initializer_list<DWORD> ids, DWORD timeoutMs = kRoundWaitMs)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD spent = GetTickCount() - start;
        MsgFrame f = spent < timeoutMs ? client.Next(timeoutMs - spent) : MsgFrame();
        if (f.Empty())
            return BuildMsgFrame(0, 0, std::string(64, '\0').data(), 64);
        if (ids.size() == 0 || std::find(ids.begin(), ids.end(), f.Id()) != ids.end())
            return f;
    }
}

// The three messages that a member gets on joining: its login reply, the settings and the map
// announcement, in that order; false when another comes first.
inline bool ReadJoin(TestClient& client, MsgFrame* mapInfo = nullptr)
{
    const DWORD ids[] = {MSG_LOGIN_REPLY, GM_SETTINGS | kServerForm, GM_MAP_INFO | kServerForm};
    for (DWORD id : ids) {
        MsgFrame f = NextOf(client, {});
        if (f.Id() != id)
            return false;
        if (mapInfo && id == (GM_MAP_INFO | kServerForm))
            *mapInfo = std::move(f);
    }
    return true;
}

// Logged in at the seat and joined.
inline bool JoinAs(TestClient& client, const char* user, uint32_t seat, MsgFrame* mapInfo = nullptr)
{
    return client.Login(user, seat) && ReadJoin(client, mapInfo);
}

// alice at seat 0 and bob at seat 1, both joined.
struct RoundTable {
    explicit RoundTable(const RoundConfig& wanted = TestRound())
        : config(wanted), run(2, 60000, &config), alice(run.server.Port()), bob(run.server.Port())
    {
        joined = run.opened && alice.Login("alice", 0) && bob.Login("bob", 1) && ReadJoin(alice) && ReadJoin(bob);
    }
    // Both ready; true once both have the round start.
    bool Start()
    {
        return SendGame(alice, GM_READY, GmReady{0, 10, {}}) && SendGame(bob, GM_READY, GmReady{1, 20, {}}) &&
               NextOf(alice, {GM_READY | kServerForm}).Id() == (GM_READY | kServerForm) &&
               NextOf(bob, {GM_READY | kServerForm}).Id() == (GM_READY | kServerForm);
    }
    // Started, and past the countdown: the server has let the boards go, so what a test sends
    // next arrives in play however late the server's tick comes.
    bool StartAndGo()
    {
        const int gone = run.server.RoundsGone();
        return Start() && run.server.WaitForRoundsGone(gone + 1, kCountdownMs + kRoundWaitMs);
    }
    RoundConfig config;
    ServerRun run;
    TestClient alice, bob;
    bool joined = false;
};

// The table and carol, a looker-on at that seat number.
struct WatchedTable : RoundTable {
    explicit WatchedTable(uint32_t lookerSeat) : looker(run.server.Port())
    {
        joined = joined && JoinAs(looker, "carol", lookerSeat);
    }
    TestClient looker;
};
