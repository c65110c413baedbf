// The login request body and the login reply reader: every block must lie inside the body.
#include <gtest/gtest.h>

#include <cstring>

#include "LoginMessages.h"
#include "WireSamples.h"

namespace {

TEST(LoginRequest, BodyByteForByte)
{
    LaunchRecord record;
    std::memset(&record, 0x5A, sizeof record);  // bytes the body must not pick up
    SetLaunchText(record.user, "alice");
    std::memcpy(record.account, "0123456789012345678901234567890123456789", 40);  // unterminated
    SetLaunchText(record.loginText, "ticket");
    record.loginWord = 0x1234;
    record.seat = 0x00070002;  // the lobby's seat 3, less one
    const Bytes expected = LoginRequestBytes("alice", "012345678901234567890123456789012345678", "ticket", 0x1234, 2);
    const LoginRequestBody body = MakeLoginRequestBody(record);
    const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&body);
    EXPECT_EQ(Bytes(bytes, bytes + sizeof body), expected);
}

TEST(LoginReply, ReadsOnlyBlocksThatLieInsideTheBody)
{
    const std::vector<SamplePlayer> two = {{0, 0, "alice", "Al"}, {1, 950, "bob", "Bobby"}};
    const std::string_view third = "xy";
    const Bytes good = LoginReplyBody(two, 2, "abc", &third);
    const Bytes noThird = LoginReplyBody({}, 2, "", nullptr);
    const auto cut = [](Bytes b, size_t n) { return Bytes(b.begin(), b.end() - long(n)); };
    struct Case {
        const char* what;
        uint32_t result;
        Bytes body;
        LoginReplyStatus status;
        uint16_t players;
        uint32_t second;
        bool hasThird;
    } cases[] = {
        {"two players, all blocks", 0x80000001u, good, LoginReplyStatus::Accepted, 2, 3, true},
        {"no players, no third block", 1, noThird, LoginReplyStatus::Accepted, 0, 0, false},
        {"result read by its low byte", 0x101, noThird, LoginReplyStatus::Accepted, 0, 0, false},
        {"third block cut short", 1, cut(good, 1), LoginReplyStatus::Malformed, 0, 0, false},
        {"bytes left but no whole length k", 1, Concat(noThird, {1, 2}), LoginReplyStatus::Malformed, 0, 0, false},
        {"second block longer than the body", 1, cut(LoginReplyBody(two, 2, "abc", nullptr), 1),
         LoginReplyStatus::Malformed, 0, 0, false},
        {"more players than records", 1, Concat({3, 0, 2, 0}, Bytes(good.begin() + 4, good.end())),
         LoginReplyStatus::Malformed, 0, 0, false},
        {"player count of 65535", 1, Concat({0xFF, 0xFF, 2, 0}, Words({0})), LoginReplyStatus::Malformed, 0, 0, false},
        {"no length m", 1, {0, 0, 2, 0}, LoginReplyStatus::Malformed, 0, 0, false},
        {"empty body", 1, {}, LoginReplyStatus::Malformed, 0, 0, false},
        {"seat taken", 4, {}, LoginReplyStatus::SeatTaken, 0, 0, false},
        {"seat taken, high bytes set", 0x80000304u, good, LoginReplyStatus::SeatTaken, 0, 0, false},
        {"other refusal", 2, good, LoginReplyStatus::Refused, 0, 0, false},
        {"result 0", 0, good, LoginReplyStatus::Refused, 0, 0, false},
    };
    for (const Case& c : cases) {
        const LoginReply reply = ReadLoginReply(c.result, c.body.data(), c.body.size());
        EXPECT_EQ(reply.status, c.status) << c.what;
        EXPECT_EQ(reply.result, c.result) << c.what;
        EXPECT_EQ(reply.playerCount, c.players) << c.what;
        EXPECT_EQ(reply.secondLength, c.second) << c.what;
        if (c.status == LoginReplyStatus::Accepted) {
            EXPECT_EQ(reply.hasThird, c.hasThird) << c.what;
            EXPECT_EQ(reply.chatValue, 2) << c.what;
        }
    }
}

TEST(LoginReply, PointsIntoTheBodyAndReadsNamesWithinTheirFields)
{
    const std::string full20 = "ABCDEFGHIJKLMNOPQRST";
    const std::string_view third = "k!";
    const Bytes body = LoginReplyBody({{3, 950, full20, "nick"}, {2, 0, "bob", full20}}, 7, "second", &third);
    const LoginReply reply = ReadLoginReply(1, body.data(), body.size());
    ASSERT_EQ(reply.status, LoginReplyStatus::Accepted);
    EXPECT_EQ(reply.chatValue, 7);
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(reply.second), reply.secondLength), "second");
    EXPECT_EQ(std::string_view(reinterpret_cast<const char*>(reply.third), reply.thirdLength), "k!");
    const LoginPlayer first = ReadLoginPlayer(reply, 0);
    EXPECT_EQ(first.seat, 3);
    EXPECT_EQ(first.codePage, 950);
    EXPECT_EQ(first.name, full20);
    EXPECT_EQ(first.nick, "nick");
    const LoginPlayer second = ReadLoginPlayer(reply, 1);
    EXPECT_EQ(second.name, "bob");
    EXPECT_EQ(second.nick, full20);
    EXPECT_TRUE(ReadLoginPlayer(reply, 2).name.empty());
}

TEST(LoginReply, BuiltBodyReadsBack)
{
    LoginPlayerRecord record = {};
    record.seatAndCodePage = 1;
    SetLaunchText(record.name, "carol");
    const Bytes expected = LoginReplyBody({{1, 0, "carol", ""}}, 2, "", nullptr);
    EXPECT_EQ(BuildLoginReplyBody(2, {record}, "", nullptr), expected);
}

}  // namespace
