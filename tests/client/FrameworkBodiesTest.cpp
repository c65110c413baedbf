// Readers of the framework's message bodies stay inside the body; the answers' exact bytes.
#include <gtest/gtest.h>

#include "FrameworkBodies.h"
#include "MsgIds.h"
#include "MsgFrameBytes.h"
#include "WireSamples.h"

namespace {

TEST(FrameworkBodies, NoticeTextsLinkAndCodePage)
{
    const Bytes texts = Concat(TextBytes("hello"), TextBytes("http://example.org/"));
    struct Case {
        const char* what;
        Bytes body;
        bool ok;
        std::string_view text;
        std::string_view link;
        uint32_t codePage;
    } cases[] = {
        {"text and link, code page inside",
         NoticeBytes(0, 4, 6, 0, 0, 0, uint32_t(texts.size()), Concat(texts, Words({950}))), true, "hello",
         "http://example.org/", 950},
        {"no box: the link at 28", NoticeBytes(-1, 0, 0, 0, 0, 0, 500, TextBytes("www.example.org")), true, "",
         "www.example.org", 936},
        {"code-page word past the body", NoticeBytes(0, 0, 0, 0, 0, 0, 40, texts), true, "hello", "http://example.org/",
         936},
        {"code-page word half inside",
         NoticeBytes(0, 0, 0, 0, 0, 0, uint32_t(texts.size()), Concat(texts, {0xB6, 0x03})), true, "hello",
         "http://example.org/", 936},
        {"offset that wraps", NoticeBytes(0, 0, 0, 0, 0, 0, 0xFFFFFFFEu, Concat(texts, Words({950}))), true, "hello",
         "http://example.org/", 936},
        {"unterminated text ends at the body", NoticeBytes(0, 0, 0, -1, 0, 0, 0, TextBytes("cut", false)), true, "cut",
         "", 936},
        {"language key: only a link", NoticeBytes(12, 0, 0, 0, 0, 0, 0, TextBytes("x")), true, "", "x", 936},
        {"fixed fields only", NoticeBytes(0, 0, 0, 0, 0, 0, 0, {}), true, "", "", 936},
        {"short of the fixed fields", Bytes(27, 0), false, "", "", 936},
    };
    for (const Case& c : cases) {
        const NoticeBody n = ReadNoticeBody(c.body.data(), c.body.size());
        EXPECT_EQ(n.ok, c.ok) << c.what;
        EXPECT_EQ(n.text, c.text) << c.what;
        EXPECT_EQ(n.link, c.link) << c.what;
        EXPECT_EQ(n.codePage, c.codePage) << c.what;
    }
    const Bytes flags = NoticeBytes(-1, 0x24, 6, -1, 1, 1, 0, {});
    const NoticeBody n = ReadNoticeBody(flags.data(), flags.size());
    EXPECT_EQ(n.textId, -1);
    EXPECT_EQ(n.style, 0x24u);
    EXPECT_EQ(n.linkButton, 6u);
    EXPECT_EQ(n.linkFlag, -1);
    EXPECT_EQ(n.closeFlag, 1u);
    EXPECT_EQ(n.quitFlag, 1u);
}

TEST(FrameworkBodies, FixedSizesGoodAndShort)
{
    struct Case {
        const char* what;
        Bytes body;
        bool (*read)(const Bytes&);
        bool ok;
    } cases[] = {
        {"set closed", Words({1}), [](const Bytes& b) { return ReadSetClosedBody(b.data(), b.size()).ok; }, true},
        {"set closed, 3 bytes",
         {1, 0, 0},
         [](const Bytes& b) { return ReadSetClosedBody(b.data(), b.size()).ok; },
         false},
        {"question", Concat(Words({9, 4, 0, 1}), TextBytes("?")),
         [](const Bytes& b) { return ReadQuestionBody(b.data(), b.size()).ok; }, true},
        {"question of 16 bytes", Words({9, 4, 0, 1}),
         [](const Bytes& b) { return ReadQuestionBody(b.data(), b.size()).ok; }, false},
        {"question of 12 bytes", Words({9, 4, 0}),
         [](const Bytes& b) { return ReadQuestionBody(b.data(), b.size()).ok; }, false},
        {"show message", Words({0, 0, 5}), [](const Bytes& b) { return ReadShowMessageBody(b.data(), b.size()).ok; },
         true},
        {"show message, 11 bytes", Bytes(11, 0),
         [](const Bytes& b) { return ReadShowMessageBody(b.data(), b.size()).ok; }, false},
        {"player data", Bytes(44, 'a'), [](const Bytes& b) { return ReadPlayerDataBody(b.data(), b.size()).ok; }, true},
        {"player data, 43 bytes", Bytes(43, 'a'),
         [](const Bytes& b) { return ReadPlayerDataBody(b.data(), b.size()).ok; }, false},
        {"popup", Bytes(648, 0), [](const Bytes& b) { return ReadPopupBody(b.data(), b.size()).ok; }, true},
        {"popup, 647 bytes", Bytes(647, 0), [](const Bytes& b) { return ReadPopupBody(b.data(), b.size()).ok; }, false},
        {"auto-play state, no name",
         {1, 0, 2, 3},
         [](const Bytes& b) { return ReadAutoPlayStateBody(b.data(), b.size()).ok; },
         true},
        {"auto-play state, 3 bytes",
         {1, 0, 2},
         [](const Bytes& b) { return ReadAutoPlayStateBody(b.data(), b.size()).ok; },
         false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.read(c.body), c.ok) << c.what;
}

TEST(FrameworkBodies, FieldsAndTextsStayInsideTheirBounds)
{
    const Bytes question = Concat(Words({0x11, 0x24, 30, 1}), TextBytes("name?", false));
    const QuestionBody q = ReadQuestionBody(question.data(), question.size());
    EXPECT_EQ(q.questionId, 0x11u);
    EXPECT_EQ(q.style, 0x24u);
    EXPECT_EQ(q.seconds, 30u);
    EXPECT_TRUE(q.textWanted);
    EXPECT_EQ(q.text, "name?");

    const Bytes message = Concat(Words({0, 0x40, 5}), TextBytes("hi"));
    const ShowMessageBody m = ReadShowMessageBody(message.data(), message.size());
    EXPECT_EQ(m.style, 0x40u);
    EXPECT_EQ(m.seconds, 5u);
    EXPECT_EQ(m.text, "hi");

    Bytes popup;
    PutField(popup, std::string(128, 'T'), 128);  // fills its field: no terminator
    PutField(popup, "http://tips/", 512);
    PutU32(popup, 320);
    PutU32(popup, 240);
    const PopupBody p = ReadPopupBody(popup.data(), popup.size());
    EXPECT_EQ(p.title, std::string(128, 'T'));
    EXPECT_EQ(p.url, "http://tips/");
    EXPECT_EQ(p.width, 320u);
    EXPECT_EQ(p.height, 240u);

    const Bytes data = Concat(TextBytes(std::string(25, 'n'), false), Bytes(19, 1));
    EXPECT_EQ(ReadPlayerDataBody(data.data(), data.size()).name, std::string(20, 'n'));

    const Bytes state = Concat({2, 0, 7, 9}, TextBytes("carol", false));
    const AutoPlayStateBody s = ReadAutoPlayStateBody(state.data(), state.size());
    EXPECT_EQ(s.kind, 2);
    EXPECT_EQ(s.detailLow, 7);
    EXPECT_EQ(s.detailHigh, 9);
    EXPECT_EQ(s.name, "carol");

    EXPECT_EQ(ReadAutoPlayQuitName(reinterpret_cast<const BYTE*>("dave"), 4), "dave");
    const std::string longName(30, 'q');
    EXPECT_EQ(ReadAutoPlayQuitName(reinterpret_cast<const BYTE*>(longName.data()), longName.size()),
              std::string(20, 'q'));
    EXPECT_EQ(ReadBodyText(reinterpret_cast<const BYTE*>("eve\0x"), 5), "eve");
    EXPECT_EQ(ReadBodyText(reinterpret_cast<const BYTE*>("eve"), 3), "eve");

    Bytes records;
    PutField(records, "alice", 20);
    PutU32(records, 2);
    PutU32(records, uint32_t(-5));
    PutField(records, std::string(20, 'b'), 20);
    PutU32(records, 3);
    PutU32(records, 9);
    records.push_back(0);  // a partial third record is not read
    ASSERT_EQ(PlayerRecordCount(records.size()), 2u);
    const PlayerRecordEntry a = ReadPlayerRecord(records.data(), records.size(), 0);
    EXPECT_EQ(a.name, "alice");
    EXPECT_EQ(a.chatValue, 2u);
    EXPECT_EQ(a.number, -5);
    EXPECT_EQ(ReadPlayerRecord(records.data(), records.size(), 1).name, std::string(20, 'b'));
    EXPECT_TRUE(ReadPlayerRecord(records.data(), records.size(), 2).name.empty());
}

TEST(FrameworkBodies, AnswersByteForByte)
{
    EXPECT_EQ(FrameBytes(BuildAnswerMsg(0x11, 6, nullptr)), WireMessage(MSG_ANSWER, 0, Words({0x11, 6})));
    EXPECT_EQ(FrameBytes(BuildAnswerMsg(0x11, 1, "ab")),
              WireMessage(MSG_ANSWER, 0, Concat(Words({0x11, 1}), TextBytes("ab"))));
    EXPECT_EQ(BuildAnswerMsg(0x11, 1, "ab").BodyLength(), 11u);
    EXPECT_EQ(BuildAnswerMsg(0x11, 1, "").BodyLength(), 9u);
    const BYTE address[4] = {127, 0, 0, 1};
    EXPECT_EQ(FrameBytes(BuildAddressReplyMsg(address, 0x1F90)),
              WireMessage(MSG_ADDRESS_REPLY, 0, {127, 0, 0, 1, 0x1F, 0x90, 0, 0}));
}

}  // namespace
