// The seat table from login records, the saved window position and the display check.
#include "SeatRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Owns its strings, while a SeatRecord only points at them.
struct Rec {
    uint32_t seat;
    std::string name, nick;
};

SeatTable Build(BYTE mySeat, const std::vector<Rec>& recs)
{
    std::vector<SeatRecord> records;
    // The pointers lead into recs, which outlives the call to BuildSeatTable.
    for (const Rec& r : recs) records.push_back({r.seat, r.name.c_str(), r.nick.c_str()});
    SeatTable table;
    // Without this fill a field that BuildSeatTable skips could pass by chance as 0 or an empty
    // name, such as the nickname in the case without an own record.
    std::memset(&table, 0x5A, sizeof table);  // nothing may be left from before
    BuildSeatTable(table, mySeat, records.data(), records.size());
    return table;
}

// One entry per seat in seat order, the nickname or "-" when free: "A-CD" means that only seat 1
// is empty.
std::string Occupants(const SeatTable& t)
{
    std::string s;
    for (const SeatInfo& i : t.seats) s += i.occupied ? std::string(i.nickname) : std::string("-");
    return s;
}

// The digit at place i is the display position of seat i. Positions count on from the own seat,
// (seat - own) modulo 4: for own seat 1, seat 0 gets 3 and seat 1 gets 0, hence "3012".
std::string Positions(const SeatTable& t)
{
    std::string s;
    for (const SeatInfo& i : t.seats) s += char('0' + i.displayPos);
    return s;
}

}  // namespace

TEST(SeatTable, SeatsPositionsAndOwnNamesFromTheRecords)
{
    struct Case {
        const char* what;
        BYTE mySeat;
        std::vector<Rec> records;
        const char* occupants;
        const char* positions;
        int watching;
        const char* myNick;
    };
    // The looker-on at 5 sees the table as seat 1 does; his record gives the own nickname but
    // takes no seat. Positions are given out even when the own record is missing, and then the own
    // nickname is empty.
    const Case cases[] = {
        {"alone at seat 0", 0, {{0, "a", "A"}}, "A---", "0123", 0, "A"},
        {"seat 1 of two", 1, {{0, "a", "A"}, {1, "b", "B"}}, "AB--", "3012", 0, "B"},
        {"seat 2, own record last", 2, {{3, "d", "D"}, {0, "a", "A"}, {2, "c", "C"}}, "A-CD", "2301", 0, "C"},
        {"seat 3 of four", 3, {{0, "a", "A"}, {1, "b", "B"}, {2, "c", "C"}, {3, "d", "D"}}, "ABCD", "1230", 0, "D"},
        {"looker-on of seat 1", 5, {{1, "b", "B"}, {5, "w", "W"}}, "-B--", "3012", 1, "W"},
        {"seat above 3 fills nothing", 0, {{0, "a", "A"}, {7, "x", "X"}}, "A---", "0123", 0, "A"},
        {"no own record", 2, {{0, "a", "A"}}, "A---", "2301", 0, ""},
    };
    for (const Case& c : cases) {
        const SeatTable t = Build(c.mySeat, c.records);
        EXPECT_EQ(Occupants(t), c.occupants) << c.what;
        EXPECT_EQ(Positions(t), c.positions) << c.what;
        EXPECT_EQ(t.watching, c.watching) << c.what;
        EXPECT_STREQ(t.myNickname, c.myNick) << c.what;
        // Free seats must carry their number too.
        for (int i = 0; i < kSeatCount; ++i) EXPECT_EQ(t.seats[i].seat, i) << c.what;
    }
}

TEST(SeatTable, NamesFillingTheirFieldsAreCutInsideIt)
{
    // Exactly 20 characters with no NUL, so the copy has to stop by the field's size and not by
    // looking for an end. 19 characters and the NUL remain.
    const char full[20] = {'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n',
                           'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n', 'n'};
    const SeatRecord record{0, full, full};
    SeatTable t;
    BuildSeatTable(t, 0, &record, 1);
    EXPECT_EQ(std::string(t.seats[0].name), std::string(19, 'n'));
    EXPECT_EQ(std::string(t.myNickname), std::string(19, 'n'));
}

TEST(SeatTable, FindSeatLooksAtAllFourAndOnlyAtOccupiedOnes)
{
    // Records out of seat order, with seats 0 and 2 left free: a free seat is answered like one
    // that doesn't exist, with null.
    const SeatTable t = Build(0, {{3, "d", "D"}, {1, "b", "B"}});
    EXPECT_EQ(FindSeatIn(t.seats, 0), nullptr);
    ASSERT_NE(FindSeatIn(t.seats, 1), nullptr);
    EXPECT_STREQ(FindSeatIn(t.seats, 1)->name, "b");
    ASSERT_NE(FindSeatIn(t.seats, 3), nullptr);
    EXPECT_STREQ(FindSeatIn(t.seats, 3)->name, "d");
    EXPECT_EQ(FindSeatIn(t.seats, 4), nullptr);
}

TEST(SeatTable, SeatAtDisplayPosition)
{
    const SeatTable t = Build(2, {{2, "c", "C"}});
    // Seats 3 and 1 are free here and still found, since this search goes by position alone,
    // unlike FindSeatIn.
    EXPECT_EQ(SeatAtDisplayPosIn(t.seats, 0), 2);
    EXPECT_EQ(SeatAtDisplayPosIn(t.seats, 1), 3);
    EXPECT_EQ(SeatAtDisplayPosIn(t.seats, 3), 1);
    EXPECT_EQ(SeatAtDisplayPosIn(t.seats, 4), kNoSeat);
    EXPECT_EQ(SeatAtDisplayPosIn(t.seats, 5), kNoSeat);
}

TEST(WindowPosition, CentredDefaultAndSavedEdges)
{
    // The arguments are the screen's width and height, and the window is 800 by 600: (1024 - 800)
    // / 2 is 112, and (741 - 600) / 2 is 70 after rounding down.
    EXPECT_EQ(CentredWindowLeft(1024, 740), 112);
    EXPECT_EQ(CentredWindowTop(1024, 741), 70);
    EXPECT_EQ(CentredWindowLeft(800, 740), 0);  // not wider than 800
    EXPECT_EQ(CentredWindowTop(1024, 600), 0);  // not higher than 600
    struct Case {
        int edge, size, screen, kept;
    };
    // An edge is kept while at least one pixel of the window stays on the screen: at -799 a window
    // of 800 still shows one, at -800 none, and the edge goes back to 0. On the far side 1023 is
    // the last edge kept on a screen of 1024.
    const Case cases[] = {
        {-800, 800, 1024, 0}, {-799, 800, 1024, -799}, {1023, 800, 1024, 1023}, {1024, 800, 1024, 0},
        {-600, 600, 768, 0},  {-599, 600, 768, -599},  {767, 600, 768, 767},    {768, 600, 768, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(KeepSavedEdge(c.edge, c.size, c.screen), c.kept) << c.edge;
}

TEST(DisplayCheck, DecisionByScreenPlatformAndMax)
{
    struct Case {
        DisplayFacts facts;
        bool switchDepth, ask;
    };
    // The facts are width, height, depth, platform and Max. A depth above 16 is switched on
    // platforms other than 2, with or without Max. The question comes for less than 800 by 600 or
    // less than 16 bits, but not under Max, so 640 by 480 at 32 bits on platform 1 with Max only
    // switches the depth.
    const Case cases[] = {
        {{1024, 768, 16, 2, false}, false, false},
        {{800, 600, 16, 2, false}, false, false},
        {{1024, 768, 32, 2, false}, false, false},  // NT family keeps its depth
        {{1024, 768, 32, 1, false}, true, false},   // 9x family goes to 16 bits
        {{1024, 768, 17, 0, false}, true, false},
        {{1024, 768, 16, 1, false}, false, false},
        {{799, 600, 16, 2, false}, false, true},
        {{800, 599, 16, 2, false}, false, true},
        {{1024, 768, 8, 2, false}, false, true},
        {{640, 480, 8, 2, true}, false, false},  // Max: the window switches when it maximises
        {{640, 480, 32, 1, true}, true, false},
    };
    for (const Case& c : cases) {
        const DisplayPlan p = PlanDisplayCheck(c.facts);
        EXPECT_EQ(p.switchDepthTo16, c.switchDepth) << c.facts.width << "x" << c.facts.height << "x" << c.facts.depth;
        EXPECT_EQ(p.askAndSwitch, c.ask) << c.facts.width << "x" << c.facts.height << "x" << c.facts.depth;
    }
}
