// The stand-in server's round through its library, with raw clients on loopback: what a member
// gets on joining, the map file, teams, the start, the relay and its checks, the mirror behind
// a looker-on's seat states, throws and salvages, both ends of a round with their results,
// and bots that play.
#include <gtest/gtest.h>

#include <map>

#include "Hashes.h"
#include "KOZuriz.h"
#include "RoundTestSupport.h"

namespace {

// Runs the server with a round configured and checks it only through what its clients receive. A
// message the server makes itself carries kServer in its id, while a relayed one keeps the
// sender's plain id, so the two can be told apart. NextOf with an empty list takes the very next
// message and so checks order; with ids it skips to the first of those, and an id of 0 means that
// none came. Absence is shown by a marker message sent afterwards, which must be the next to
// arrive. CKOZuriz boards serve as the independent model for maps, snapshots and bot moves.
constexpr DWORD kServer = kServerForm;

// A board as the map places it.
struct PlacedMap {
    // A constructor cannot return the parse result, so it stays in loaded, which the test asserts
    // before it asks the board about cells.
    explicit PlacedMap(const std::string& map) { loaded = board.ParseMapData(map.data(), map.size()); }
    CKOZuriz board;
    bool loaded = false;
};

// A seat state's record and its snapshot read into a board.
struct SeatState {
    explicit SeatState(const MsgFrame& f) : head(ReadAs<GmSeatStateHead>(f))
    {
        board.SetState(ZS_SEATED);
        // The snapshot is whatever follows the fixed head. The length must be strictly greater, so
        // a record that ends with its head leaves read false and ReadSnapshot is not called.
        read = f.BodyLength() > sizeof head && board.ReadSnapshot(f.Body() + sizeof head, f.BodyLength() - sizeof head);
    }
    GmSeatStateHead head;
    CKOZuriz board;
    bool read = false;
};

TEST(GameRound, JoiningGivesTheSettingsThenTheMapAnnouncement)
{
    const struct {
        const char* what;
        bool beanCells;
    } cases[] = {{"beans on the map's bean cells", true}, {"beans on free cells of a map without bean cells", false}};
    // Each case runs its own server, because the map is part of the round configuration that the
    // server gets before it starts.
    for (const auto& c : cases) {
        RoundConfig config = TestRound();
        config.mapBytes = RoundMap(c.beanCells);
        // These two values are set here so that the settings message must repeat them: 90000 as
        // the time limit and 2 as the salvages allowed.
        config.roundMs = 90000;
        config.salvages = 2;
        // One player fills the table, so alice's login is answered at once. The 60000 ms bound the
        // server's wait and are far longer than the test needs.
        ServerRun run(1, 60000, &config);
        ASSERT_TRUE(run.opened) << c.what;
        TestClient alice(run.server.Port());
        ASSERT_TRUE(alice.Login("alice", 0));
        ASSERT_EQ(NextOf(alice, {}).Id(), MSG_LOGIN_REPLY) << c.what;
        const MsgFrame settings = NextOf(alice, {});
        ASSERT_EQ(settings.Id(), GM_SETTINGS | kServer) << c.what;
        ASSERT_EQ(settings.BodyLength(), sizeof(GmSettings));
        const auto s = ReadAs<GmSettings>(settings);
        EXPECT_EQ(s.doubleTickPeriodMs, 20);
        EXPECT_EQ(s.salvageAllowed, 2);
        EXPECT_EQ(s.roundTimeLimitMs, 90000);
        EXPECT_EQ(s.turnGraceTicks, 5);
        // A name at the front and a zero in the last byte show that the field is filled and still
        // ends inside its array.
        EXPECT_NE(s.kindNames[0], 0);
        EXPECT_EQ(s.kindNames[sizeof s.kindNames - 1], 0);
        for (int seat = 0; seat < 4; ++seat) EXPECT_EQ(s.points[seat], 0);

        const MsgFrame info = NextOf(alice, {});
        ASSERT_EQ(info.Id(), GM_MAP_INFO | kServer) << c.what;
        EXPECT_EQ(info.Extra(), 1u);
        ASSERT_EQ(info.BodyLength(), sizeof(GmMapInfo));
        const auto m = ReadAs<GmMapInfo>(info);
        EXPECT_EQ(m.mapNumber, 1);
        // The checksum covers the raw bytes of the map file, not the parsed board, so a change in
        // white space alone would alter it.
        EXPECT_EQ(m.checksum, HashBytes32(config.mapBytes.data(), int(config.mapBytes.size())));
        EXPECT_EQ(m.mode, 0);
        PlacedMap placed(config.mapBytes);
        ASSERT_TRUE(placed.loaded);
        // Every announced bean is tried against a board parsed from the same bytes. A bean on a
        // wall would fail here, whichever way the server chose its cell.
        for (const BeanEntry& bean : m.beans) {
            EXPECT_TRUE(placed.board.IsFreeCell(bean.x, bean.y)) << c.what << " " << int(bean.x) << "," << int(bean.y);
            EXPECT_TRUE(bean.kind == PROP_ADD1 || bean.kind == PROP_REVERSE) << c.what;
            if (c.beanCells) {
                // The map's bean cells lie in rows 4 and 8 at even columns, so (10, 4) passes
                // while (11, 4) or (10, 5) fails.
                EXPECT_TRUE((bean.y == 4 || bean.y == 8) && bean.x % 2 == 0) << c.what;
            }
        }
    }
}

// (A map that the model refuses is refused too, but the model writes its reason to dglog.txt
// beside the program, which other test programs read.)
TEST(GameRound, NoMapOrOneOfNoSizeIsRefused)
{
    // The two sizes lie just outside the accepted range: 0 bytes, and one byte more than
    // kMaxMapBytes.
    for (const std::string& map : {std::string(), std::string(kMaxMapBytes + 1, ' ')}) {
        RoundConfig config = TestRound();
        config.mapBytes = map;
        CGameServer server;
        std::string error;
        // SetRound refuses by itself, so the server is never opened and needs neither a port nor a
        // thread. The caller also gets a reason in error.
        EXPECT_FALSE(server.SetRound(config, &error)) << map.size();
        EXPECT_FALSE(error.empty()) << map.size();
    }
}

TEST(GameRound, TheMapFileComesOnRequest)
{
    RoundTable table;
    ASSERT_TRUE(table.joined);
    // The request names the asker's seat first and the map number last.
    ASSERT_TRUE(SendGame(table.alice, GM_MAP_DATA, GmMapDataRequest{0, 0, 1}));
    const MsgFrame data = NextOf(table.alice, {GM_MAP_DATA | kServer});
    ASSERT_NE(data.Id(), 0u);
    EXPECT_EQ(data.Extra(), 1u);
    const auto head = ReadAs<GmMapDataHead>(data);
    EXPECT_EQ(head.mapNumber, 1);
    EXPECT_EQ(head.fileSize, table.config.mapBytes.size());
    // The whole file comes in one message: the part's size equals the file's size, and the bytes
    // after the head are the file unchanged.
    EXPECT_EQ(head.dataSize, head.fileSize);
    EXPECT_EQ(BodyString(data).substr(sizeof head), table.config.mapBytes);

    // A map that the server does not have: its error answer.
    ASSERT_TRUE(SendGame(table.alice, GM_MAP_DATA, GmMapDataRequest{0, 0, 7}));
    const MsgFrame none = NextOf(table.alice, {GM_MAP_DATA | kServer});
    ASSERT_NE(none.Id(), 0u);
    // An extra value of 0 marks the refusal, and the head repeats the number asked for, so the
    // asker can tell which request failed.
    EXPECT_EQ(none.Extra(), 0u);
    EXPECT_EQ(ReadAs<GmMapDataHead>(none).mapNumber, 7);
}

TEST(GameRound, TeamsAreGrantedToEveryoneAndRefusedToTheAsker)
{
    // The argument is the looker-on's seat. Seats 0 to 3 play, and a seat from 4 on only watches.
    WatchedTable table(5);
    ASSERT_TRUE(table.joined);
    TestClient& looker = table.looker;
    const struct {
        const char* what;
        TestClient* asker;
        BYTE seat, letter;
        DWORD extra;
        bool everyone;
    } cases[] = {
        {"a team letter", &table.alice, 0, 'A', 1, true},
        {"the fourth letter", &table.bob, 1, 'F', 1, true},
        {"no team letter", &table.alice, 0, 'Q', 0, false},
        {"a looker-on", &looker, 1, 'B', 0, false},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(SendGame(*c.asker, GM_TEAM, GmTeam{c.seat, c.letter, {}}));
        for (TestClient* member : {&table.alice, &table.bob, &looker}) {
            // A refusal goes to the asker alone, so waiting for one at the other members would
            // only run into the time limit.
            if (!c.everyone && member != c.asker)
                continue;
            const MsgFrame answer = NextOf(*member, {GM_TEAM | kServer});
            ASSERT_NE(answer.Id(), 0u) << c.what;
            EXPECT_EQ(answer.Extra(), c.extra) << c.what;
            EXPECT_EQ(answer.Body()[0], c.seat) << c.what;
            EXPECT_EQ(answer.Body()[1], c.letter) << c.what;
        }
    }
    // Once ready, a seat keeps its team.
    ASSERT_TRUE(SendGame(table.alice, GM_READY, GmReady{0, 3, {}}));
    // The same kind of request from the same seat was granted above; only the ready message in
    // between makes the difference.
    ASSERT_TRUE(SendGame(table.alice, GM_TEAM, GmTeam{0, 'B', {}}));
    EXPECT_EQ(NextOf(table.alice, {GM_TEAM | kServer}).Extra(), 0u);
}

TEST(GameRound, TheRoundStartsOnceEverySeatedPlayerIsReady)
{
    RoundTable table;
    ASSERT_TRUE(table.joined);
    // alice's ready is one of two, so the server may only pass it on. It arrives with the plain
    // id, whereas the start of the round would be GM_READY with kServer.
    ASSERT_TRUE(SendGame(table.alice, GM_READY, GmReady{0, 42, {}}));
    const MsgFrame relayed = NextOf(table.bob, {});
    ASSERT_EQ(relayed.Id(), GM_READY);
    EXPECT_EQ(ReadAs<GmReady>(relayed).beanStart, 42);
    // No start yet: bob's next message is alice's speed report, not a round start.
    ASSERT_TRUE(SendGame(table.alice, GM_SPEED, GmSpeed{0, 1, {}}));
    EXPECT_EQ(NextOf(table.bob, {}).Id(), GM_SPEED);

    // A late joiner hears who is ready already.
    TestClient looker(table.run.server.Port());
    // carol takes seat 4 and never sends a ready herself, so the start below also shows that a
    // looker-on does not hold up the round.
    ASSERT_TRUE(JoinAs(looker, "carol", 4));
    const MsgFrame ready = NextOf(looker, {});
    ASSERT_EQ(ready.Id(), GM_READY);
    EXPECT_EQ(ready.Body()[0], 0);

    // This is the last ready that was missing. The loop skips bob's relayed ready at alice and
    // carol and waits for the server's start at all three.
    ASSERT_TRUE(SendGame(table.bob, GM_READY, GmReady{1, 7, {}}));
    for (TestClient* member : {&table.alice, &table.bob, &looker})
        EXPECT_NE(NextOf(*member, {GM_READY | kServer}).Id(), 0u);
}

TEST(GameRound, ALookerOnJoiningMidRoundGetsSnapshotsOfTheMirrors)
{
    RoundTable table;
    ASSERT_TRUE(table.joined);
    ASSERT_TRUE(table.StartAndGo());
    // alice: a bean placed, then her head two cells on; bob: one cell on, turning up.
    ASSERT_TRUE(SendGame(table.alice, GM_BEAN_PLACED, GmBeanPlaced{14, 4, PROP_ADD1, 0}));
    ASSERT_TRUE(SendGame(table.alice, GM_HEAD_POS, GmHeadPos{0, 11, 6, DIR_RIGHT}));
    ASSERT_TRUE(SendGame(table.bob, GM_HEAD_POS, GmHeadPos{1, 10, 6, DIR_UP}));
    ASSERT_TRUE(SendGame(table.bob, GM_LENGTH_DELTA, GmLengthDelta{1, 0, {}, 3}));
    // Each player reads the other's two reports before carol connects. The server has then handled
    // all four, so the snapshots cannot be taken too early.
    for (DWORD id : {GM_BEAN_PLACED, GM_HEAD_POS}) ASSERT_EQ(NextOf(table.bob, {}).Id(), id);
    for (DWORD id : {GM_HEAD_POS, GM_LENGTH_DELTA}) ASSERT_EQ(NextOf(table.alice, {}).Id(), id);

    TestClient looker(table.run.server.Port());
    MsgFrame info;
    ASSERT_TRUE(JoinAs(looker, "carol", 6, &info));
    // The mode is 0 while no round is running, as the other tests check before a start and after
    // an end.
    EXPECT_NE(ReadAs<GmMapInfo>(info).mode, 0);
    // A member asks with its own seat number, here 6, and gets one answer for each playing seat.
    ASSERT_TRUE(SendGame(looker, GM_SEAT_STATE, GmSeatRequest{6, {}}));
    // Keyed by seat, so the test does not depend on which of the two states comes first. A seat
    // sent twice would leave the map with one entry and fail the size check.
    std::map<int, MsgFrame> states;
    for (int i = 0; i < 2; ++i) {
        MsgFrame f = NextOf(looker, {GM_SEAT_STATE | kServer});
        ASSERT_NE(f.Id(), 0u);
        // Reading the seat and moving f in one statement works because std::move is only a cast: f
        // is emptied by the assignment itself, which runs after the index has been read.
        states[ReadAs<GmSeatStateHead>(f).seat] = std::move(f);
    }
    ASSERT_EQ(states.size(), 2u);
    const struct {
        // bob's change of 3 travels in the record's head while his body still has its 5 nodes: the
        // reported growth is pending and not yet part of the snapshot's length.
        int seat, x, y, direction, lengthChange, bodyNodes;
    } expected[] = {{0, 11, 6, DIR_RIGHT, 0, 5}, {1, 10, 6, DIR_UP, 3, 5}};
    for (const auto& e : expected) {
        SeatState state(states[e.seat]);
        ASSERT_TRUE(state.read) << e.seat;
        EXPECT_EQ(state.head.subState, ZS_PLAYING) << e.seat;
        EXPECT_EQ(state.head.lengthChange, e.lengthChange) << e.seat;
        int x = -1, y = -1;
        EXPECT_EQ(state.board.GetHead(&x, &y), e.direction) << e.seat;
        EXPECT_EQ(x, e.x) << e.seat;
        EXPECT_EQ(y, e.y) << e.seat;
        EXPECT_EQ(state.board.GetLength(), e.bodyNodes) << e.seat;
        EXPECT_EQ(state.board.GetCellType(3, 2), CELL_WALL) << e.seat;
        // The bean belongs to alice's board alone. Every seat has its own mirror, so cell (14, 4)
        // must be empty on bob's.
        EXPECT_EQ(state.board.GetCellItem(14, 4), e.seat == 0 ? PROP_ADD1 : PROP_NONE) << e.seat;
    }

    // From now on the looker-on hears the seats.
    ASSERT_TRUE(SendGame(table.alice, GM_HEAD_POS, GmHeadPos{0, 12, 6, DIR_DOWN}));
    // Byte 1 of a head report is the column, after the seat in byte 0.
    EXPECT_EQ(NextOf(looker, {GM_HEAD_POS}).Body()[1], 12);
}

TEST(GameRound, DeathsEndTheRoundWithTheResults)
{
    RoundTable table;
    ASSERT_TRUE(table.joined);
    ASSERT_TRUE(table.StartAndGo());
    ASSERT_TRUE(SendGame(table.alice, GM_ZURIZ_DEAD, GmZurizDead{0, 10, 6, DIR_RIGHT}));
    // bob reads alice's death before he reports his own. The two use separate connections, so
    // without this wait the server might see the deaths in the other order and swap the ranks.
    ASSERT_EQ(NextOf(table.bob, {}).Id(), GM_ZURIZ_DEAD);
    ASSERT_TRUE(SendGame(table.bob, GM_HEAD_POS, GmHeadPos{1, 12, 6, DIR_RIGHT}));
    ASSERT_TRUE(SendGame(table.bob, GM_ZURIZ_DEAD, GmZurizDead{1, 13, 6, DIR_RIGHT}));
    for (TestClient* member : {&table.alice, &table.bob}) {
        // This skips the relayed reports that a member still has waiting. From the server's own
        // death message on, each message is taken in strict order: game over, the state of seat 0,
        // that of seat 1, then the map announcement.
        ASSERT_NE(NextOf(*member, {GM_ZURIZ_DEAD | kServer}).Id(), 0u);
        const MsgFrame over = NextOf(*member, {});
        ASSERT_EQ(over.Id(), GM_GAME_OVER | kServer);
        const auto o = ReadAs<GmGameOver>(over);
        // bob died later: first.
        EXPECT_EQ(o.result[1], 0);
        EXPECT_EQ(o.result[0], 1);
        EXPECT_EQ(o.score[1], 1);
        EXPECT_EQ(o.score[0], -1);
        EXPECT_EQ(o.result[2], -1);
        EXPECT_EQ(o.result[3], -1);
        for (int seat : {0, 1}) {
            const MsgFrame f = NextOf(*member, {});
            ASSERT_EQ(f.Id(), GM_SEAT_STATE | kServer);
            const SeatState state(f);
            EXPECT_TRUE(state.read);
            EXPECT_EQ(state.head.seat, seat);
            EXPECT_EQ(state.head.subState, ZS_RESULT);
            // The seat states must repeat the rank and the score that the game over message gave
            // for the same seat.
            EXPECT_EQ(state.head.rank, seat == 1 ? 0 : 1);
            EXPECT_EQ(state.head.score, seat == 1 ? 1 : -1);
        }
        const MsgFrame info = NextOf(*member, {});
        ASSERT_EQ(info.Id(), GM_MAP_INFO | kServer);
        // Mode 0 says that the table waits again, which is what lets the players send new readies
        // for the next round.
        EXPECT_EQ(ReadAs<GmMapInfo>(info).mode, 0);
    }
    // The next round starts as the first did.
    ASSERT_TRUE(table.Start());
}

TEST(GameRound, APlayerWhoLeavesIsOutOfTheRound)
{
    RoundTable table;
    ASSERT_TRUE(table.joined);
    ASSERT_TRUE(table.StartAndGo());
    ASSERT_TRUE(table.bob.Send(MSG_LEAVE, 0));
    // The closed connection proves that the server has handled the leave, so bob is out before
    // alice's death is sent.
    ASSERT_TRUE(table.bob.ClosedByPeer(kRoundWaitMs));
    // Once alice dies too nobody is left: bob, out first, ranks last.
    ASSERT_TRUE(SendGame(table.alice, GM_ZURIZ_DEAD, GmZurizDead{0, 10, 6, DIR_RIGHT}));
    const MsgFrame over = NextOf(table.alice, {GM_GAME_OVER | kServer});
    ASSERT_NE(over.Id(), 0u);
    EXPECT_EQ(ReadAs<GmGameOver>(over).result[0], 0);
    EXPECT_EQ(ReadAs<GmGameOver>(over).result[1], 1);
}

TEST(GameRound, TheTimeLimitEndsTheRound)
{
    RoundConfig config = TestRound();
    // The limit is short, so it is the clock that ends the round: alice never reports a death.
    config.roundMs = 300;
    ServerRun run(1, 60000, &config);
    TestClient alice(run.server.Port());
    ASSERT_TRUE(JoinAs(alice, "alice", 0));
    ASSERT_TRUE(SendGame(alice, GM_READY, GmReady{0, 0, {}}));
    ASSERT_EQ(NextOf(alice, {}).Id(), GM_READY | kServer);
    // The same closing sequence as after deaths, with one seat state because one seat is taken.
    // The server sends the death itself when the time is up.
    const DWORD ids[] = {GM_ZURIZ_DEAD | kServer, GM_GAME_OVER | kServer, GM_SEAT_STATE | kServer,
                         GM_MAP_INFO | kServer};
    for (DWORD id : ids) {
        const MsgFrame f = NextOf(alice, {});
        ASSERT_EQ(f.Id(), id);
        // The parentheses are needed: == binds tighter than |, so without them the condition would
        // be a comparison ORed with a nonzero flag, and true for every id.
        if (id == (GM_GAME_OVER | kServer)) {
            EXPECT_EQ(ReadAs<GmGameOver>(f).result[0], 0);
            EXPECT_EQ(ReadAs<GmGameOver>(f).score[0], 1);
        }
        if (id == (GM_SEAT_STATE | kServer)) {
            EXPECT_EQ(ReadAs<GmSeatStateHead>(f).subState, ZS_RESULT);
        }
        if (id == (GM_MAP_INFO | kServer)) {
            EXPECT_EQ(ReadAs<GmMapInfo>(f).mode, 0);
        }
    }
    // The round went once, past its countdown, before its time ran out.
    EXPECT_EQ(run.server.RoundsGone(), 1);
}

TEST(GameRound, ThrowsNeedATakenItemAndSalvagesHaveAnAllowance)
{
    RoundTable table;
    ASSERT_TRUE(table.joined);
    TestClient &alice = table.alice, &bob = table.bob;
    ASSERT_TRUE(table.StartAndGo());
    // The item must be reported as taken first, because the server only lets a seat throw what it
    // has recorded for it.
    ASSERT_TRUE(SendGame(alice, GM_ITEM_TAKEN, GmItemTaken{0, PROP_REVERSE, 10, 6}));
    ASSERT_EQ(NextOf(bob, {}).Id(), GM_ITEM_TAKEN);
    ASSERT_TRUE(SendGame(alice, GM_USE_ITEM, GmUseItem{0, 1, PROP_REVERSE, 0}));
    for (TestClient* member : {&alice, &bob}) {
        const MsgFrame thrown = NextOf(*member, {GM_USE_ITEM | kServer});
        ASSERT_NE(thrown.Id(), 0u);
        EXPECT_EQ(thrown.Extra(), 1u);
        // The bytes are the thrower's seat 0, the target seat 1 and the item kind. The explicit
        // length of 3 is needed because the first byte is zero and would end a C string at once.
        EXPECT_EQ(BodyString(thrown).substr(0, 3), std::string("\x00\x01\x05", 3));
    }
    // Thrown once, it is gone; an item never taken does not fly either.
    ASSERT_TRUE(SendGame(alice, GM_USE_ITEM, GmUseItem{0, 1, PROP_REVERSE, 0}));
    ASSERT_TRUE(SendGame(alice, GM_USE_ITEM, GmUseItem{0, 1, PROP_FLASH, 0}));
    // The speed report is the marker: had either throw been passed on, bob would have received it
    // before this.
    ASSERT_TRUE(SendGame(alice, GM_SPEED, GmSpeed{0, 1, {}}));
    EXPECT_EQ(NextOf(bob, {}).Id(), GM_SPEED);

    ASSERT_TRUE(SendGame(alice, GM_SALVAGE, GmSeatRequest{0, {}}));
    for (TestClient* member : {&alice, &bob}) {
        const MsgFrame granted = NextOf(*member, {GM_SALVAGE | kServer});
        ASSERT_NE(granted.Id(), 0u);
        EXPECT_EQ(granted.Extra(), 1u);
        const auto a = ReadAs<GmSalvageAnswer>(granted);
        EXPECT_EQ(a.seat, 0);
        // The test round allows one salvage, so after the first grant none is left.
        EXPECT_EQ(a.stillPossible, 0);
    }
    ASSERT_TRUE(SendGame(alice, GM_SALVAGE, GmSeatRequest{0, {}}));
    const MsgFrame refused = NextOf(alice, {GM_SALVAGE | kServer});
    ASSERT_NE(refused.Id(), 0u);
    EXPECT_EQ(refused.Extra(), 0u);
    ASSERT_TRUE(SendGame(alice, GM_SPEED, GmSpeed{0, 3, {}}));
    // bob gets the speed report next, so the refusal went to alice only.
    EXPECT_EQ(NextOf(bob, {}).Id(), GM_SPEED);
}

TEST(GameRound, MalformedMessagesAreLoggedAndDropped)
{
    WatchedTable table(4);
    ASSERT_TRUE(table.joined);
    TestClient& looker = table.looker;
    // Each row breaks one rule of a message: its length, the sender's own seat, or the range of a
    // value. Bodies that hold zero bytes are built with an explicit length.
    const struct {
        const char* what;
        TestClient* sender;
        DWORD id;
        std::string body;
    } cases[] = {
        {"a head report of two bytes", &table.alice, GM_HEAD_POS, std::string("\x00\x01", 2)},
        {"a head report for another seat", &table.alice, GM_HEAD_POS, BodyBytes(GmHeadPos{1, 9, 6, DIR_UP})},
        {"a head off the board", &table.alice, GM_HEAD_POS, BodyBytes(GmHeadPos{0, 18, 6, DIR_UP})},
        {"a head report without a direction", &table.alice, GM_HEAD_POS, BodyBytes(GmHeadPos{0, 9, 6, 7})},
        {"a bean start past the sequence", &table.alice, GM_READY, BodyBytes(GmReady{0, 100, {}})},
        {"a bean placed without an item", &table.alice, GM_BEAN_PLACED, BodyBytes(GmBeanPlaced{3, 3, 0, 0})},
        {"a bean eaten for another seat", &table.alice, GM_BEAN_EATEN, BodyBytes(GmBeanEaten{1, 3, 3, 1})},
        {"a length change of no round", &table.alice, GM_LENGTH_DELTA, BodyBytes(GmLengthDelta{0, 0, {}, 1 << 30})},
        {"an obstacle state of seven", &table.alice, GM_BALK_STATE, BodyBytes(GmBalkState{0, {}, 0, 7})},
        {"a team request of one byte", &table.alice, GM_TEAM, std::string(1, '\0')},
        {"seat states for another seat", &table.alice, GM_SEAT_STATE, BodyBytes(GmSeatRequest{2, {}})},
        {"a throw of two bytes", &table.alice, GM_USE_ITEM, std::string(2, '\0')},
        {"a map request for another seat", &table.alice, GM_MAP_DATA, BodyBytes(GmMapDataRequest{3, 0, 1})},
        {"a looker-on's head report", &looker, GM_HEAD_POS, BodyBytes(GmHeadPos{4, 9, 6, DIR_UP})},
    };
    for (const auto& c : cases) {
        // The log's size is taken before each message, so the check below measures this case
        // alone: one bad message adds exactly one entry, and the marker adds none.
        const size_t logged = table.run.server.Log().size();
        ASSERT_TRUE(c.sender->Send(c.id, 0, c.body)) << c.what;
        // Nothing goes out for it: bob's next message is the sender's next one, a speed
        // report, or from the looker-on an id that passes unchanged.
        const DWORD mark = c.sender == &looker ? GM_UNNAMED_27 : GM_SPEED;
        ASSERT_TRUE(c.sender->Send(mark, 0, BodyBytes(GmSpeed{0, 1, {}}))) << c.what;
        // Reading the marker at bob must come before the log is looked at, since it shows that the
        // server has already dealt with the bad message sent ahead of it.
        EXPECT_EQ(NextOf(table.bob, {}).Id(), mark) << c.what;
        EXPECT_EQ(table.run.server.Log().size(), logged + 1) << c.what;
    }
    // The connections stay, and the round still starts.
    ASSERT_TRUE(table.Start());
}

// A board of a bot as the other seats mirror it from its reports.
struct BotMirror {
    explicit BotMirror(const std::string& map) { board.ParseMapData(map.data(), map.size()); }
    // A report that the mirror follows as a client's view would, or false.
    bool Follow(int x, int y, int direction)
    {
        // The position is filled in by GetHead, whose return value is the heading, or negative
        // when the board has no head.
        int hx = 0, hy = 0;
        const int heading = board.GetHead(&hx, &hy);
        // Opposite directions are two apart: with heading 0, direction 2 gives (2 + 2) % 4 = 0 and
        // is refused as a turn back on itself. DIR_KEEP is left out of that test because it is no
        // turn.
        if (heading < 0 || !board.IsOnHeadLine(x, y) || (direction != DIR_KEEP && (direction + 2) % 4 == heading))
            return false;
        // Counts the cells from the mirror's head to the report along the heading. Heading right
        // from (9, 6), a report at (11, 6) gives 2, and one at (8, 6) gives -1. Up subtracts the
        // other way round because rows are counted downwards.
        const int ahead = heading == DIR_UP     ? hy - y
                          : heading == DIR_DOWN ? y - hy
                          : heading == DIR_LEFT ? hx - x
                                                : x - hx;
        // Zero is allowed, for a turn on the cell where the head already is. A report from behind
        // stops at the first condition, so SyncTo never changes the board for it.
        return ahead >= 0 && board.SyncTo(x, y, direction);
    }
    CKOZuriz board;
};

TEST(GameRound, BotsArePlayersThatEatAndKeepOffTheWalls)
{
    RoundConfig config = TestRound();
    // One client and three bots fill the four playing seats. alice has seat 0, so the bots sit at
    // 1 to 3.
    config.bots = 3;
    ServerRun run(1, 60000, &config);
    ASSERT_TRUE(run.opened);
    TestClient alice(run.server.Port()), intruder(run.server.Port());
    ASSERT_TRUE(alice.Login("alice", 0));
    const MsgFrame reply = NextOf(alice, {});
    ASSERT_EQ(reply.Id(), MSG_LOGIN_REPLY);
    const LoginReply r = ReadLoginReply(reply.Extra(), reply.Body(), reply.BodyLength());
    ASSERT_EQ(r.playerCount, 4);
    for (size_t i = 0; i < 4; ++i) EXPECT_EQ(ReadLoginPlayer(r, i).seat, int(i));
    EXPECT_EQ(ReadLoginPlayer(r, 2).name, CServerRound::BotName(2));
    // A bot's seat is taken.
    ASSERT_TRUE(intruder.Login("mallory", 3));
    EXPECT_EQ(NextOf(intruder, {}).Extra(), kLoginResultSeatTaken);

    ASSERT_EQ(NextOf(alice, {}).Id(), GM_SETTINGS | kServer);
    ASSERT_EQ(NextOf(alice, {}).Id(), GM_MAP_INFO | kServer);
    // The bots are ready as soon as alice is in, and she hears it in seat order. Her own ready is
    // then the last one missing.
    for (int seat = 1; seat < 4; ++seat) {
        const MsgFrame ready = NextOf(alice, {});
        ASSERT_EQ(ready.Id(), GM_READY);
        EXPECT_EQ(ready.Body()[0], seat);
    }
    ASSERT_TRUE(SendGame(alice, GM_READY, GmReady{0, 0, {}}));
    ASSERT_EQ(NextOf(alice, {GM_READY | kServer}).Id(), GM_READY | kServer);

    std::map<int, std::unique_ptr<BotMirror>> bots;
    // Every bot gets its own mirror of the same map, since beans and growth differ from seat to
    // seat.
    for (int seat = 1; seat < 4; ++seat) bots[seat] = std::make_unique<BotMirror>(config.mapBytes);
    int reports = 0, eaten = 0, growths = 0;
    const DWORD start = GetTickCount();
    // The loop ends after 60 head reports or when the time is up. The unsigned difference holds
    // when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 0x20, or 32 ms.
    while (reports < 60 && GetTickCount() - start < 4 * kRoundWaitMs) {
        const MsgFrame f = NextOf(alice, {});
        ASSERT_NE(f.Id(), 0u);
        const BYTE* b = f.Body();
        switch (f.Id()) {
        case GM_HEAD_POS:
            ASSERT_TRUE(bots[b[0]]->Follow(b[1], b[2], b[3]))
                << "seat " << int(b[0]) << " at " << int(b[1]) << "," << int(b[2]);
            // After the move the head's cell must be a free one, which is how running into a wall
            // would show.
            EXPECT_EQ(bots[b[0]]->board.GetCellType(b[1], b[2]), CELL_FREE);
            ++reports;
            break;
        // The body holds column, row, kind and seat, in that order; the seat picks the mirror that
        // gets the bean.
        case GM_BEAN_PLACED: EXPECT_TRUE(bots[b[3]]->board.SetCellItem(b[0], b[1], b[2])); break;
        case GM_BEAN_EATEN:
            // The mirror must hold the same item at that cell before the bot may eat it. The item
            // is removed below, so eating it a second time would fail.
            EXPECT_EQ(bots[b[3]]->board.GetCellItem(b[1], b[2]), b[0]);
            // A bean message carries no direction, so the mirror moves up to the cell and keeps
            // its heading.
            ASSERT_TRUE(bots[b[3]]->Follow(b[1], b[2], DIR_KEEP));
            bots[b[3]]->board.SetCellItem(b[1], b[2], 0);
            eaten += b[0] == PROP_ADD1;
            break;
        case GM_ITEM_TAKEN:
            ASSERT_TRUE(bots[b[0]]->Follow(b[2], b[3], DIR_KEEP));
            bots[b[0]]->board.SetCellItem(b[2], b[3], 0);
            break;
        case GM_LENGTH_DELTA:
            // Only the eaten-bean rule grows a bot here: one segment for another's bean.
            EXPECT_EQ(ReadAs<GmLengthDelta>(f).change, 1);
            // The mirror must grow with the bot, or its body would be too short for the moves that
            // follow.
            bots[b[0]]->board.Grow(1, 0);
            growths += 1;
            break;
        case GM_ZURIZ_DEAD: FAIL() << "bot " << int(b[0]) << " died at " << int(b[1]) << "," << int(b[2]);
        default: break;
        }
    }
    EXPECT_EQ(reports, 60);
    EXPECT_GT(eaten, 0);
    // Every normal bean grows the two other bots (each seat its own team).
    EXPECT_GE(growths, 2 * eaten - 2);
}

// Bots step first six seconds after the go here, so every growth comes from alice's beans.
TEST(GameRound, BotsOfOtherTeamsGrowByAPlayersNormalBeans)
{
    RoundConfig config = TestRound();
    config.bots = 3;
    config.period = 2000;
    ServerRun run(1, 60000, &config);
    TestClient alice(run.server.Port());
    ASSERT_TRUE(JoinAs(alice, "alice", 0));
    // alice joins bot 3's team.
    ASSERT_TRUE(SendGame(alice, GM_TEAM, GmTeam{0, 'F', {}}));
    ASSERT_EQ(NextOf(alice, {GM_TEAM | kServer}).Extra(), 1u);
    ASSERT_TRUE(SendGame(alice, GM_READY, GmReady{0, 0, {}}));
    ASSERT_NE(NextOf(alice, {GM_READY | kServer}).Id(), 0u);
    // The server must be past the countdown before alice reports a bean, since the round is not
    // running until then.
    ASSERT_TRUE(run.server.WaitForRoundsGone(1, kCountdownMs + kRoundWaitMs));
    const struct {
        const char* what;
        BYTE kind, x;
        // The seats that must grow, in the order of their messages. Bots 1 and 2 are on other
        // teams; bot 3 shares alice's and gets nothing. A water bean grows nobody.
        std::vector<int> grown;
    } cases[] = {{"a water bean", PROP_WATER, 10, {}}, {"a normal bean", PROP_ADD1, 11, {1, 2}}};
    for (const auto& c : cases) {
        ASSERT_TRUE(SendGame(alice, GM_BEAN_EATEN, GmBeanEaten{c.kind, c.x, 6, 0}));
        // The salvage's answer comes after whatever the bean made the server send.
        ASSERT_TRUE(SendGame(alice, GM_SALVAGE, GmSeatRequest{0, {}}));
        std::vector<int> grown;
        // Collects growths until the salvage answer. A wait that runs out returns id 0 and ends
        // the loop as well.
        for (MsgFrame f = NextOf(alice, {GM_LENGTH_DELTA, GM_SALVAGE | kServer}); f.Id() == GM_LENGTH_DELTA;
             f = NextOf(alice, {GM_LENGTH_DELTA, GM_SALVAGE | kServer})) {
            EXPECT_EQ(ReadAs<GmLengthDelta>(f).change, 1) << c.what;
            grown.push_back(f.Body()[0]);
        }
        EXPECT_EQ(grown, c.grown) << c.what;
    }
}

}  // namespace
