// The stand-in game server on a thread of the test, driven by raw clients over loopback:
// logins held until the table is full, taken seats, the relay, leaving, pushes in every
// form, and the ends of its loop; and the program form with a script, and with a round.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "TestProgram.h"
#include "GameMessages.h"
#include "GameServer.h"
#include "Hashes.h"
#include "MessagePump.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "ServerRun.h"
#include "TestClient.h"

namespace {

// Tests the server at two levels. The first tests run CGameServer on a thread through ServerRun
// and compare what raw clients receive with the server's own counters and records. The later ones
// start gameserver.exe as a process and check its messages and its exit code, 0 after a normal end
// and 2 for refused arguments. Where nothing should arrive, the test sends a marker and expects it
// next. The server holds login replies until its number of players is in, so every expected player
// has to log in before a reply is awaited.
constexpr DWORD kWaitMs = kServerWaitMs;

// A table of two players, alice at seat 0 and bob at seat 1, both with their login replies.
struct TwoSeated {
    TwoSeated() : run(2), alice(run.server.Port()), bob(run.server.Port())
    {
        // Both logins go out before either reply is awaited. Waiting for alice's reply first would
        // run out of time, because the server holds it until bob is in.
        seated = alice.Login("alice", 0) && bob.Login("bob", 1) && !alice.Next(kWaitMs).Empty() &&
                 !bob.Next(kWaitMs).Empty();
    }
    // Declared before the clients because members are built in this order: the port must be open
    // when they connect. They are destroyed in reverse, so the clients go before the server.
    ServerRun run;
    TestClient alice, bob;
    bool seated = false;
};

// The length comes from the frame, so zero bytes inside a body are kept.
std::string BodyOf(const MsgFrame& f) { return std::string(reinterpret_cast<const char*>(f.Body()), f.BodyLength()); }

LoginReply ReplyOf(const MsgFrame& f) { return ReadLoginReply(f.Extra(), f.Body(), f.BodyLength()); }

TEST(GameServer, LoginsAreAnsweredOnceEveryPlayerIsIn)
{
    ServerRun run(2);
    ASSERT_TRUE(run.opened);
    TestClient alice(run.server.Port()), bob(run.server.Port());
    ASSERT_TRUE(alice.Connected() && bob.Connected());
    ASSERT_TRUE(alice.Login("alice", 0, "Al"));
    // Waits until the server has recorded alice's login. Only then do the two checks below mean
    // that the reply is being held, not that the login is still on its way.
    ASSERT_TRUE(run.server.WaitForId(MSG_LOGIN, 1, kWaitMs));
    EXPECT_EQ(run.server.RepliesSent(), 0);
    EXPECT_TRUE(alice.NextRaw(0).Empty());
    ASSERT_TRUE(bob.Login("bob", 1, "Bobby"));
    // Both clients get the same list, in seat order and each including themselves.
    for (TestClient* client : {&alice, &bob}) {
        const MsgFrame reply = client->Next(kWaitMs);
        ASSERT_FALSE(reply.Empty());
        EXPECT_EQ(reply.Id(), MSG_LOGIN_REPLY);
        const LoginReply r = ReplyOf(reply);
        ASSERT_EQ(r.status, LoginReplyStatus::Accepted);
        EXPECT_EQ(r.chatValue, 2);
        EXPECT_EQ(r.secondLength, 0u);
        EXPECT_FALSE(r.hasThird);
        ASSERT_EQ(r.playerCount, 2);
        const LoginPlayer first = ReadLoginPlayer(r, 0), second = ReadLoginPlayer(r, 1);
        EXPECT_EQ(first.seat, 0);
        EXPECT_EQ(first.codePage, 0);
        EXPECT_EQ(first.name, "alice");
        EXPECT_EQ(first.nick, "Al");
        EXPECT_EQ(second.seat, 1);
        EXPECT_EQ(second.name, "bob");
    }
    // The server counts a reply once its write has returned, which may be after the reply was read.
    EXPECT_TRUE(PumpUntil([&] { return run.server.RepliesSent() == 2; }, kWaitMs)) << run.server.RepliesSent();
}

TEST(GameServer, TakenSeatIsRefusedWithResultFour)
{
    ServerRun run(1);
    TestClient alice(run.server.Port()), again(run.server.Port()), looker(run.server.Port());
    ASSERT_TRUE(alice.Login("alice", 2));
    // alice's reply is read first, so seat 2 is certainly taken when the second login for it
    // arrives.
    ASSERT_EQ(alice.Next(kWaitMs).Extra(), 1u);
    const struct {
        TestClient* client;
        const char* user;
        uint32_t seat;
        DWORD result;
    } cases[] = {{&again, "carol", 2, kLoginResultSeatTaken}, {&looker, "dave", 6, kLoginResultAccepted}};
    for (const auto& c : cases) {
        ASSERT_TRUE(c.client->Login(c.user, c.seat));
        const MsgFrame reply = c.client->Next(kWaitMs);
        ASSERT_FALSE(reply.Empty()) << c.user;
        EXPECT_EQ(reply.Id(), MSG_LOGIN_REPLY) << c.user;
        EXPECT_EQ(reply.Extra(), c.result) << c.user;
    }
    // alice and dave count; the refused login does not.
    EXPECT_EQ(run.server.LoginsTaken(), 2);
}

TEST(GameServer, RelaysOnlyPlainGameIdsToTheOthers)
{
    TwoSeated table;
    ASSERT_TRUE(table.seated);
    ServerRun& run = table.run;
    TestClient &alice = table.alice, &bob = table.bob;
    // The relayed range runs from 0x2E001 to 0x2E034. The rows try both ends, the ids just outside
    // them, and an id inside the range that carries the reply flag.
    const struct {
        DWORD id;
        bool relayed;
    } sent[] = {
        {0x2E000, false},         {0x2E001, true},      {0x2E034, true},     {0x2E035, false}, {MSG_KEEPALIVE, false},
        {MSG_PORT_NOTICE, false}, {0x8002E009u, false}, {MSG_ANSWER, false}, {0x2E010, true},
    };
    std::vector<DWORD> expected;
    for (const auto& m : sent) {
        // The length of 4 takes in the literal's closing zero, so the relay must also keep a zero
        // byte at the end.
        ASSERT_TRUE(alice.Send(m.id, 0, std::string("\x01\x02\x03", 4)));
        if (m.relayed)
            expected.push_back(m.id);
    }
    // bob must see exactly the relayed ids in the order sent. One that slipped through would turn
    // up in place of the next expected one, and the last id sent is a relayed one, so this covers
    // the whole list.
    for (DWORD id : expected) {
        const MsgFrame relayed = bob.Next(kWaitMs);
        ASSERT_FALSE(relayed.Empty());
        EXPECT_EQ(relayed.Id(), id);
        EXPECT_EQ(BodyOf(relayed), std::string("\x01\x02\x03", 4));
    }
    // The sender gets none of its own: the first message it sees is bob's.
    ASSERT_TRUE(bob.Send(0x2E002, 0, "mark"));
    EXPECT_EQ(alice.Next(kWaitMs).Id(), 0x2E002u);
    // 0x2E010 was sent last on alice's connection, so once it is recorded all her earlier messages
    // are too.
    ASSERT_TRUE(run.server.WaitForId(0x2E010, 1, kWaitMs));
    std::vector<DWORD> recorded;
    for (const ReceivedFrame& f : run.server.Received())
        if (f.connection == 0)
            recorded.push_back(f.id);
    // Her login and the nine ids sent make ten records: the server records what it does not relay
    // as well.
    ASSERT_EQ(recorded.size(), 1 + std::size(sent));
    EXPECT_EQ(recorded[0], MSG_LOGIN);
    for (size_t i = 0; i < std::size(sent); ++i) EXPECT_EQ(recorded[i + 1], sent[i].id);
}

TEST(GameServer, LeaveClosesAndTheLoopEndsWhenEveryoneHasGone)
{
    TwoSeated table;
    ASSERT_TRUE(table.seated);
    ServerRun& run = table.run;
    TestClient &alice = table.alice, &bob = table.bob;
    ASSERT_TRUE(alice.Send(MSG_LEAVE, 0));
    EXPECT_TRUE(alice.ClosedByPeer(kWaitMs));
    // A wait of zero only looks at the state: with bob still connected the loop must be running.
    EXPECT_EQ(run.done.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    ASSERT_TRUE(bob.Send(MSG_LEAVE, 0));
    EXPECT_TRUE(bob.ClosedByPeer(kWaitMs));
    ASSERT_TRUE(run.Ended());
    // The loop's result counts both players, though they had left by then. A future gives its
    // value once, so it is read only here.
    EXPECT_EQ(run.done.get(), 2);
}

// A connection that the server ends itself is gone as one that left: with it the last, the loop
// ends, however the client holds its side, and also when it ends as many as it takes at once.
TEST(GameServer, TheLoopEndsWhenItEndsTheLastConnectionItself)
{
    const struct {
        const char* what;
        ConnectionEnd how;
        int clients;
    } cases[] = {
        {"close", ConnectionEnd::Close, 1},
        {"reset", ConnectionEnd::Reset, 1},
        {"close, as many as it takes", ConnectionEnd::Close, kMaxServerConnections},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // One expected player is enough for all sizes: the first login is answered at once, and so
        // is every later one.
        ServerRun run(1);
        std::vector<std::unique_ptr<TestClient>> clients;
        for (int i = 0; i < c.clients; ++i) {
            clients.push_back(std::make_unique<TestClient>(run.server.Port()));
            const std::string name = "player" + std::to_string(i);
            ASSERT_TRUE(clients.back()->Login(name.c_str(), uint32_t(i)));
            // Each reply is read before the next client connects, so all logins are complete when
            // the server ends the connections.
            ASSERT_FALSE(clients.back()->Next(kWaitMs).Empty());
        }
        run.server.EndConnection(kAllSeats, c.how);
        // The clients only notice the close and send no leave, so the loop has to count these
        // connections as gone by itself.
        for (const auto& client : clients) EXPECT_TRUE(client->ClosedByPeer(kWaitMs));
        ASSERT_TRUE(run.Ended());
        EXPECT_EQ(run.done.get(), c.clients);
    }
}

TEST(GameServer, LoopEndsAfterItsTimeWithoutPlayers)
{
    // The loop gives up after 200 ms because the player it expects never comes, and its result is
    // 0.
    ServerRun run(1, 200);
    ASSERT_TRUE(run.Ended());
    EXPECT_EQ(run.done.get(), 0);
}

TEST(GameServer, LyingLengthClosesThatConnection)
{
    // One server serves both cases, so the second client also shows that closing the first
    // connection left the server running.
    ServerRun run(1);
    const struct {
        const char* what;
        DWORD id;
        DWORD length;
    } cases[] = {{"body over 16 MiB", 0x2E001, kMaxMsgBodyLength + 1}, {"compressed body of 2 bytes", 0x4002E001u, 2}};
    for (const auto& c : cases) {
        TestClient client(run.server.Port());
        // A message head of 8 bytes: the id, then the length of the body.
        std::string head(8, '\0');
        StoreU32(reinterpret_cast<BYTE*>(head.data()), c.id);
        StoreU32(reinterpret_cast<BYTE*>(head.data()) + 4, c.length);
        // Two bytes follow the head. In the first case that is far less than announced, so the
        // length alone must lead to the close; in the second the body is complete but too short
        // for a compressed one.
        ASSERT_TRUE(client.SendBytes(head + "xy"));
        EXPECT_TRUE(client.ClosedByPeer(kWaitMs)) << c.what;
    }
}

TEST(GameServer, SilentHoldsLoginRepliesUntilItSpeaksAgain)
{
    ServerRun run(1);
    // Set before alice connects, since with one expected player her login would be answered at
    // once.
    run.server.SetSilent(true);
    TestClient alice(run.server.Port());
    ASSERT_TRUE(alice.Login("alice", 0));
    ASSERT_TRUE(run.server.WaitForId(MSG_LOGIN, 1, kWaitMs));
    EXPECT_EQ(run.server.RepliesSent(), 0);
    EXPECT_TRUE(alice.NextRaw(0).Empty());
    run.server.SetSilent(false);
    // alice sends nothing more: ending the silence is what releases the held reply.
    EXPECT_EQ(alice.Next(kWaitMs).Id(), MSG_LOGIN_REPLY);
}

std::string Pattern(size_t n)
{
    std::string body(n, '\0');
    // The index stays below 8, so the literal's closing zero is never copied. 700 bytes make 87
    // whole rows and the first four characters of another.
    for (size_t i = 0; i < n; ++i) body[i] = "map-row,"[i % 8];
    return body;
}

TEST(GameServer, PushesArriveWholeInEveryForm)
{
    TwoSeated table;
    ASSERT_TRUE(table.seated);
    ServerRun& run = table.run;
    TestClient &alice = table.alice, &bob = table.bob;
    const ServerFrame notice{0x8002E028u, 0, std::string("\x01\0\0\0\x07\0\0\0", 8)};
    const ServerFrame map{0x8002E015u, 1, Pattern(700)};
    const ServerFrame plain{0x2E001, 0, "\x02\x05\x06\x03"};
    const ServerFrame empty{0x8002E007u, 3, ""};
    // The push form gives the bytes per write, with 0 for one single write, and then whether the
    // frames are compressed. The split ignores frame borders, so one write may hold the end of one
    // frame and the start of the next.
    const struct {
        const char* what;
        int seat;
        std::vector<ServerFrame> frames;
        PushForm form;
    } cases[] = {
        {"one byte per write", 1, {notice}, {1, false}},
        {"five-byte writes", 1, {map}, {5, false}},
        {"three coalesced in one write", 1, {plain, empty, notice}, {0, false}},
        {"compressed", 1, {map}, {0, true}},
        {"compressed, coalesced and split", 1, {map, notice, empty}, {7, true}},
        {"to every seat", kAllSeats, {empty, plain}, {3, false}},
    };
    for (const auto& c : cases) {
        run.server.Push(c.seat, c.frames, c.form);
        std::vector<TestClient*> receivers = {&bob};
        if (c.seat == kAllSeats)
            receivers.push_back(&alice);
        for (TestClient* client : receivers) {
            for (const ServerFrame& expected : c.frames) {
                // The raw frame is read so that the compressed mark in its id can be checked
                // before the body is unpacked.
                MsgFrame raw = client->NextRaw(kWaitMs);
                ASSERT_FALSE(raw.Empty()) << c.what;
                EXPECT_EQ(IsCompressedMsgId(raw.Id()), c.form.compress) << c.what;
                const MsgFrame got = c.form.compress ? DecompressMsgFrame(raw, TestUncompress).frame : std::move(raw);
                ASSERT_FALSE(got.Empty()) << c.what;
                EXPECT_EQ(got.Id(), expected.id) << c.what;
                // Only an id with the reply flag carries an extra value, so any other frame must
                // read as 0.
                EXPECT_EQ(got.Extra(), (expected.id & MSG_REPLY_FLAG) ? expected.extra : 0) << c.what;
                EXPECT_EQ(BodyOf(got), expected.body) << c.what;
            }
        }
    }
    // Nothing went to alice but the push to every seat: bob's mark is the next she sees.
    ASSERT_TRUE(bob.Send(0x2E002, 0, "mark"));
    EXPECT_EQ(alice.Next(kWaitMs).Id(), 0x2E002u);
}

// The command line of gameserver.exe with the arguments.
std::string ServerCommandLine(const std::string& arguments)
{
    // Joined by appending: GCC 12 warns falsely on "literal" + string chains.
    std::string line(1, '"');
    // The program's path stands in quotes, opened by the line's first character and closed after
    // the name, so a folder with spaces stays one argument.
    line.append(TestBinFolder()).append("\\gameserver.exe\" ").append(arguments);
    return line;
}

// A client of the program's port, tried for up to 5 s while the program starts listening.
std::unique_ptr<TestClient> ConnectOnceListening(WORD port)
{
    std::unique_ptr<TestClient> client;
    // Up to 100 tries, 50 ms apart. The first always creates a client, so the result is never
    // null, but it may be unconnected and the caller has to check.
    for (int attempt = 0; attempt < 100 && !(client && client->Connected()); ++attempt) {
        if (attempt)
            Sleep(50);
        client = std::make_unique<TestClient>(port);
    }
    return client;
}

WORD FreePort()
{
    CGameServer probe;
    // Opening port 0 lets the system choose a free one. The number is read before the probe is
    // destroyed, which gives the port up for the program. 0 means that none could be opened.
    return probe.Open(0, 1) ? probe.Port() : 0;
}

TEST(GameServerProgram, RunsItsScriptAndEndsWhenThePlayerLeaves)
{
    TempFolder folder;
    // The script waits for the player, pushes one plain frame, then a compressed group in writes
    // of three bytes. It then waits for a frame from the client before its last push.
    ASSERT_TRUE(WriteFileText(folder / "script.txt", "# greet the table, then one write of two compressed frames\r\n"
                                                     "wait-players 1\r\n"
                                                     "push all 0x80000225 0 text:welcome\r\n"
                                                     "group 0 compress split=3\r\n"
                                                     "frame 0x8002E014 1 fill:400:65\r\n"
                                                     "frame 0x8002E034 0 hex:01000200\r\n"
                                                     "end\r\n"
                                                     "wait-frame 0x2E022\r\n"
                                                     "push 0 0x8002E007 0 -\r\n"));
    const WORD port = FreePort();
    ASSERT_NE(port, 0);
    std::string arguments = "--port ";
    arguments.append(std::to_string(port)).append(" --players 1 --script \"").append(folder / "script.txt");
    // Closes the quote that was opened before the script's path.
    arguments.append("\" --max-seconds 30");
    ChildProcess process;
    ASSERT_TRUE(process.Start(ServerCommandLine(arguments)));
    const std::unique_ptr<TestClient> client = ConnectOnceListening(port);
    ASSERT_TRUE(client->Connected());
    ASSERT_TRUE(client->Login("alice", 0));
    const struct {
        DWORD id;
        std::string body;
    } expected[] = {
        {MSG_LOGIN_REPLY, ""},
        {0x80000225u, std::string("welcome", 8)},
        {0x8002E014u, std::string(400, 'A')},
        {0x8002E034u, std::string("\x01\0\x02\0", 4)},
    };
    for (const auto& e : expected) {
        const MsgFrame f = client->Next(kWaitMs);
        ASSERT_FALSE(f.Empty());
        EXPECT_EQ(f.Id(), e.id);
        // The login reply's body is the player list, which other tests check, so only its id
        // counts here.
        if (e.id != MSG_LOGIN_REPLY) {
            EXPECT_EQ(BodyOf(f), e.body);
        }
    }
    // This is the frame that the script waits for; its last push must not come before it.
    ASSERT_TRUE(client->Send(0x2E022, 0, std::string(4, '\0')));
    EXPECT_EQ(client->Next(kWaitMs).Id(), 0x8002E007u);
    ASSERT_TRUE(client->Send(MSG_LEAVE, 0));
    EXPECT_EQ(process.Wait(kWaitMs), 0);
}

TEST(GameServerProgram, RefereesRoundsOnItsMapWithBotsAndAFixedBeanSequence)
{
    TempFolder folder;
    // The comment and the empty line must be skipped, which leaves a sequence of two beans.
    ASSERT_TRUE(WriteFileText(folder / "beans.txt", "# two beans in turn\r\n2,4,1\r\n\r\n15,9,5\r\n"));
    const std::string map = TestBinFolder() + "\\maps\\0001.map";
    const WORD port = FreePort();
    ASSERT_NE(port, 0);
    std::string arguments = "--port ";
    arguments.append(std::to_string(port)).append(" --players 1 --bots 2 --map \"").append(map);
    arguments.append("\" --beans \"").append(folder / "beans.txt").append("\" --round-seconds 90 --max-seconds 30");
    ChildProcess process;
    ASSERT_TRUE(process.Start(ServerCommandLine(arguments)));
    const std::unique_ptr<TestClient> client = ConnectOnceListening(port);
    ASSERT_TRUE(client->Connected());
    ASSERT_TRUE(client->Login("alice", 0));
    const MsgFrame reply = client->Next(kWaitMs);
    ASSERT_EQ(reply.Id(), MSG_LOGIN_REPLY);
    // One player and two bots are listed.
    EXPECT_EQ(ReplyOf(reply).playerCount, 3);
    const MsgFrame settings = client->Next(kWaitMs);
    ASSERT_EQ(settings.Id(), GM_SETTINGS | kServerForm);
    GmSettings s = {};
    std::memcpy(&s, settings.Body(), sizeof s);
    EXPECT_EQ(s.roundTimeLimitMs, 90000);
    const MsgFrame info = client->Next(kWaitMs);
    ASSERT_EQ(info.Id(), GM_MAP_INFO | kServerForm);
    GmMapInfo m = {};
    std::memcpy(&m, info.Body(), sizeof m);
    const std::string bytes = ReadFileText(map);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(m.checksum, HashBytes32(bytes.data(), int(bytes.size())));
    for (int i = 0; i < kBeanCount; ++i) {
        // The two beans repeat over the whole sequence: entries 0, 2 and 4 are (2, 4) of kind 1,
        // entries 1, 3 and 5 are (15, 9) of kind 5.
        const BeanEntry expected = i % 2 ? BeanEntry{15, 9, 5} : BeanEntry{2, 4, 1};
        EXPECT_EQ(std::memcmp(&m.beans[i], &expected, sizeof expected), 0) << i;
    }
    ASSERT_TRUE(client->Send(MSG_LEAVE, 0));
    EXPECT_EQ(process.Wait(kWaitMs), 0);
}

TEST(GameServerProgram, RefusesBadArgumentsAndScripts)
{
    TempFolder folder;
    ASSERT_TRUE(WriteFileText(folder / "empty.map", ""));
    // The second bean is the bad one: column 18 is off the board.
    ASSERT_TRUE(WriteFileText(folder / "beans.txt", "2,4,1\r\n18,0,1\r\n"));
    // A single hex digit is only half a byte.
    ASSERT_TRUE(WriteFileText(folder / "bad.txt", "push all 0x1 0 hex:0\r\n"));
    ASSERT_TRUE(WriteFileText(folder / "push-in-group.txt", "group all\r\nframe 1 0 -\r\npush all 1 0 -\r\n"));
    // The group is never closed with an end line.
    ASSERT_TRUE(WriteFileText(folder / "open.txt", "group all\r\nframe 1 0 -\r\n"));
    std::string program = TestBinFolder();
    program.append("\\gameserver.exe");
    const std::string map = TestBinFolder() + "\\maps\\0001.map";
    // Apart from the empty list, each row has one thing wrong. One player with four bots and two
    // players with three both come to five, more than the four playing seats.
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--port", "0", "--players", "1"},
        {"--port", "4000", "--players", "5"},
        {"--port", "4000"},
        {"--port", "4000", "--players", "1", "--max-seconds", "0"},
        {"--port", "4000", "--players", "1", "--script", folder / "missing.txt"},
        {"--port", "4000", "--players", "1", "--script", folder / "bad.txt"},
        {"--port", "4000", "--players", "1", "--script", folder / "push-in-group.txt"},
        {"--port", "4000", "--players", "1", "--script", folder / "open.txt"},
        {"--port", "4000", "--players", "1", "--colour", "red"},
        {"--port", "4000", "--players", "1", "--bots", "2"},
        {"--port", "4000", "--players", "1", "--map", folder / "missing.map"},
        {"--port", "4000", "--players", "1", "--map", folder / "empty.map"},
        {"--port", "4000", "--players", "1", "--map", map, "--bots", "4"},
        {"--port", "4000", "--players", "2", "--map", map, "--bots", "3"},
        {"--port", "4000", "--players", "1", "--map", map, "--period", "1"},
        {"--port", "4000", "--players", "1", "--map", map, "--beans", folder / "beans.txt"},
    };
    // Every case must end with exit code 2 within the wait. The last argument names the failed
    // case, and the empty list is tested for first because back() needs an element.
    for (const auto& arguments : cases)
        EXPECT_EQ(RunProgram(program, arguments, kWaitMs), 2) << (arguments.empty() ? "" : arguments.back());
}

}  // namespace
