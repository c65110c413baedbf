// The stand-in game server's loop on a thread of the test, stopped and joined at the end.
// For the server's own tests and for the session socket's tests against it.
#pragma once
#include <future>

#include "GameServer.h"

constexpr DWORD kServerWaitMs = 10000;  // the bound of every wait for the server

struct ServerRun {
    // With a round, the server referees it (opened is false when its map does not load).
    explicit ServerRun(int players, DWORD maxMs = 60000, const RoundConfig* round = nullptr)
    {
        opened = server.Open(0, players) && (!round || server.SetRound(*round, nullptr));
        done = std::async(std::launch::async, [this, maxMs] { return server.Run(maxMs); });
    }
    ~ServerRun()
    {
        server.Stop();
        if (done.valid())
            done.wait();
    }
    bool Ended() { return done.wait_for(std::chrono::milliseconds(kServerWaitMs)) == std::future_status::ready; }
    CGameServer server;
    bool opened = false;
    std::future<int> done;
};
