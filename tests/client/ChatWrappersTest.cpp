// The chat and avatar wrappers' calls as the stand-in controls log them, the chat panel's
// set-up from the launch record, and the per-player records message from the stand-in game
// server reaching the chat control.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "ByteOrder.h"
#include "CAvatarFrameWnd.h"
#include "CKOAvatar.h"
#include "CKOChat.h"
#include "CKOChatEx.h"
#include "ChatHostFixture.h"
#include "ChatPanel.h"
#include "CKOClientSocket.h"
#include "MessageFunctions.h"
#include "ReadLaunchRecord.h"
#include "SessionFixture.h"

namespace {

// A column block as the controls expect it: widths, then each text in a zeroed slot.
std::string Block(const std::vector<std::pair<uint32_t, std::string>>& columns)
{
    uint32_t total = 8 + 4 * uint32_t(columns.size());
    for (const auto& c : columns) total += c.first;
    std::string block(total, '\0');
    auto put = [&](size_t at, uint32_t v) { StoreU32(&block[at], v); };
    put(0, total);
    put(4, uint32_t(columns.size()));
    size_t at = 8;
    for (const auto& c : columns) put((at += 4) - 4, c.first);
    for (const auto& c : columns) {
        block.replace(at, c.second.size(), c.second);
        at += c.first;
    }
    return block;
}

}  // namespace

class ChatWrappers : public ChatHostTest {};

TEST_F(ChatWrappers, EveryCallReachesItsControlWithItsArguments)
{
    CKOChatEx chatEx;
    CKOChat chat;
    CKOAvatar avatar;
    ASSERT_TRUE(chatEx.CreateControl(CKOChatEx::kClassId, nullptr, WS_VISIBLE, CRect(0, 0, 200, 200), &host_, 4003));
    ASSERT_TRUE(chat.CreateControl(CKOChat::kClassId, nullptr, WS_VISIBLE, CRect(200, 0, 400, 200), &host_, 4004));
    ASSERT_TRUE(avatar.CreateControl(CKOAvatar::kClassId, nullptr, WS_VISIBLE, CRect(400, 0, 550, 190), &host_, 4005));
    const char block[4] = {1, 2, 3, 4};
    const int marker = 0;
    HDC dc = GetDC(host_.m_hWnd);
    const std::string ptr = kPointerType;
    const std::string address = ptr + ":" + std::to_string(reinterpret_cast<INT_PTR>(&marker));
    const std::string handle = ptr + ":" + std::to_string(reinterpret_cast<INT_PTR>(dc));
    struct Case {
        const char* name;
        std::function<long()> call;
        long result;
        std::string line;
    };
    const std::vector<Case> cases = {
        {"41",
         [&] {
             chatEx.Call41();
             return 0L;
         },
         0, "chatex 1 41"},
        {"48", [&] { return long(chatEx.Call48(-3, TRUE)); }, TRUE, "chatex 1 48 I4:-3 BOOL:1"},
        {"70",
         [&] {
             chatEx.Call70(FALSE);
             return 0L;
         },
         0, "chatex 1 70 BOOL:0"},
        {"56", [&] { return long(chatEx.Call56()); }, TRUE, "chatex 1 56"},
        {"75",
         [&] {
             chatEx.ShowText("\xbb\xb6\xd3\xad");
             return 0L;
         },
         0, "chatex 1 75 BSTR:\"\xbb\xb6\xd3\xad\""},
        {"81", [&] { return long(chatEx.Call81(7)); }, TRUE, "chatex 1 81 I4:7"},
        {"82", [&] { return long(chatEx.Call82("x")); }, TRUE, "chatex 1 82 BSTR:\"x\""},
        {"83", [&] { return long(chatEx.Call83(-1)); }, TRUE, "chatex 1 83 I4:-1"},
        {"84", [&] { return long(chatEx.Call84()); }, TRUE, "chatex 1 84"},
        {"85", [&] { return long(chatEx.Call85(TRUE)); }, TRUE, "chatex 1 85 BOOL:1"},
        {"86", [&] { return long(chatEx.Call86(FALSE)); }, TRUE, "chatex 1 86 BOOL:0"},
        {"57",
         [&] {
             chatEx.Call57(TRUE);
             return 0L;
         },
         0, "chatex 1 57 BOOL:1"},
        {"0x12",
         [&] {
             chatEx.SetChatText("room");
             return 0L;
         },
         0, "chatex 4 18 BSTR:\"room\""},
        {"0x13",
         [&] {
             chatEx.SetChatWord(300);
             return 0L;
         },
         0, "chatex 4 19 I2:300"},
        {"35", [&] { return long(chatEx.Call35()); }, TRUE, "chatex 1 35"},
        {"49", [&] { return long(chatEx.SetColumns(block, 4)); }, TRUE,
         "chatex 1 49 " + LoggedBlock({1, 2, 3, 4}) + " I4:4"},
        {"47", [&] { return long(chatEx.AddUser(block, 2, "acct", nullptr, "t", 2, 0)); }, TRUE,
         "chatex 1 47 " + LoggedBlock({1, 2}) + " I4:2 BSTR:\"acct\" BSTR:null BSTR:\"t\" I4:2 I4:0"},
        {"64", [&] { return chatEx.SetUserValue("bob", 9); }, 1, "chatex 1 64 BSTR:\"bob\" I4:9"},
        {"panel 70", [&] { return long(chat.Call70(TRUE)); }, TRUE, "chat 1 70 BOOL:1"},
        {"panel 71", [&] { return long(chat.Call71("y")); }, TRUE, "chat 1 71 BSTR:\"y\""},
        {"panel 72", [&] { return long(chat.Call72()); }, TRUE, "chat 1 72"},
        {"panel 73", [&] { return long(chat.Call73(FALSE)); }, TRUE, "chat 1 73 BOOL:0"},
        {"panel 74", [&] { return long(chat.Call74(TRUE)); }, TRUE, "chat 1 74 BOOL:1"},
        {"panel 64", [&] { return chat.SetUserValue("amy", 1); }, 1, "chat 1 64 BSTR:\"amy\" I4:1"},
        {"avatar 8", [&] { return avatar.SetData(block, 3); }, 1, "avatar 1 8 " + LoggedBlock({1, 2, 3}) + " I4:3"},
        {"avatar 20", [&] { return avatar.Call20(1); }, 1, "avatar 1 20 I4:1"},
        {"avatar 12", [&] { return avatar.Call12(1); }, 1, "avatar 1 12 I4:1"},
        {"avatar 1", [&] { return avatar.Call1(&marker); }, 1, "avatar 1 1 " + address},
        {"avatar 14", [&] { return avatar.SetValue(30008); }, 1, "avatar 1 14 I4:30008"},
        {"avatar 10", [&] { return avatar.ShowMark(1, -2, 14, 14, &marker); }, 1,
         "avatar 1 10 I2:1 I2:-2 I2:14 I2:14 " + address},
        {"avatar 23", [&] { return avatar.Show(dc, 1, 2, 3, 4, 5, 6, 0, 0); }, 1,
         "avatar 1 23 " + handle + " I4:1 I4:2 I4:3 I4:4 I4:5 I4:6 I4:0 I4:0"},
        {"avatar 24", [&] { return avatar.Show2(dc, 6, 5, 4, 3, 2, 1, 0, 0); }, 1,
         "avatar 1 24 " + handle + " I4:6 I4:5 I4:4 I4:3 I4:2 I4:1 I4:0 I4:0"},
        {"avatar 18", [&] { return avatar.Call18(1, 2, 3, 4); }, 1, "avatar 1 18 I4:1 I4:2 I4:3 I4:4"},
        {"avatar 19", [&] { return avatar.Call19(); }, 1, "avatar 1 19"},
        {"avatar 38", [&] { return avatar.Call38(); }, 1, "avatar 1 38"},
        {"avatar 39",
         [&] {
             avatar.Call39(7, 8, 9);
             return 0L;
         },
         0, "avatar 1 39 I4:7 I4:8 I4:9"},
        {"avatar 40",
         [&] {
             avatar.Call40("a", "b", nullptr);
             return 0L;
         },
         0, "avatar 1 40 BSTR:\"a\" BSTR:\"b\" BSTR:null"},
    };
    log_.Take();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(log_.TakeCalls(), std::vector<std::string>{c.line});
    }
    ReleaseDC(host_.m_hWnd, dc);
}

// The panel's set-up over the launch record: the titles' block, then the own user's row in
// the same layout, with the account and the chat list value of the login (2 before any).
class ChatPanelSetUp : public ChatHostTest {
protected:
    void SetUp() override
    {
        ChatHostTest::SetUp();
        saved_ = theLaunchRecord;
        savedValue_ = theChatListValue;
        theLaunchRecord = LaunchRecord{};
        SetLaunchText(theLaunchRecord.user, "alice");
        SetLaunchText(theLaunchRecord.nick, "Ally");
        SetLaunchText(theLaunchRecord.account, "acct1");
        SetLaunchText(theLaunchRecord.chatText, "room1");
        theLaunchRecord.chatWord = 5;
        SetLaunchText(theLaunchRecord.extraText, "gold");
        theLaunchRecord.extraNumber = uint32_t(-77);
        theChatListValue = 2;
        ASSERT_TRUE(chat_.CreateControl(CKOChatEx::kClassId, nullptr, WS_VISIBLE, CRect(0, 0, 300, 300), &host_, 4003));
        log_.Take();
    }
    void TearDown() override
    {
        theLaunchRecord = saved_;
        theChatListValue = savedValue_;
    }
    static std::string Title(UINT id, size_t slot)
    {
        const std::string text(ResourceText(id).GetString());
        return text.substr(0, std::min(text.size(), slot - 1));  // the titles are short and whole
    }
    // The calls the set-up makes for these blocks and this chat list value.
    static std::vector<std::string> Expected(const std::string& titles, const std::string& row, int chatValue)
    {
        const std::string size = std::to_string(titles.size());
        return {"chatex 1 57 BOOL:1",
                "chatex 4 18 BSTR:\"room1\"",
                "chatex 4 19 I2:5",
                "chatex 1 35",
                "chatex 1 49 " + LoggedBlock(titles) + " I4:" + size,
                "chatex 1 47 " + LoggedBlock(row) + " I4:" + size +
                    " BSTR:\"acct1\" BSTR:null BSTR:null I4:" + std::to_string(chatValue) + " I4:0"};
    }

    CKOChatEx chat_;
    LaunchRecord saved_;
    int savedValue_ = 0;
};

TEST_F(ChatPanelSetUp, ColumnsFollowTheTitlesAndTheExtraText)
{
    struct Case {
        const char* name;
        UINT t3, t4;
        const char* extra;
        std::vector<std::pair<uint32_t, std::string>> titles, row;
    };
    const std::vector<Case> cases = {
        {"two columns", 0, 0, nullptr, {{20, Title(29923, 20)}, {20, Title(29924, 20)}}, {{20, "alice"}, {20, "Ally"}}},
        {"empty extra", 0, 0, "", {{20, Title(29923, 20)}, {20, Title(29924, 20)}}, {{20, "alice"}, {20, "Ally"}}},
        {"third",
         29925,
         0,
         nullptr,
         {{20, Title(29923, 20)}, {20, Title(29924, 20)}, {16, Title(29925, 16)}},
         {{20, "alice"}, {20, "Ally"}, {16, "gold"}}},
        {"fourth",
         0,
         29926,
         nullptr,
         {{20, Title(29923, 20)}, {20, Title(29924, 20)}, {16, Title(29926, 16)}},
         {{20, "alice"}, {20, "Ally"}, {16, "-77"}}},
        {"all five",
         29925,
         29926,
         "bob",
         {{20, Title(29923, 20)},
          {20, Title(29924, 20)},
          {16, Title(29925, 16)},
          {16, Title(29926, 16)},
          {20, Title(29927, 20)}},
         {{20, "alice"}, {20, "Ally"}, {16, "gold"}, {16, "-77"}, {20, "bob"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(InitChatPanel(&chat_, c.t3, c.t4, c.extra, 0, TRUE));
        EXPECT_EQ(log_.TakeCalls(), Expected(Block(c.titles), Block(c.row), 2));
    }
    EXPECT_EQ(Block(cases[0].titles).size(), 56u);
    EXPECT_EQ(Block(cases[4].titles).size(), 120u);
}

TEST_F(ChatPanelSetUp, TextsEndInsideTheirSlotsOnAWholeCharacter)
{
    // A user name that fills its 20 bytes without an end, and a nickname whose last
    // double-byte character would cross the slot's end.
    std::memcpy(theLaunchRecord.user, "abcdefghijklmnopqrst", 20);
    SetLaunchText(theLaunchRecord.nick, std::string(18, 'n') + "\xd5\xc5");
    theChatListValue = 5;
    EXPECT_TRUE(InitChatPanel(&chat_, 0, 0, std::string(30, 'x').c_str()));
    const std::string titles = Block({{20, Title(29923, 20)}, {20, Title(29924, 20)}, {20, Title(29927, 20)}});
    const std::string row =
        Block({{20, "abcdefghijklmnopqrs"}, {20, std::string(18, 'n')}, {20, std::string(19, 'x')}});
    EXPECT_EQ(log_.TakeCalls(), Expected(titles, row, 5));
}

TEST_F(ChatPanelSetUp, WithoutAControlNothingIsCalled)
{
    EXPECT_FALSE(InitChatPanel(nullptr, 0, 0, nullptr));
    CKOChatEx bare;
    EXPECT_FALSE(InitChatPanel(&bare, 29925, 29926, "x"));
    EXPECT_TRUE(log_.TakeCalls().empty());
}

// The per-player records message of the stand-in game server: one 64 per record.
class ChatRecords : public SessionTest {};

TEST_F(ChatRecords, EachRecordSetsItsUsersValue)
{
    ASSERT_TRUE(RegisterStandInControls());
    ControlLog log;
    CWnd host;
    ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, nullptr, nullptr));
    CKOChatEx chat;
    ASSERT_TRUE(chat.CreateControl(CKOChatEx::kClassId, nullptr, WS_VISIBLE, CRect(0, 0, 200, 200), &host, 4003));
    ASSERT_TRUE(StartAndLogin());
    client_.EnableReceive();
    client_.m_chatControl = &chat;
    log.Take();
    const Bytes body = Concat(PlayerRecord("alice", 3, 10), PlayerRecord("\xd5\xc5", 4, -2));
    ASSERT_TRUE(Deliver({{MSG_PLAYER_RECORDS, 0, AsString(body)}}));
    EXPECT_EQ(log.TakeCalls(),
              (std::vector<std::string>{"chatex 1 64 BSTR:\"alice\" I4:3", "chatex 1 64 BSTR:\"\xd5\xc5\" I4:4"}));
    client_.m_chatControl = nullptr;
}

// The game's main dialog template: its chat placeholder becomes the extended chat, and an
// avatar frame per seat sits beside it; the dialog's end lets go of both controls.
namespace {

class CHostingDialog : public CDialog {
public:
    CHostingDialog() : CDialog(103u) {}
    CKOChatEx m_chat;
    CAvatarFrameWnd m_avatar;

protected:
    void DoDataExchange(CDataExchange* dx) override { DDX_Control(dx, 4003, m_chat); }
    BOOL OnInitDialog() override
    {
        CDialog::OnInitDialog();
        m_avatar.Create("alice", 30008, this, 10000, 0);
        return TRUE;
    }
};

}  // namespace

TEST_F(ChatWrappers, TheGamesDialogHostsTheChatAndAnAvatar)
{
    log_.Take();
    {
        CHostingDialog dialog;
        ASSERT_TRUE(dialog.Create(103u));
        ASSERT_NE(dialog.m_chat.m_hWnd, nullptr);
        EXPECT_EQ(GetDlgItem(dialog.m_hWnd, 4003), dialog.m_chat.m_hWnd);
        EXPECT_EQ(GetParent(dialog.m_chat.m_hWnd), dialog.m_hWnd);
        EXPECT_NE(dialog.m_avatar.m_avatar.m_hWnd, nullptr);
        EXPECT_EQ(GetParent(dialog.m_avatar.m_hWnd), dialog.m_hWnd);
        dialog.m_chat.ShowText("hello");
        EXPECT_EQ(log_.Take(),
                  (std::vector<std::string>{
                      "chatex created", "avatar created",
                      "avatar 1 8 " + LoggedBlock(std::string("alice") + std::string(111, '\0')) + " I4:116",
                      "avatar 1 20 I4:1", "avatar 1 12 I4:1", std::string("avatar 1 1 ") + kPointerType + ":0",
                      "avatar 1 14 I4:30008", "chatex 1 75 BSTR:\"hello\""}));
        dialog.DestroyWindow();
    }
    std::vector<std::string> ends = log_.Take();
    std::sort(ends.begin(), ends.end());
    EXPECT_EQ(ends, (std::vector<std::string>{"avatar released", "chatex released"}));
}
