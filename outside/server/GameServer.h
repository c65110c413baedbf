// CGameServer: the stand-in game server for tests and tools/play. It listens on 127.0.0.1
// only, answers logins once the table has its players, relays the game's seat messages to
// the other players, records every message it receives, and pushes whatever it is told to
// (split into small writes, joined into one write, compressed). Messages are framed and
// read with the client's own framing core.
//
// With a round (SetRound) it also referees the table's rounds on the game's model core
// (CServerRound, ServerRound.h): settings and map announcements, teams, the map file, the
// start, checked relays, throws, salvages, the end with its results, lookers-on, and bots on
// empty seats.
//
// Threads: Run() is the server's loop and runs on one thread (a test's own thread, or the
// program's main thread); Open(), SetRound() and AddScriptLine() come before it, every other
// method may be called from any thread while it runs.
#pragma once
#include <winsock2.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MsgFrame.h"
#include "ServerRound.h"

constexpr int kAllSeats = -1;
// Connections at once; the listener waits while this many are open (FD_SETSIZE is 64: room for it).
constexpr int kMaxServerConnections = 32;

// One message to push.
struct ServerFrame {
    DWORD id = 0;
    DWORD extra = 0;
    std::string body;
};

// How the server ends a connection of its own accord.
enum class ConnectionEnd {
    Close,      // an orderly close
    HalfClose,  // its sending side only: the server still reads what the client sends
    Reset,      // an abortive close: the client sees the connection reset
};

struct PushForm {
    size_t splitBytes = 0;  // write in pieces of this many bytes (0: one write)
    bool compress = false;  // bodies compressed (bit 30)
};

// A message as the server received it.
struct ReceivedFrame {
    int connection;  // numbered from 0 in the order of connecting
    int seat;        // -1 before that connection's login was taken
    DWORD id;
    DWORD extra;
    std::string body;
};

// A message of the round as the server wrote it to one connection.
struct SentFrame {
    int connection;
    DWORD id;
    DWORD extra;
};

class CGameServer {
public:
    CGameServer();
    ~CGameServer();
    CGameServer(const CGameServer&) = delete;
    CGameServer& operator=(const CGameServer&) = delete;

    // Binds 127.0.0.1:port (0: any free port) and listens. players: how many players (seats
    // 0 to 3) must have logged in before any login is answered. False when binding fails.
    bool Open(WORD port, int players);
    WORD Port() const { return port; }

    // The loop: until every connection that logged in has gone (once one has), Stop(), or
    // maxMs milliseconds. Returns the number of logins taken.
    int Run(DWORD maxMs);
    void Stop();

    // Queued for the loop. seat: a player's seat, kAllSeats for every logged-in connection.
    // Several frames go out joined in one write.
    void Push(int seat, std::vector<ServerFrame> frames, PushForm form = {});
    // Bytes as they stand, framed or not (a lying peer's), queued like a push.
    void PushBytes(int seat, std::string bytes, size_t splitBytes = 0);
    // Ends a player's connection (or every logged-in one), queued like a push.
    void EndConnection(int seat, ConnectionEnd how);
    // While silent the server answers no login and relays nothing.
    void SetSilent(bool on);

    std::vector<ReceivedFrame> Received() const;
    int LoginsTaken() const;
    int RepliesSent() const;
    // Waits at most timeoutMs for the condition over the received frames; the condition runs
    // under the server's lock.
    bool WaitFor(const std::function<bool(const std::vector<ReceivedFrame>&)>& condition, DWORD timeoutMs) const;
    bool WaitForId(DWORD id, size_t count, DWORD timeoutMs) const;
    // The round's own messages (settings, announcements, answers, relays), in the order written.
    std::vector<SentFrame> Sent() const;

    // Referee rounds on this map with these settings. False, with the reason, when the map
    // does not load.
    bool SetRound(const RoundConfig& config, std::string* error);
    // What the round dropped and why, one line each; with echo on each also goes to stderr.
    std::vector<std::string> Log() const;
    void SetLogEcho(bool on) { logEcho = on; }
    // How many of the refereed table's rounds have gone past their countdown (their boards
    // play from then on), and a wait of at most timeoutMs for that count to reach rounds.
    int RoundsGone() const;
    bool WaitForRoundsGone(int rounds, DWORD timeoutMs) const;

    // A script line of the server's program (README), run by the loop in order; a waiting
    // line holds the lines after it. False, with the reason, for a line that does not parse.
    bool AddScriptLine(const std::string& line, std::string* error);
    // False while a group line waits for its end line.
    bool ScriptComplete() const;

private:
    struct Connection;
    struct Command;
    struct ScriptStep;

    void AcceptOne();
    void ReadFrom(Connection& c);
    void Handle(Connection& c, MsgFrame&& frame);
    void HandleLogin(Connection& c, const MsgFrame& frame);
    void AnswerHeldLogins();
    void SendLoginReply(Connection& c);
    void Relay(const Connection& from, const MsgFrame& frame);
    void RunCommands();
    void RunScript();
    void Deliver(const Command& command);
    bool WriteAll(Connection& c, const std::string& bytes, size_t splitBytes);
    void Drop(Connection& c, bool reset = false);
    int PlayersIn() const;
    bool SeatTaken(int seat) const;
    void SendFromRound(int to, int except, DWORD id, DWORD extra, const std::string& body);
    void AddLog(const std::string& line);
    void TickRound();

    SOCKET listener = INVALID_SOCKET;
    WORD port = 0;
    int players = 1;
    bool wsaStarted = false;
    std::vector<std::unique_ptr<Connection>> connections;
    int nextConnection = 0;
    bool anyLogin = false;
    bool stop = false;

    mutable std::mutex lock;
    mutable std::condition_variable changed;
    std::deque<std::unique_ptr<Command>> commands;   // under lock
    std::deque<std::unique_ptr<ScriptStep>> script;  // the loop's only
    std::vector<ReceivedFrame> received;             // under lock
    std::vector<SentFrame> sent;                     // under lock
    bool silent = false;                             // under lock
    bool stopRequested = false;                      // under lock
    int loginsTaken = 0;                             // under lock
    int repliesSent = 0;                             // under lock
    DWORD scriptWaitStart = 0;
    std::unique_ptr<CServerRound> round;  // the loop's only
    std::vector<std::string> log;         // under lock
    int roundsGone = 0;                   // under lock: the round's count, told to waiting tests
    bool logEcho = false;
};
