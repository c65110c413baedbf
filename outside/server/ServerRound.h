// CServerRound: the stand-in server's referee of a table's rounds, over the game's model core.
// It answers the game's requests (teams, the map file, seat states, salvages, throws), relays
// the seat messages it accepts, keeps a mirror of every playing seat's board fed by them (a
// CKOZuriz per seat, or the board of a bot), starts a round when every seated player is
// ready and ends it when all are dead or the time is up, with the results. Members are the
// server's connections whose login was answered, named by their connection number. It sends
// through the sender it is given and knows nothing of sockets.
//
// Threads: the server's loop only.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "GameMessages.h"
#include "KOZuriz.h"
#include "SeatRules.h"
#include "ServerBot.h"

struct RoundConfig {
    std::string mapBytes;  // the map file as it is sent
    WORD mapNumber = 1;
    DWORD roundMs = 180000;        // the round's time limit
    int salvages = 1;              // salvages per seat and round
    int period = 80;               // the settings' period value: twice the tick in ms (2 or more)
    int turnGrace = 5;             // the settings' turn-grace ticks
    int bots = 0;                  // seats 3, 2, ... driven by the server (0 to 3)
    std::vector<BeanEntry> beans;  // a fixed bean sequence, repeated to 100; empty: drawn
    unsigned seed = 0;             // rand()'s seed on the loop thread; 0: from the clock
};

// The countdown between the round start and the go (four pictures, 800 ms apart, then one
// more step), and the longest the loop lets the bots catch up in one call.
constexpr DWORD kCountdownMs = 3200;
constexpr int kMostBotStepsAtOnce = 5;
constexpr int kEveryMember = -1;
// A map file is a few kilobytes; anything near this is no map.
constexpr size_t kMaxMapBytes = 1u << 20;

class CServerRound {
public:
    // to: a member or kEveryMember; except: a member left out of kEveryMember, or -1.
    using Sender = std::function<void(int to, int except, DWORD id, DWORD extra, const std::string& body)>;
    using Logger = std::function<void(const std::string& line)>;

    CServerRound(RoundConfig config, Sender send, Logger log);
    ~CServerRound();

    // The map must load into the model; false with the reason otherwise.
    bool Open(std::string* error);
    // On the loop thread before anything else: seeds rand() and draws the first round's beans.
    void Begin(DWORD now);

    bool IsBotSeat(int seat) const;
    std::vector<int> BotSeats() const;
    static std::string BotName(int seat);

    // A member whose login was answered: the settings and the map announcement go to it.
    void Join(int member, int seat);
    void Leave(int member, DWORD now);
    // A plain game message of a member.
    void Receive(int member, DWORD id, const BYTE* body, size_t length, DWORD now);
    void Tick(DWORD now);

    bool RoundRuns() const { return phase != Phase::Waiting; }
    // How many rounds have passed their countdown and gone, since the table opened.
    int RoundsGone() const { return roundsGone; }

private:
    enum class Phase { Waiting, Countdown, Playing };
    struct Seat;

    Seat& SeatOf(int seat) { return *seats[size_t(seat)]; }
    CKOZuriz& BoardOf(int seat);
    bool Occupied(int seat) const;
    bool HasPlayer(int seat) const;

    void SendTo(int to, DWORD id, DWORD extra, const std::string& body, int except = -1);
    void SendSeatMessages(const std::vector<SeatMessage>& messages);
    void Drop(int member, DWORD id, const std::string& why);

    std::string SettingsBody() const;
    std::string MapInfoBody() const;
    std::string SeatStateBody(int seat, BYTE subState, BYTE rank, int score);
    void DrawBeans();

    void OnSeatMessage(int member, int seat, DWORD id, const BYTE* body, size_t length, DWORD now);
    std::string CheckSeatMessage(int seat, DWORD id, const BYTE* body, size_t length) const;
    void ApplyToMirror(int seat, DWORD id, const BYTE* body);
    void OnTeam(int member, int seat, const BYTE* body, size_t length);
    void OnMapData(int member, int seat, const BYTE* body, size_t length);
    void OnSeatState(int member, int seat, const BYTE* body, size_t length);
    void OnSalvage(int member, int seat, const BYTE* body, size_t length);
    void OnUseItem(int member, int seat, const BYTE* body, size_t length);
    void BeanEatenBy(int eater);

    void MaybeStart(DWORD now);
    void Go();
    void StepBots(DWORD now);
    void MarkDead(int seat);
    void EndRound();

    RoundConfig config;
    Sender send;
    Logger log;
    DWORD checksum = 0;
    BYTE beans[kBeanSequenceBytes] = {};
    std::vector<std::unique_ptr<Seat>> seats;
    std::map<int, int> members;  // member -> seat number
    Phase phase = Phase::Waiting;
    DWORD startedAt = 0;
    DWORD lastBotStep = 0;
    int deaths = 0;
    int roundsGone = 0;
};
