// The server's bot on a board of its own, stepped by the test: it eats the beans it places and
// keeps off walls and its body, it grows by what it is told and by the length items, and a
// bot with no way left dies where its head is and says so.
#include <gtest/gtest.h>

#include "RoundTestSupport.h"

namespace {

std::vector<BYTE> Sequence(std::initializer_list<BeanEntry> entries)
{
    std::vector<BYTE> bytes;
    for (int i = 0; i < kBeanCount; ++i) {
        const BeanEntry& e = entries.begin()[size_t(i) % entries.size()];
        bytes.insert(bytes.end(), {e.x, e.y, e.kind});
    }
    return bytes;
}

int Count(const std::vector<SeatMessage>& messages, DWORD id)
{
    return int(std::count_if(messages.begin(), messages.end(), [&](const SeatMessage& m) { return m.id == id; }));
}

// A bot ready on the map, playing, with the messages of its readiness and first bean.
struct PlayingBot {
    explicit PlayingBot(const std::string& map, const std::vector<BYTE>& beans, BYTE seat = 2) : bot(seat)
    {
        ready = bot.GetReady(beans.data());
        placed = bot.PlaceMap(map);
        bot.Go();
    }
    CServerBot bot;
    std::vector<SeatMessage> ready, placed;
};

TEST(ServerBot, EatsItsBeansAndKeepsOffWallsAndItself)
{
    // Beans in corners, beside walls and behind the door's posts.
    const std::vector<BYTE> beans = Sequence({{0, 0, PROP_ADD1},
                                              {17, 12, PROP_ADD1},
                                              {4, 3, PROP_WATER},
                                              {9, 1, PROP_REVERSE},
                                              {12, 11, PROP_ADD1},
                                              {0, 12, PROP_ADD1}});
    PlayingBot b(RoundMap(), beans);
    ASSERT_EQ(b.ready.size(), 1u);
    EXPECT_EQ(b.ready[0].id, GM_READY);
    EXPECT_EQ(BYTE(b.ready[0].body[0]), 2);
    ASSERT_EQ(Count(b.placed, GM_BEAN_PLACED), 1);
    ASSERT_TRUE(b.bot.IsPlaying());
    int eaten = 0, taken = 0, placed = 0, grown = 0;
    for (int step = 0; step < 600; ++step) {
        // Every twentieth step another seat's bean makes it one longer.
        if (step % 20 == 19)
            grown += Count(b.bot.Grow(1), GM_LENGTH_DELTA);
        const std::vector<SeatMessage> out = b.bot.Step();
        ASSERT_TRUE(b.bot.IsPlaying()) << "died at step " << step;
        int x = -1, y = -1;
        b.bot.Board().GetHead(&x, &y);
        ASSERT_EQ(b.bot.Board().GetCellType(x, y), CELL_FREE) << step;
        ASSERT_FALSE(b.bot.Board().IsHeadDead()) << step;
        eaten += Count(out, GM_BEAN_EATEN);
        taken += Count(out, GM_ITEM_TAKEN);
        placed += Count(out, GM_BEAN_PLACED);
        EXPECT_EQ(Count(out, GM_ZURIZ_DEAD), 0);
    }
    EXPECT_GE(eaten, 10);
    EXPECT_GE(taken, 1);
    EXPECT_EQ(placed, eaten + taken);
    EXPECT_EQ(grown, 30);
    EXPECT_EQ(b.bot.Board().GetLength(), 5 + 30);
}

TEST(ServerBot, LengthItemsActAndTheOthersDoNot)
{
    const struct {
        int item, change;
    } cases[] = {{PROP_SUB1, -1}, {PROP_ADD2, 2},    {PROP_ADD3, 3},
                 {PROP_SUB2, -2}, {PROP_REVERSE, 0}, {PROP_HEADFIRE, 0}};
    for (const auto& c : cases) {
        PlayingBot b(RoundMap(), Sequence({{0, 0, PROP_ADD1}}));
        const std::vector<SeatMessage> out = b.bot.ItemArrives(c.item);
        ASSERT_EQ(out.size(), c.change ? 1u : 0u) << c.item;
        if (c.change) {
            EXPECT_EQ(out[0].id, GM_LENGTH_DELTA);
            GmLengthDelta m = {};
            std::memcpy(&m, out[0].body.data(), sizeof m);
            EXPECT_EQ(m.seat, 2);
            EXPECT_EQ(m.change, c.change);
        }
        EXPECT_EQ(b.bot.Board().GetLength(), 5 + c.change) << c.item;
    }
}

TEST(ServerBot, WithNoWayLeftItDiesWhereItsHeadIs)
{
    // Walls right of, above and below the head at (9, 6).
    std::string map = RoundMap();
    for (const auto& [row, from] : {std::pair<std::string, std::string>{"Row06=", "0,0,0,0,0,0,0,0,0,0,0"},
                                    {"Row07=", "0,0,0,0,0,0,0,0,0,0,0"},
                                    {"Row08=", "0,0,0,0,0,0,0,0,0,0,0"}}) {
        const size_t at = map.find(row) + row.size();
        map.replace(at, from.size(), row == "Row07=" ? "0,0,0,0,0,0,0,0,0,0,3" : "0,0,0,0,3,3,3,3,3,3,3");
    }
    PlayingBot b(map, Sequence({{0, 0, PROP_ADD1}}), 1);
    ASSERT_TRUE(b.bot.IsPlaying());
    const std::vector<SeatMessage> out = b.bot.Step();
    ASSERT_EQ(Count(out, GM_ZURIZ_DEAD), 1);
    EXPECT_EQ(out.back().body, BodyBytes(GmZurizDead{1, 9, 6, DIR_RIGHT}));
    EXPECT_FALSE(b.bot.IsPlaying());
    EXPECT_TRUE(b.bot.Step().empty());
}

}  // namespace
