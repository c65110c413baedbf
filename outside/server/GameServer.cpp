// The stand-in game server's loop, logins, relay, pushes and script (GameServer.h).
#include "GameServer.h"

#include <ws2tcpip.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "LoginMessages.h"
#include "MsgIds.h"
#include "MsgReassembler.h"

namespace {

// Stop requests, queued commands, script steps and the round's tick are looked at once per pass,
// so on a quiet line each can wait about this long before it is noticed.
constexpr DWORD kPollMs = 20;           // the loop's longest sleep in select
constexpr DWORD kSendTimeoutMs = 5000;  // a peer that does not read cannot hold the loop
constexpr size_t kPausedPieces = 200;   // split writes pause between the first pieces only
constexpr WORD kReplyChatValue = 2;

// zlib's compress in the form of callback that CompressMsgFrame is given. dstLength goes in as the
// room at dst and comes back as the compressed size; the result is zlib's own code, 0 for success.
int ZlibCompress(BYTE* dst, unsigned long* dstLength, const BYTE* src, unsigned long srcLength)
{
    return compress(dst, dstLength, src, srcLength);
}

// A copy of the whole frame as a string, so that several frames can be joined and go out in one
// write.
std::string FrameBytes(const MsgFrame& frame)
{
    return std::string(reinterpret_cast<const char*>(frame.Data()), frame.Size());
}

// Base 0 lets the prefix choose the base: "16" and "0x10" both give 16, and "010" gives 8. The
// value is written only on success, so a default set by the caller survives a failure.
bool ParseNumber(const std::string& text, DWORD* value)
{
    if (text.empty())
        return false;
    char* end = nullptr;
    const unsigned long long v = std::strtoull(text.c_str(), &end, 0);
    // *end is the first character that was not read: "12a" stops at the "a" and is refused, as is
    // anything above 32 bits.
    if (*end || v > 0xFFFFFFFFull)
        return false;
    *value = DWORD(v);
    return true;
}

// Turns "all" into kAllSeats, or takes a seat number up to 0xFFFF, the width a seat has in the
// login reply's records.
bool ParseTarget(const std::string& text, int* seat)
{
    if (text == "all") {
        *seat = kAllSeats;
        return true;
    }
    DWORD v = 0;
    if (!ParseNumber(text, &v) || v > 0xFFFF)
        return false;
    *seat = int(v);
    return true;
}

// A body: "-" empty, "hex:0a0b", "fill:N:BYTE" (N bytes of one value), "text:..." (the rest of
// the line, NUL added).
bool ParseBody(const std::string& text, std::string* body)
{
    // The body is filled as the text is read, so after a failure it can hold the bytes before the
    // bad spot; callers drop it then.
    body->clear();
    if (text == "-")
        return true;
    if (text.rfind("text:", 0) == 0) {
        *body = text.substr(5);
        body->push_back('\0');
        return true;
    }
    if (text.rfind("hex:", 0) == 0) {
        const std::string hex = text.substr(4);
        if (hex.size() % 2)
            return false;
        // Two digits make one byte: "0a0b" is read as 0x0a and 0x0b and gives two bytes. An odd
        // number of digits was refused above.
        for (size_t i = 0; i < hex.size(); i += 2) {
            DWORD v = 0;
            if (!ParseNumber("0x" + hex.substr(i, 2), &v))
                return false;
            body->push_back(char(v));
        }
        return true;
    }
    if (text.rfind("fill:", 0) == 0) {
        // The search starts behind "fill:". For "fill:3:0x41" the colon is at 6, so the count is
        // "3", the value "0x41", and the body becomes three bytes of 0x41.
        const size_t colon = text.find(':', 5);
        DWORD n = 0, v = 0;
        if (colon == std::string::npos || !ParseNumber(text.substr(5, colon - 5), &n) ||
            !ParseNumber(text.substr(colon + 1), &v) || n > kMaxMsgBodyLength || v > 255)
            return false;
        body->assign(n, char(v));
        return true;
    }
    return false;
}

}  // namespace

// One accepted socket. It goes from accepted to loggedIn to answered, and from any of these to
// closing. A closing entry stays in the list until the end of the loop's pass, so loops and
// references in that pass stay valid.
struct CGameServer::Connection {
    SOCKET socket = INVALID_SOCKET;
    int number = 0;
    int seat = -1;          // once its login was taken
    bool loggedIn = false;  // login taken (a player or a looker-on)
    bool answered = false;  // its login reply has gone out
    bool closing = false;
    bool leftRound = false;  // the round has been told of its leaving
    std::string user;
    std::string account;
    CMsgReassembler reassembler;
};

// One thing to deliver to a seat or to all: frames and raw bytes to write, or an end to the
// connection. The public methods queue these under the lock, script steps carry one inside them,
// and both end in Deliver.
struct CGameServer::Command {
    int seat = kAllSeats;
    std::vector<ServerFrame> frames;
    std::string raw;  // written after the frames as it stands
    PushForm form;
    bool end = false;  // ends the connections instead of writing
    ConnectionEnd how = ConnectionEnd::Close;
};

// One script line, or a whole group. RunScript works on the front step only and leaves it there
// until its condition holds.
struct CGameServer::ScriptStep {
    enum Kind { WaitPlayers, WaitFrame, Sleep, Silent, Push } kind = Push;
    DWORD number = 0;  // players, id, milliseconds, on
    DWORD count = 1;
    Command push;
    bool grouping = false;  // a group's frames are still being added
};

CGameServer::CGameServer()
{
    WSADATA data;
    wsaStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
}

CGameServer::~CGameServer()
{
    for (auto& c : connections)
        if (c->socket != INVALID_SOCKET)
            closesocket(c->socket);
    // Run closes its connections before it returns but leaves the listener open, so the listener
    // is closed here.
    if (listener != INVALID_SOCKET)
        closesocket(listener);
    if (wsaStarted)
        WSACleanup();
}

bool CGameServer::Open(WORD wantedPort, int wantedPlayers)
{
    // Kept within the player seats: 0 becomes 1 and 9 becomes 4. With more than four, logins would
    // be held for good, since PlayersIn counts only seats below 4.
    players = std::clamp(wantedPlayers, 1, 4);
    listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (listener == INVALID_SOCKET)
        return false;
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // Bound to the loopback address, so only programs on the same machine can connect.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(wantedPort);
    int length = sizeof address;
    // With a wanted port of 0 the system picks a free one; getsockname then writes the real port
    // into address, and that is what gets stored below.
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, 8) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        closesocket(listener);
        listener = INVALID_SOCKET;
        return false;
    }
    port = ntohs(address.sin_port);
    return true;
}

// Only sets a flag. Run reads it at the top of a pass, so the loop ends a little later, not within
// this call.
void CGameServer::Stop()
{
    std::lock_guard<std::mutex> guard(lock);
    stopRequested = true;
}

// Can be called while Run is busy on another thread: the command only joins the queue, and the
// loop's thread does the writing. Commands go out in the order they were queued.
void CGameServer::Push(int seat, std::vector<ServerFrame> frames, PushForm form)
{
    auto command = std::make_unique<Command>();
    command->seat = seat;
    command->frames = std::move(frames);
    command->form = form;
    std::lock_guard<std::mutex> guard(lock);
    commands.push_back(std::move(command));
}

// The bytes go out just as given, with no header added and no compression, so they need not form a
// proper frame.
void CGameServer::PushBytes(int seat, std::string bytes, size_t splitBytes)
{
    auto command = std::make_unique<Command>();
    command->seat = seat;
    command->raw = std::move(bytes);
    command->form.splitBytes = splitBytes;
    std::lock_guard<std::mutex> guard(lock);
    commands.push_back(std::move(command));
}

void CGameServer::EndConnection(int seat, ConnectionEnd how)
{
    auto command = std::make_unique<Command>();
    command->seat = seat;
    command->end = true;
    command->how = how;
    std::lock_guard<std::mutex> guard(lock);
    commands.push_back(std::move(command));
}

// While on, login replies are held and relayed messages are dropped; pushes still go out. Once
// off, the loop's next pass answers the held logins, but the messages not relayed in the meantime
// do not come back.
void CGameServer::SetSilent(bool on)
{
    std::lock_guard<std::mutex> guard(lock);
    silent = on;
}

// To be called before Run: the loop uses round without the lock, and Begin is called once, at the
// start of Run. The new round replaces the old one only if Open succeeds, so a bad config leaves
// things as they were.
bool CGameServer::SetRound(const RoundConfig& config, std::string* error)
{
    auto referee = std::make_unique<CServerRound>(
        config,
        [this](int to, int except, DWORD id, DWORD extra, const std::string& body) {
            SendFromRound(to, except, id, extra, body);
        },
        [this](const std::string& line) { AddLog(line); });
    if (!referee->Open(error))
        return false;
    round = std::move(referee);
    return true;
}

std::vector<std::string> CGameServer::Log() const
{
    std::lock_guard<std::mutex> guard(lock);
    return log;
}

// Takes the lock itself, so it must not be called with the lock held.
void CGameServer::AddLog(const std::string& line)
{
    if (logEcho)
        std::fprintf(stderr, "gameserver: %s\n", line.c_str());
    std::lock_guard<std::mutex> guard(lock);
    log.push_back(line);
}

std::vector<ReceivedFrame> CGameServer::Received() const
{
    std::lock_guard<std::mutex> guard(lock);
    return received;
}

int CGameServer::LoginsTaken() const
{
    std::lock_guard<std::mutex> guard(lock);
    return loginsTaken;
}

int CGameServer::RepliesSent() const
{
    std::lock_guard<std::mutex> guard(lock);
    return repliesSent;
}

// The condition runs with the lock held, so it must look only at the list it is handed; a call to
// Received() or Log() from inside it would lock the same mutex twice. On a timeout the result is
// what the condition says then.
bool CGameServer::WaitFor(const std::function<bool(const std::vector<ReceivedFrame>&)>& condition,
                          DWORD timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return condition(received); });
}

std::vector<SentFrame> CGameServer::Sent() const
{
    std::lock_guard<std::mutex> guard(lock);
    return sent;
}

// Counts from the start of the log, not from the call: if two such frames have already come, a
// wait for two returns at once.
bool CGameServer::WaitForId(DWORD id, size_t count, DWORD timeoutMs) const
{
    return WaitFor(
        [&](const std::vector<ReceivedFrame>& frames) {
            return size_t(std::count_if(frames.begin(), frames.end(),
                                        [&](const ReceivedFrame& f) { return f.id == id; })) >= count;
        },
        timeoutMs);
}

int CGameServer::RoundsGone() const
{
    std::lock_guard<std::mutex> guard(lock);
    return roundsGone;
}

bool CGameServer::WaitForRoundsGone(int rounds, DWORD timeoutMs) const
{
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, std::chrono::milliseconds(timeoutMs), [&] { return roundsGone >= rounds; });
}

// A round goes only on the loop's tick, never on a message: the tick is where a waiting test
// learns of it.
void CGameServer::TickRound()
{
    if (!round)
        return;
    // Called without the lock, because the round's callbacks, AddLog and SendFromRound, take it
    // themselves.
    round->Tick(GetTickCount());
    {
        std::lock_guard<std::mutex> guard(lock);
        if (roundsGone == round->RoundsGone())
            return;
        roundsGone = round->RoundsGone();
    }
    changed.notify_all();
}

// Serves everything on the calling thread until Stop, the time limit, or the leaving of everyone
// who logged in, and returns the number of logins taken. Other threads meanwhile use the locked
// methods. Each pass does the timed and queued work first, then waits for sockets, reads, and last
// clears away closed connections.
int CGameServer::Run(DWORD maxMs)
{
    const DWORD start = GetTickCount();
    scriptWaitStart = start;
    if (round)
        round->Begin(start);
    // The unsigned difference stays right when GetTickCount wraps to 0.
    while (!stop && GetTickCount() - start < maxMs) {
        {
            std::lock_guard<std::mutex> guard(lock);
            if (stopRequested)
                break;
        }
        TickRound();
        RunCommands();
        RunScript();
        AnswerHeldLogins();  // also those held while the server was silent
        fd_set readable;
        FD_ZERO(&readable);
        // At the cap the listener is not watched, so a further client waits in the listen queue
        // until a connection has been removed.
        if (listener != INVALID_SOCKET && connections.size() < size_t(kMaxServerConnections))
            FD_SET(listener, &readable);
        // One that the server ended itself (a command, a failed write) has no socket left: it
        // goes below, with the rest that are closing.
        for (const auto& c : connections)
            if (!c->closing)
                FD_SET(c->socket, &readable);
        timeval wait = {0, LONG(kPollMs * 1000)};
        // Nothing to wait on (every connection that the cap let in is closing, and the listener
        // waits for room): those still go below.
        if (readable.fd_count == 0) {
            // Winsock's select fails at once when no set holds a socket, and the error branch
            // below would then skip the removal of closing connections on each pass.
            Sleep(kPollMs);
        } else if (select(0, &readable, nullptr, nullptr, &wait) == SOCKET_ERROR) {
            Sleep(kPollMs);
            continue;
        }
        if (listener != INVALID_SOCKET && FD_ISSET(listener, &readable))
            AcceptOne();
        // closing is looked at again for each one, because handling the frames of one connection
        // can drop another through a failed write. One accepted just now is not in the set and
        // waits for the next pass.
        for (size_t i = 0; i < connections.size(); ++i)
            if (!connections[i]->closing && FD_ISSET(connections[i]->socket, &readable))
                ReadFrom(*connections[i]);
        // A leave can make the round write, and a failed write close one more: until none is
        // left over (each connection leaves once).
        for (bool again = round != nullptr; again;) {
            again = false;
            for (const auto& c : connections)
                if (c->closing && c->answered && !c->leftRound) {
                    c->leftRound = true;
                    round->Leave(c->number, GetTickCount());
                    again = true;
                }
        }
        // The one place in the loop that takes entries out. Drop only marks them, so it may be
        // called while the list is being walked.
        connections.erase(std::remove_if(connections.begin(), connections.end(),
                                         [](const std::unique_ptr<Connection>& c) { return c->closing; }),
                          connections.end());
        // Everyone who logged in has gone.
        if (anyLogin && std::none_of(connections.begin(), connections.end(),
                                     [](const std::unique_ptr<Connection>& c) { return c->loggedIn; }))
            break;
    }
    for (auto& c : connections) Drop(*c);
    connections.clear();
    std::lock_guard<std::mutex> guard(lock);
    return loginsTaken;
}

void CGameServer::AcceptOne()
{
    SOCKET s = accept(listener, nullptr, nullptr);
    if (s == INVALID_SOCKET)
        return;
    // Without this, small writes could be held back and joined, and split pieces would not leave
    // one by one.
    const BOOL noDelay = TRUE;
    setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&noDelay), sizeof noDelay);
    const DWORD timeout = kSendTimeoutMs;
    // Windows takes this timeout as a DWORD of milliseconds. A send that runs into it fails, and
    // WriteAll then drops the connection.
    setsockopt(s, SOL_SOCKET, SO_SNDTIMEO, reinterpret_cast<const char*>(&timeout), sizeof timeout);
    auto c = std::make_unique<Connection>();
    c->socket = s;
    // Numbers go up and are not given out again, so they tell apart two connections that held the
    // same seat one after the other. The round knows its members by them.
    c->number = nextConnection++;
    connections.push_back(std::move(c));
}

void CGameServer::ReadFrom(Connection& c)
{
    char chunk[4096];
    const int n = recv(c.socket, chunk, sizeof chunk, 0);
    // 0 is the peer's orderly end and a negative value an error; both end the connection.
    if (n <= 0) {
        Drop(c);
        return;
    }
    std::vector<MsgFrame> frames;
    // One read can complete no frame, one or several. They are gathered first and handled after
    // Feed has returned, so a frame that drops the connection does not do so in the middle of the
    // reassembler's work.
    const ReassemblyStatus status = c.reassembler.Feed(reinterpret_cast<const BYTE*>(chunk), size_t(n),
                                                       [&](MsgFrame&& f) { frames.push_back(std::move(f)); });
    // Frames behind a leave message in the same read are skipped and not recorded. Whole frames
    // before a bad length are still handled, as the status is checked after them.
    for (MsgFrame& f : frames)
        if (!c.closing)
            Handle(c, std::move(f));
    if (status != ReassemblyStatus::NeedMore)
        Drop(c);  // a lying length: the stream cannot be followed any further
}

void CGameServer::Handle(Connection& c, MsgFrame&& frame)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        // Recorded before it is acted on, so the login frame itself is listed with seat -1.
        received.push_back({c.number, c.loggedIn ? c.seat : -1, frame.Id(), frame.Extra(),
                            std::string(reinterpret_cast<const char*>(frame.Body()), frame.BodyLength())});
    }
    // Waiting threads wake before the frame has taken effect: a test that saw the login arrive
    // cannot yet count on LoginsTaken or on a reply.
    changed.notify_all();
    const DWORD id = frame.Id();
    if (id == MSG_LOGIN)
        HandleLogin(c, frame);
    else if (id == MSG_LEAVE)
        Drop(c);
    else if (IsPlainGameMsgId(id) && c.loggedIn && round) {
        // The round learns of a connection through Join, which follows the login reply, so a
        // message before that has no member to belong to.
        if (c.answered)
            round->Receive(c.number, id, frame.Body(), frame.BodyLength(), GetTickCount());
        else
            AddLog("dropped game message from connection " + std::to_string(c.number) + " before its login reply");
    } else if (IsPlainGameMsgId(id) && c.loggedIn)
        Relay(c, frame);
    // MSG_KEEPALIVE, MSG_PORT_NOTICE and everything else: recorded only.
}

// Seats from 4 up are lookers-on and do not count: with two players wanted, logins on seats 0 and
// 5 give 1, and the replies stay held.
int CGameServer::PlayersIn() const
{
    return int(std::count_if(connections.begin(), connections.end(), [](const std::unique_ptr<Connection>& c) {
        return c->loggedIn && !c->closing && c->seat < 4;
    }));
}

// Only seats 0 to 3 are exclusive among connections, so several lookers-on may share a number. A
// dropped connection frees its seat at once, before it leaves the list.
bool CGameServer::SeatTaken(int seat) const
{
    if (round && round->IsBotSeat(seat))
        return true;
    return seat < 4 && std::any_of(connections.begin(), connections.end(), [&](const std::unique_ptr<Connection>& c) {
               return c->loggedIn && !c->closing && c->seat == seat;
           });
}

void CGameServer::HandleLogin(Connection& c, const MsgFrame& frame)
{
    // A second login on the same connection is recorded but changes nothing and gets no reply.
    if (c.loggedIn)
        return;
    LoginRequestBody body = {};
    // A longer body is taken and its extra bytes are ignored. After this refusal, as after the one
    // for a taken seat, the connection stays open and may try again.
    if (frame.BodyLength() < sizeof body) {
        const MsgFrame refusal = BuildMsgFrame(MSG_LOGIN_REPLY, 0, nullptr, 0);
        WriteAll(c, FrameBytes(refusal), 0);
        return;
    }
    std::memcpy(&body, frame.Body(), sizeof body);
    const int seat = body.seat;
    if (SeatTaken(seat)) {
        const MsgFrame refusal = BuildMsgFrame(MSG_LOGIN_REPLY, kLoginResultSeatTaken, nullptr, 0);
        WriteAll(c, FrameBytes(refusal), 0);
        return;
    }
    // Set before AnswerHeldLogins runs, since PlayersIn has to count this login: the one that
    // completes the number releases the replies of everyone held so far.
    c.loggedIn = true;
    c.seat = seat;
    c.user = std::string(LaunchText(body.user));
    c.account = std::string(LaunchText(body.account));
    anyLogin = true;
    {
        std::lock_guard<std::mutex> guard(lock);
        ++loginsTaken;
    }
    changed.notify_all();
    AnswerHeldLogins();
}

// Called after each login and on each pass; answered keeps it to one reply per connection. Once
// enough players are in, a late looker-on is answered at once.
void CGameServer::AnswerHeldLogins()
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (silent)
            return;
    }
    if (PlayersIn() < players)
        return;
    for (auto& c : connections)
        if (c->loggedIn && !c->answered && !c->closing)
            SendLoginReply(*c);
}

// The reply lists everyone logged in at this moment, lookers-on and the round's bots included, in
// seat order.
void CGameServer::SendLoginReply(Connection& c)
{
    std::vector<const Connection*> seated;
    for (const auto& other : connections)
        if (other->loggedIn && !other->closing)
            seated.push_back(other.get());
    std::sort(seated.begin(), seated.end(), [](const Connection* a, const Connection* b) { return a->seat < b->seat; });
    std::vector<LoginPlayerRecord> records;
    for (const Connection* other : seated) {
        LoginPlayerRecord record = {};
        // The seat takes the low 16 bits and the upper half stays 0: seat 3 gives 0x00000003.
        record.seatAndCodePage = uint32_t(uint16_t(other->seat));
        SetLaunchText(record.name, other->user);
        SetLaunchText(record.nick, other->account);
        records.push_back(record);
    }
    if (round)
        for (int seat : round->BotSeats()) {
            LoginPlayerRecord record = {};
            record.seatAndCodePage = uint32_t(uint16_t(seat));
            SetLaunchText(record.name, CServerRound::BotName(seat));
            SetLaunchText(record.nick, CServerRound::BotName(seat));
            records.push_back(record);
        }
    // The bots were added at the end, so this sort puts them among the others: connections on
    // seats 0 and 2 with a bot on 1 become 0, 1, 2.
    std::stable_sort(records.begin(), records.end(), [](const LoginPlayerRecord& a, const LoginPlayerRecord& b) {
        return uint16_t(a.seatAndCodePage) < uint16_t(b.seatAndCodePage);
    });
    const std::vector<BYTE> body = BuildLoginReplyBody(kReplyChatValue, records, "", nullptr);
    const MsgFrame reply = BuildMsgFrame(MSG_LOGIN_REPLY, kLoginResultAccepted, body.data(), body.size());
    // Set before the write, so that a reply is tried once only; repliesSent counts just those that
    // went out.
    c.answered = true;
    if (WriteAll(c, FrameBytes(reply), 0)) {
        std::lock_guard<std::mutex> guard(lock);
        ++repliesSent;
    }
    changed.notify_all();
    // Joined after the reply has been written, so whatever the round sends this member comes
    // behind its login reply.
    if (round && !c.closing)
        round->Join(c.number, c.seat);
}

// The round's way out. "to" is a connection number or kEveryMember, and "except" is left out in
// either case. Connections without a login reply get nothing.
void CGameServer::SendFromRound(int to, int except, DWORD id, DWORD extra, const std::string& body)
{
    const MsgFrame frame = BuildMsgFrame(id, extra, reinterpret_cast<const BYTE*>(body.data()), body.size());
    if (frame.Empty())
        return;
    const std::string bytes = FrameBytes(frame);
    for (auto& c : connections)
        if (c->answered && !c->closing && c->number != except && (to == kEveryMember || c->number == to)) {
            WriteAll(*c, bytes, 0);
            // Taken only after the write, so that a slow peer does not keep other threads waiting
            // on the lock.
            std::lock_guard<std::mutex> guard(lock);
            sent.push_back({c->number, id, extra});
        }
}

// Used when there is no round: the frame goes to every other answered connection, lookers-on
// included, but not back to its sender.
void CGameServer::Relay(const Connection& from, const MsgFrame& frame)
{
    {
        std::lock_guard<std::mutex> guard(lock);
        if (silent)
            return;
    }
    const std::string bytes = FrameBytes(frame);
    for (auto& c : connections)
        if (c.get() != &from && c->answered && !c->closing)
            WriteAll(*c, bytes, 0);
}

void CGameServer::RunCommands()
{
    std::deque<std::unique_ptr<Command>> due;
    {
        std::lock_guard<std::mutex> guard(lock);
        // Takes the whole queue at once, so delivery runs without the lock; commands queued
        // meanwhile wait for the next pass.
        due.swap(commands);
    }
    for (const auto& command : due) Deliver(*command);
}

void CGameServer::Deliver(const Command& command)
{
    if (command.end) {
        for (auto& c : connections) {
            if (!c->loggedIn || c->closing || (command.seat != kAllSeats && c->seat != command.seat))
                continue;
            // A half close ends only the sending side: the peer sees the end of the stream, while
            // its own messages are still read until it closes too.
            if (command.how == ConnectionEnd::HalfClose)
                shutdown(c->socket, SD_SEND);
            else
                Drop(*c, command.how == ConnectionEnd::Reset);
        }
        return;
    }
    std::string bytes;
    for (const ServerFrame& f : command.frames) {
        MsgFrame frame = BuildMsgFrame(f.id, f.extra, f.body.data(), f.body.size());
        if (command.form.compress)
            frame = CompressMsgFrame(frame, ZlibCompress, true);
        // The frames and the raw bytes are joined into one string, so a group goes out as one run
        // of bytes and a split may cut across frame borders.
        if (!frame.Empty())
            bytes += FrameBytes(frame);
    }
    bytes += command.raw;
    // Asks for loggedIn and not for answered, so a push also reaches a connection whose login
    // reply is still held.
    for (auto& c : connections)
        if (c->loggedIn && !c->closing && (command.seat == kAllSeats || c->seat == command.seat))
            WriteAll(*c, bytes, command.form.splitBytes);
}

bool CGameServer::WriteAll(Connection& c, const std::string& bytes, size_t splitBytes)
{
    // With a split of 4, ten bytes go out as 4, 4 and 2; without a split they are offered whole.
    // Empty input writes nothing and counts as success.
    const size_t piece = splitBytes ? splitBytes : bytes.size();
    size_t pieces = 0;
    for (size_t at = 0; at < bytes.size();) {
        const int n = int(std::min(piece, bytes.size() - at));
        const int sent = send(c.socket, bytes.data() + at, n, 0);
        if (sent <= 0) {
            Drop(c);
            return false;
        }
        // send may take less than it was offered; the next round goes on from what was really
        // taken.
        at += size_t(sent);
        // A short pause lets the peer read each piece on its own.
        if (splitBytes && at < bytes.size() && ++pieces < kPausedPieces)
            Sleep(1);
    }
    return true;
}

// Closes the socket at once but only marks the connection, and a second call does nothing. Run
// later tells the round and removes the entry.
void CGameServer::Drop(Connection& c, bool reset)
{
    if (c.closing)
        return;
    c.closing = true;
    if (reset) {
        // No orderly end first: a zero linger makes the close a reset.
        const linger abort = {1, 0};
        setsockopt(c.socket, SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&abort), sizeof abort);
    } else {
        shutdown(c.socket, SD_BOTH);
    }
    closesocket(c.socket);
    c.socket = INVALID_SOCKET;
}

void CGameServer::RunScript()
{
    // Goes through as many steps as can be done now. A step that has to wait returns and stays at
    // the front, to be tried again on the next pass.
    while (!script.empty()) {
        ScriptStep& step = *script.front();
        if (step.grouping)
            return;  // its "end" line has not come yet
        switch (step.kind) {
        case ScriptStep::WaitPlayers:
            if (PlayersIn() < int(step.number))
                return;
            break;
        case ScriptStep::WaitFrame: {
            std::lock_guard<std::mutex> guard(lock);
            // Counts all frames received so far, so a step that wants one passes at once if that
            // frame came during an earlier step.
            if (size_t(std::count_if(received.begin(), received.end(),
                                     [&](const ReceivedFrame& f) { return f.id == step.number; })) < step.count)
                return;
            break;
        }
        case ScriptStep::Sleep:
            // Measured from the end of the step before, or from the start of Run for the first
            // one.
            if (GetTickCount() - scriptWaitStart < step.number)
                return;
            break;
        case ScriptStep::Silent: SetSilent(step.number != 0); break;
        case ScriptStep::Push: Deliver(step.push); break;
        }
        script.pop_front();
        scriptWaitStart = GetTickCount();
    }
}

// False while the last group still lacks its "end" line; RunScript would stop at that group.
bool CGameServer::ScriptComplete() const { return script.empty() || !script.back()->grouping; }

// Reads one line into one step; blank lines and those starting with "#" are accepted and add
// nothing. The script has no lock, so lines must be added before Run or on its thread.
bool CGameServer::AddScriptLine(const std::string& line, std::string* error)
{
    std::istringstream in(line);
    std::string word;
    if (!(in >> word) || word[0] == '#')
        return true;
    const auto fail = [&](const char* why) {
        if (error)
            *error = std::string(why) + ": " + line;
        return false;
    };
    // The rest of the line after the words read so far, for a body.
    const auto rest = [&] {
        std::string r;
        std::getline(in, r);
        // Only leading spaces go; those at the end stay and become part of a "text:" body.
        const size_t first = r.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : r.substr(first);
    };
    // Only the last step can be an open group, because any line but frame and end is refused until
    // the group is closed.
    ScriptStep* open = !script.empty() && script.back()->grouping ? script.back().get() : nullptr;
    if (open && word != "frame" && word != "end")
        return fail("only frame and end lines inside a group");
    auto step = std::make_unique<ScriptStep>();
    std::string a, b;
    DWORD n = 0;
    if (word == "wait-players" || word == "sleep") {
        if (!(in >> a) || !ParseNumber(a, &step->number))
            return fail("a number is wanted");
        step->kind = word == "sleep" ? ScriptStep::Sleep : ScriptStep::WaitPlayers;
    } else if (word == "wait-frame") {
        if (!(in >> a) || !ParseNumber(a, &step->number))
            return fail("an id is wanted");
        // The count may be left out and is then 1, the step's default.
        if (in >> b && !ParseNumber(b, &step->count))
            return fail("a count is wanted");
        step->kind = ScriptStep::WaitFrame;
    } else if (word == "silent") {
        if (!(in >> a) || (a != "on" && a != "off"))
            return fail("on or off is wanted");
        step->kind = ScriptStep::Silent;
        step->number = a == "on";
    } else if (word == "push" || word == "group") {
        step->kind = ScriptStep::Push;
        if (!(in >> a) || !ParseTarget(a, &step->push.seat))
            return fail("a seat or all is wanted");
        // Options, then (for push) the frame: ID EXTRA BODY.
        std::string token;
        // Ends with token holding the first word that is not an option, which for a push is the
        // frame's ID: in "push all split=4 0x10 0 -" it is "0x10".
        while (in >> token) {
            if (token.rfind("split=", 0) == 0) {
                if (!ParseNumber(token.substr(6), &n) || n == 0)
                    return fail("split wants a byte count");
                step->push.form.splitBytes = n;
            } else if (token == "compress") {
                step->push.form.compress = true;
            } else {
                break;
            }
        }
        if (word == "group") {
            // When the line runs out, token still holds the last option read, so "group all
            // compress" arrives here with "compress"; that is why option words pass and others are
            // refused.
            if (!token.empty() && token != "compress" && token.rfind("split=", 0) != 0)
                return fail("a group line takes only split= and compress");
            step->grouping = true;
        } else {
            ServerFrame frame;
            if (!ParseNumber(token, &frame.id) || !(in >> b) || !ParseNumber(b, &frame.extra) ||
                !ParseBody(rest(), &frame.body))
                return fail("push wants ID EXTRA BODY");
            step->push.frames.push_back(std::move(frame));
        }
    } else if (word == "frame") {
        ServerFrame frame;
        if (!open)
            return fail("frame outside a group");
        if (!(in >> a) || !ParseNumber(a, &frame.id) || !(in >> b) || !ParseNumber(b, &frame.extra) ||
            !ParseBody(rest(), &frame.body))
            return fail("frame wants ID EXTRA BODY");
        open->push.frames.push_back(std::move(frame));
        return true;
    } else if (word == "end") {
        if (!open)
            return fail("end without a group");
        // The group has been in the script since its first line, so clearing the flag is enough
        // for RunScript to deliver it.
        open->grouping = false;
        return true;
    } else {
        return fail("unknown line");
    }
    script.push_back(std::move(step));
    return true;
}
