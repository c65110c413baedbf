// Writes the seed corpus of one wire fuzz target from the tests' message builders:
// ZURIZ_WIRE_SEEDS 0 frame_reassembly_fuzz (streams of plain, reply, refusal and compressed
// messages with chunk sizes), 1 login_reply_fuzz (reply bodies), 2 framework_message_fuzz
// (an id selector and a body of each framework message).
#include <zlib.h>

#include <string>
#include <vector>

#include "FrameworkBodies.h"
#include "MsgFrame.h"
#include "SeedWriter.h"
#include "WireFuzzSupport.h"
#include "WireSamples.h"

namespace {

int ZlibCompress(BYTE* dst, unsigned long* dstLength, const BYTE* src, unsigned long srcLength)
{
    return compress(dst, dstLength, src, srcLength);
}

void WriteStreams(SeedWriter& seeds)
{
    const Bytes mapText = TextBytes(std::string(300, 'm'));
    const MsgFrame packed =
        CompressMsgFrame(BuildMsgFrame(0x8002E015u, 1, mapText.data(), mapText.size()), ZlibCompress);
    const Bytes compressed(packed.Data(), packed.Data() + packed.Size());
    const Bytes stream =
        Concat(Concat(WireMessage(0x2E001, 0, {1, 2, 3, 4}), WireMessage(0x80000200u, 1, Words({0, 0}))),
               Concat(WireMessage(0xFFFFFFFFu, 4, TextBytes("bob")), compressed));
    const struct {
        const char* name;
        Bytes sizes;
        Bytes stream;
    } samples[] = {
        {"bytewise", {0, 0}, stream},
        {"odd-chunks", {3, 4, 10, 1, 6}, stream},
        {"compressed", {0, 255}, compressed},
        {"empty-reply", {0, 11}, WireMessage(0x8002E007u, 0, {})},
        {"lying-length", {0, 7}, RawMessage(0x2E001, 0, {1}, 0x01000001u)},
    };
    for (const auto& s : samples) seeds.Write(s.name, Concat(s.sizes, s.stream));
}

void WriteLoginReplies(SeedWriter& seeds)
{
    const std::string_view third = "ab";
    const std::vector<SamplePlayer> players = {{0, 0, "alice", "Al"}, {1, 950, "ABCDEFGHIJKLMNOPQRST", "b"}};
    seeds.Write("two-players", LoginReplyBody(players, 2, "xyz", &third));
    seeds.Write("no-players", LoginReplyBody({}, 2, "", nullptr));
    seeds.Write("four-players", LoginReplyBody({players[0], players[1], players[0], players[1]}, 2, "", &third));
}

void WriteFrameworkBodies(SeedWriter& seeds)
{
    Bytes popup;
    PutField(popup, "Tips", 128);
    PutField(popup, "http://tips/", 512);
    PutU32(popup, 300);
    PutU32(popup, 200);
    Bytes records;
    PutField(records, "alice", 20);
    PutU32(records, 2);
    PutU32(records, 9);
    const Bytes noticeTexts = Concat(TextBytes("hello"), TextBytes("http://example.org/"));
    const struct {
        const char* name;
        uint32_t id;
        Bytes body;
    } samples[] = {
        {"notice", MSG_NOTICE,
         NoticeBytes(0, 4, 6, 0, 0, 0, uint32_t(noticeTexts.size()), Concat(noticeTexts, Words({950})))},
        {"notice-link-only", MSG_NOTICE, NoticeBytes(-1, 0, 0, 0, 1, 1, 0, TextBytes("www.example.org"))},
        {"question", MSG_QUESTION, Concat(Words({7, 4, 10, 1}), TextBytes("name?"))},
        {"show-message", MSG_SHOW_MESSAGE, Concat(Words({0, 64, 5}), TextBytes("hi"))},
        {"player-data", MSG_PLAYER_DATA, Concat(TextBytes("alice"), Bytes(38, 1))},
        {"popup", MSG_POPUP, popup},
        {"autoplay-state", MSG_AUTOPLAY_STATE, Concat({1, 0, 3, 4}, TextBytes("bob"))},
        {"autoplay-quit", MSG_AUTOPLAY_QUIT, TextBytes("bob")},
        {"player-records", MSG_PLAYER_RECORDS, records},
        {"set-closed", MSG_SET_CLOSED, Words({1})},
        {"dropped", MSG_PLAYER_DROPPED, TextBytes("carol")},
        {"refused", MSG_REFUSED, TextBytes("carol", false)},
    };
    for (const auto& s : samples) seeds.Write(s.name, Concat({FrameworkFuzzSelector(s.id)}, s.body));
}

}  // namespace

int main(int argc, char** argv)
{
    SeedWriter seeds(argc, argv);
    if (!seeds.Usable())
        return 2;
    switch (ZURIZ_WIRE_SEEDS) {
    case 0: WriteStreams(seeds); break;
    case 1: WriteLoginReplies(seeds); break;
    default: WriteFrameworkBodies(seeds); break;
    }
    return seeds.Result();
}
