// The round's notices in the chat panel: the server's game messages, given to the main dialog
// as they arrive on the wire, and the lines the stand-in chat control was asked to show, read
// back from its call log with the names, numbers and item names they carry.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "GameMessages.h"
#include "GameResources.h"
#include "MainDialogFixture.h"
#include "MessageBox.h"
#include "OnlineTable.h"
#include "StandInControls.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

namespace {

int AnswerOk(HWND, LPCSTR, LPCSTR, UINT) { return IDOK; }

// A resource string used as a format, as the user sees it.
template <class... Args>
std::string Formatted(UINT id, Args... args)
{
    char line[1024] = {};
    std::snprintf(line, sizeof line, GameText(id).c_str(), args...);
    return line;
}

// A server message as it comes off the wire: the long header with bit 31 and the extra word.
template <class Body>
std::vector<BYTE> Wire(DWORD id, DWORD extra, const Body& body)
{
    const GameServerMsg<Body> message = {{id | kServerForm, sizeof(Body), extra}, body};
    const BYTE* bytes = reinterpret_cast<const BYTE*>(&message);
    return std::vector<BYTE>(bytes, bytes + sizeof message);
}

// The texts of the chat control's show-line calls (75) among the log's lines. A text that holds
// a line break goes on over the following lines of the log.
std::vector<std::string> ShownLines(const std::vector<std::string>& log)
{
    const std::string start = "chatex 1 75 BSTR:\"";
    std::vector<std::string> shown;
    for (size_t i = 0; i < log.size(); ++i) {
        if (log[i].rfind(start, 0) != 0)
            continue;
        std::string text = log[i].substr(start.size());
        while ((text.empty() || text.back() != '"') && i + 1 < log.size()) text += "\n" + log[++i];
        if (!text.empty() && text.back() == '"')
            text.pop_back();
        shown.push_back(text);
    }
    return shown;
}

class ZurizDlgChatLines : public MainDialogTest<CZurizDlg> {
protected:
    static void SetUpTestSuite()
    {
        ASSERT_TRUE(RegisterStandInControls());
        ASSERT_TRUE(UseGameResources());
        oldBox_ = SetMessageBoxHandler(AnswerOk);
    }
    static void TearDownTestSuite()
    {
        SetMessageBoxHandler(oldBox_);
        AfxSetResourceHandle(AfxGetInstanceHandle());
    }
    void SetUp() override
    {
        SeatOnlineTable();
        dialog_ = std::make_unique<CZurizDlg>();
        ASSERT_TRUE(dialog_->Create(CZurizDlg::kTemplateId, nullptr));
        log_.Take();
    }
    void TearDown() override
    {
        MainDialogTest::TearDown();
        theApp.m_newChat = 0;
    }
    std::vector<std::string> Shown(const std::vector<BYTE>& message)
    {
        const auto* head = reinterpret_cast<const MsgHeader*>(message.data());
        dialog_->SendMessage(WM_GAME_SERVER, head->id & ~kServerForm, LPARAM(message.data()));
        return ShownLines(log_.TakeCalls());
    }

    static MessageBoxHandler oldBox_;
    ControlLog log_;
};
MessageBoxHandler ZurizDlgChatLines::oldBox_ = nullptr;

TEST_F(ZurizDlgChatLines, ServerNoticesShowTheirLinesWithTheirArguments)
{
    using Lines = std::vector<std::string>;
    struct Case {
        const char* name;
        std::vector<BYTE> message;
        Lines shown;
    };
    const Case cases[] = {
        {"another seat's throw",
         Wire(GM_USE_ITEM, 1, GmUseItem{2, 0, PROP_SPEEDUP, 0}),
         {Formatted(57789, "user2", "user0", GameText(57670 + PROP_SPEEDUP).c_str())}},
        {"the own throw reported back, at an empty seat",
         Wire(GM_USE_ITEM, 1, GmUseItem{0, 3, PROP_HEADFIRE, 0}),
         {Formatted(57789, "user0", "user3", GameText(57670 + PROP_HEADFIRE).c_str())}},
        {"a throw whose extra word is not 1", Wire(GM_USE_ITEM, 0, GmUseItem{2, 0, PROP_SPEEDUP, 0}), {}},
        {"another seat's salvage granted",
         Wire(GM_SALVAGE, 1, GmSalvageAnswer{2, 0, 3, 1}),
         {Formatted(57790, "user2", 3)}},
        {"another seat's salvage refused",
         Wire(GM_SALVAGE, 0, GmSalvageAnswer{2, 0, 258, 0}),
         {Formatted(57790, "user2", 258)}},
        {"the own salvage granted", Wire(GM_SALVAGE, 1, GmSalvageAnswer{0, 0, 2, 1}), {Formatted(57790, "user0", 2)}},
        {"the own salvage refused", Wire(GM_SALVAGE, 0, GmSalvageAnswer{0, 0, 2, 1}), {}},
        {"a seat burns", Wire(GM_SET_BURNING, 1, GmSeatNumber{2, {}, 4}), {Formatted(57797, "user2", 4)}},
        {"a seat notice with a number",
         Wire(GM_SEAT_NOTICE, 1, GmSeatNumber{3, {}, 70000}),
         {Formatted(57809, "user3", 70000)}},
        {"a seat notice without a number",
         Wire(GM_SEAT_NOTICE, 1, GmSeatNumber{2, {}, 0}),
         {Formatted(57816, "user2")}},
        {"a text notice by selector", Wire(GM_TEXT_NOTICE, 1, GmTextNotice{1, {}, 9}), {GameText(57812)}},
        {"a text notice with a number", Wire(GM_TEXT_NOTICE, 1, GmTextNotice{0, {}, 9}), {Formatted(57811, 9)}},
        {"a score list of two seats",
         Wire(GM_SCORE_LIST, 1, GmScoreList{{10, 0, 0, 25}}),
         {GameText(57815) + "\n" + Formatted(57817, 10, "user0") + "\n" + Formatted(57817, 25, "user3")}},
        {"an empty score list", Wire(GM_SCORE_LIST, 1, GmScoreList{{0, 0, 0, 0}}), {GameText(57815)}},
        {"the round is over", Wire(GM_GAME_OVER, 1, GmGameOver{}), {GameText(57798)}},
    };
    for (const Case& c : cases) EXPECT_EQ(Shown(c.message), c.shown) << c.name;

    // The older chat control shows none of them.
    theApp.m_newChat = 0;
    for (const Case& c : cases) EXPECT_EQ(Shown(c.message), Lines{}) << "older chat: " << c.name;
}

}  // namespace
