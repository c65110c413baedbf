// The framework's own messages from the stand-in server, each with a good and a short body:
// what was shown, opened, recorded or sent back, the close reasons, and what reaches the
// game's table. A main window of the test stands for the game's dialog.
#include <cstring>

#include "ClientEnv.h"
#include "FrameworkBodies.h"
#include "LogStaticProbe.h"
#include "RunProgram.h"
#include "SessionMessagesFixture.h"
#include "StandInControls.h"
#include "TestProgram.h"

namespace {

TEST_F(SessionMessages, NoticesShowOpenAndClose)
{
    Start();
    const Bytes link = TextBytes("http://example.test/a");
    struct Case {
        const char* name;
        Bytes body;
        int answer;
        std::vector<std::string> shown;
        std::vector<std::string> opened;
    } cases[] = {
        {"no box, link at once", NoticeBytes(-1, 0, 0, 0, 0, 0, 100, link), IDOK, {}, {"http://example.test/a"}},
        {"link after Yes",
         NoticeBytes(0, MB_YESNO, IDYES, 0, 0, 0, 100, Concat(TextBytes("go?"), link)),
         IDYES,
         {"go?"},
         {"http://example.test/a"}},
        {"no link after No",
         NoticeBytes(0, MB_YESNO, IDYES, 0, 0, 0, 100, Concat(TextBytes("go?"), link)),
         IDNO,
         {"go?"},
         {}},
        {"no link flag", NoticeBytes(0, 0, IDOK, -1, 0, 0, 100, Concat(TextBytes("plain"), link)), IDOK, {"plain"}, {}},
        {"www address",
         NoticeBytes(-1, 0, 0, 0, 0, 0, 100, TextBytes("www.example.test")),
         IDOK,
         {},
         {"http://www.example.test"}},
        {"a program is never run", NoticeBytes(-1, 0, 0, 0, 0, 0, 100, TextBytes("calc.exe")), IDOK, {}, {}},
        {"file address is never run", NoticeBytes(-1, 0, 0, 0, 0, 0, 100, TextBytes("file:///c:/x.bat")), IDOK, {}, {}},
        {"language-file key missing", NoticeBytes(7, 0, 0, -1, 0, 0, 100, {}), IDOK, {""}, {}},
        {"unterminated text ends at the body",
         NoticeBytes(0, 0, 0, -1, 0, 0, 100, TextBytes("open", false)),
         IDOK,
         {"open"},
         {}},
        {"text as a format is shown as it is",
         NoticeBytes(0, 0, 0, -1, 0, 0, 100, TextBytes("%s%n%d")),
         IDOK,
         {"%s%n%d"},
         {}},
        {"short body", Bytes(27, 0), IDOK, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord::Clear();
        SessionRecord::nextButton = c.answer;
        EXPECT_TRUE(Send(MSG_NOTICE, 0, c.body));
        std::vector<std::string> shown;
        for (const ShownBox& box : SessionRecord::shown) shown.push_back(box.text);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(SessionRecord::opened, c.opened);
    }
    EXPECT_TRUE(client_.closes.empty());

    // Close and quit: the session ends as the close notice ends it, so the framework's own
    // quit finds no socket.
    EXPECT_TRUE(Send(MSG_NOTICE, 0, NoticeBytes(-1, 0, 0, -1, 1, 1, 0, {})));
    EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(client_.serverQuits, std::vector<int>{0});
    EXPECT_TRUE(client_.m_quit);
    EXPECT_EQ(client_.m_closeReason, int(CKOClientSocket::kCloseNotice));
    EXPECT_EQ(client_.closes, std::vector<int>{-1});

    // Quit alone: the framework's own quit closes with its reason.
    Start();
    client_.closes.clear();
    EXPECT_TRUE(Send(MSG_NOTICE, 0, NoticeBytes(-1, 0, 0, -1, 0, 1, 0, {})));
    EXPECT_EQ(client_.m_closeReason, int(CKOClientSocket::kCloseServerQuit));
    EXPECT_EQ(client_.closes, std::vector<int>{-1});
    EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
}

// Only what opens a box waits for the box that stands, at most eight of them; what opens none
// acts at once, and so does a notice that closes or quits, whatever box stands. Each end goes
// through the close notification, with the notice's own box, or the server's close message
// when the notice has no text.
TEST_F(SessionMessages, NoticesThatEndTheSessionEndItAtOnce)
{
    const std::string closed = IdText(29934);
    struct Case {
        const char* name;
        std::vector<ServerFrame> frames;
        int reason;
        std::vector<int> quits;
        std::vector<std::string> shown;
    } cases[] = {
        {"close flag, no box", {BareNotice(1, 0)}, CKOClientSocket::kCloseNotice, {}, {closed}},
        {"close flag, no box, behind a box",
         {BoxNotice(0), BareNotice(1, 0)},
         CKOClientSocket::kCloseNotice,
         {},
         {"notice 0", closed}},
        {"quit flag, no box, behind a box",
         {BoxNotice(0), BareNotice(0, 1)},
         CKOClientSocket::kCloseServerQuit,
         {0},
         {"notice 0"}},
        {"close flag, a box behind a box, eight more behind it",
         StandingBoxThen(BoxNotice(1, 1, 0), 2, 9),
         CKOClientSocket::kCloseNotice,
         {},
         {"notice 0", "notice 1"}},
        {"quit flag, a box behind a box, eight more behind it",
         StandingBoxThen(BoxNotice(1, 0, 1), 2, 9),
         CKOClientSocket::kCloseServerQuit,
         {0},
         {"notice 0", "notice 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        client_.closes.clear();
        client_.serverQuits.clear();
        // The first box that stands (the close message, when no notice opens one) sees the end.
        EXPECT_TRUE(DeliverBehindTheFirstBox(c.frames));
        EXPECT_EQ(client_.closes, std::vector<int>{-1});
        EXPECT_EQ(client_.m_closeReason, c.reason);
        EXPECT_EQ(client_.serverQuits, c.quits);
        EXPECT_EQ(ShownTexts(), c.shown);
    }
}

// A notice that closes the session says why in one box that reads whole: its own when it shows
// its text, else the close message with the text; without a text (an empty box of its own too),
// the server's close message.
// (A notice without a box, and one behind a box, are in the table above.)
TEST_F(SessionMessages, ANoticeThatClosesSaysWhyInOneBox)
{
    const std::string closed = IdText(29934);
    const ServerFrame emptyText = {MSG_NOTICE, 0, AsString(NoticeBytes(0, MB_OK, IDOK, -1, 1, 0, 100, TextBytes("")))};
    const ServerFrame missingKey = {MSG_NOTICE, 0, AsString(NoticeBytes(7, MB_OK, IDOK, -1, 1, 0, 100, {}))};
    struct Case {
        const char* name;
        std::vector<ServerFrame> frames;
        std::vector<int> quits;
        std::vector<std::string> shown;
    } cases[] = {
        {"its own box", {BoxNotice(1, 1, 0)}, {}, {"notice 1"}},
        {"its own box, and the quit flag", {BoxNotice(1, 1, 1)}, {0}, {"notice 1"}},
        {"an empty text", {emptyText}, {}, {"", closed}},
        {"a language-file key that is missing", {missingKey}, {}, {"", closed}},
        {"behind a box, an empty text", StandingBoxThen(emptyText, 2, 9), {}, {"notice 0", "", closed}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        client_.closes.clear();
        client_.serverQuits.clear();
        DeliverBehindTheFirstBox(c.frames);
        EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
        EXPECT_EQ(client_.closes, std::vector<int>{-1});
        EXPECT_EQ(client_.m_closeReason, int(CKOClientSocket::kCloseNotice));
        EXPECT_EQ(client_.serverQuits, c.quits);
        EXPECT_EQ(ShownTexts(), c.shown);
    }
}

// Behind the standing box: a question, then eight notices; the question gives way and is
// answered as its box's time-out would answer it.
TEST_F(SessionMessages, TheOldestOfNineWaitingGivesWay)
{
    Start();
    EXPECT_FALSE(DeliverBehindTheFirstBox(StandingBoxThen(NoByDefault(41), 2, 9)));
    EXPECT_EQ(ShownTexts(), NoticeTexts({0, 2, 3, 4, 5, 6, 7, 8, 9}));
    ASSERT_TRUE(run_->server.WaitForId(MSG_ANSWER, 1, kServerWaitMs));
    EXPECT_EQ(ReceivedOf(MSG_ANSWER)[0].body, AsString(Words({41, IDNO})));
    EXPECT_TRUE(client_.closes.empty());
}

// The answer of a question that gives way can stall and dispatch what comes meanwhile: that
// waits behind what came before it, and a close meanwhile leaves nothing waiting.
TEST_F(SessionMessages, WhatComesWhileAnAnswerStallsWaitsInOrder)
{
    Start();
    const size_t all = client_.dispatched.size() + 11;
    client_.duringNextSend = [&] { PumpUntil([&] { return client_.dispatched.size() >= all; }); };
    EXPECT_FALSE(DeliverBehindTheFirstBox(StandingBoxThen(NoByDefault(42), 2, 10)));
    EXPECT_EQ(ShownTexts(), NoticeTexts({0, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_TRUE(client_.m_waitingBoxMessages.empty());

    Start();
    client_.duringNextSend = [&] {
        run_->server.Push(0, {{MSG_CLOSE_NOTICE, 0, AsString(TextBytes("bye"))}});
        PumpUntil([&] { return !client_.closes.empty(); });
    };
    client_.closes.clear();
    EXPECT_TRUE(DeliverBehindTheFirstBox(StandingBoxThen(NoByDefault(43), 2, 9)));
    EXPECT_EQ(client_.closes, std::vector<int>{-1});
    EXPECT_TRUE(client_.m_waitingBoxMessages.empty());
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"notice 0", std::string(Formatted(29919, "bye"))}));
}

TEST_F(SessionMessages, NoticeTextInItsOwnCodePage)
{
    ASSERT_TRUE(LoadCodePageLibrary());
    Start();
    struct Case {
        const char* name;
        uint32_t offset;
        std::string shown;
    } cases[] = {
        {"code page 950 converted", 3, "\xD6\xD0"},
        {"word past the body: 936", 4, "\xA4\xA4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord::Clear();
        const Bytes payload = Concat(TextBytes("\xA4\xA4"), Words({950}));
        EXPECT_TRUE(Send(MSG_NOTICE, 0, NoticeBytes(0, 0, 0, -1, 0, 0, c.offset, payload)));
        ASSERT_EQ(SessionRecord::shown.size(), 1u);
        EXPECT_EQ(SessionRecord::shown[0].text, c.shown);
    }
    UnloadCodePageLibrary();
}

TEST_F(SessionMessages, QuestionsAreAnswered)
{
    Start();
    struct Case {
        const char* name;
        Bytes body;
        std::string entered;
        bool sent;
        Bytes answer;
    } cases[] = {
        {"text wanted and entered", Concat(Words({31, MB_OKCANCEL, 0, 1}), TextBytes("why?")), "ab", true,
         Concat(Words({31, IDOK}), TextBytes("ab"))},
        {"text wanted, nothing entered", Concat(Words({32, MB_OK, 5, 1}), TextBytes("why?")), "", true,
         Words({32, IDOK})},
        {"no text wanted", Concat(Words({33, MB_OK, 0, 0}), TextBytes("sure?")), "ignored", true, Words({33, IDOK})},
        {"unterminated question", Concat(Words({34, MB_OK, 0, 0}), TextBytes("q", false)), "", true, Words({34, IDOK})},
        {"16 bytes: no question", Words({35, MB_OK, 0, 1}), "", false, {}},
        {"short body", Words({36, MB_OK}), "", false, {}},
    };
    size_t answers = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord::Clear();
        SessionRecord::answerText = c.entered;
        EXPECT_TRUE(Send(MSG_QUESTION, 0, c.body));
        if (!c.sent) {
            EXPECT_TRUE(SessionRecord::shown.empty());
            continue;
        }
        ++answers;
        ASSERT_TRUE(run_->server.WaitForId(MSG_ANSWER, answers, kServerWaitMs));
        const std::vector<ReceivedFrame> got = ReceivedOf(MSG_ANSWER);
        EXPECT_EQ(got.back().body, AsString(c.answer));
        EXPECT_EQ(got.back().extra, 0u);
    }
    EXPECT_EQ(ReceivedOf(MSG_ANSWER).size(), answers);
}

TEST_F(SessionMessages, AddressQueryIsAnsweredWithTheLocalAddress)
{
    Start();
    EXPECT_TRUE(Send(MSG_ADDRESS_QUERY, 0, {}));
    ASSERT_TRUE(run_->server.WaitForId(MSG_ADDRESS_REPLY, 1, kServerWaitMs));
    sockaddr_in local = {};
    int length = sizeof local;
    ASSERT_EQ(::getsockname(client_.m_hSocket, reinterpret_cast<sockaddr*>(&local), &length), 0);
    Bytes expected = {127, 0, 0, 1, uint8_t(ntohs(local.sin_port) >> 8), uint8_t(ntohs(local.sin_port)), 0, 0};
    EXPECT_EQ(ReceivedOf(MSG_ADDRESS_REPLY)[0].body, AsString(expected));
}

TEST_F(SessionMessages, ShowMessageByTextOrId)
{
    Start();
    EXPECT_TRUE(Send(MSG_SHOW_MESSAGE, 0, Concat(Words({0, MB_ICONWARNING, 9}), TextBytes("careful"))));
    EXPECT_TRUE(Send(MSG_SHOW_MESSAGE, 0, Words({29934, MB_OK, 3})));
    EXPECT_TRUE(Send(MSG_SHOW_MESSAGE, 0, Bytes(11, 0)));  // short: nothing
    ASSERT_EQ(SessionRecord::shown.size(), 2u);
    EXPECT_EQ(SessionRecord::shown[0].text, "careful");
    EXPECT_EQ(SessionRecord::shown[0].style, UINT(MB_ICONWARNING));
    EXPECT_EQ(SessionRecord::shown[0].seconds, 9);
    EXPECT_EQ(SessionRecord::shown[1].id, 29934u);
    EXPECT_EQ(SessionRecord::shown[1].seconds, 3);
    EXPECT_TRUE(client_.IsReceiveEnabled());
}

TEST_F(SessionMessages, PlayerDataIsKeptForTheOwnName)
{
    Start();
    auto data = [](const char* name, uint8_t fill, size_t size) {
        Bytes body = Name20(name);
        body.resize(size, fill);
        return body;
    };
    EXPECT_TRUE(Send(MSG_PLAYER_DATA, 0, data("bob", 1, 44)));
    EXPECT_EQ(client_.m_playerData[43], 0);
    EXPECT_TRUE(Send(MSG_PLAYER_DATA, 0, data("ALICE", 2, 43)));  // short
    EXPECT_EQ(client_.m_playerData[20], 0);
    EXPECT_TRUE(Send(MSG_PLAYER_DATA, 0, data("ALICE", 3, 44)));
    EXPECT_EQ(client_.m_playerData[43], 3);
    std::strcpy(client_.m_ownNameOverride, "Other");
    EXPECT_TRUE(Send(MSG_PLAYER_DATA, 0, data("alice", 4, 44)));
    EXPECT_EQ(client_.m_playerData[43], 3);
    EXPECT_TRUE(Send(MSG_PLAYER_DATA, 0, data("other", 5, 44)));
    EXPECT_EQ(client_.m_playerData[43], 5);
}

TEST_F(SessionMessages, PopupsOpenOneTipsDialog)
{
    ASSERT_TRUE(RegisterStandInBrowser());
    ControlLog log;
    Start();
    auto popup = [](const char* title, const char* url, uint32_t w, uint32_t h) {
        Bytes body;
        PutField(body, title, 128);
        PutField(body, url, 512);
        PutU32(body, w);
        PutU32(body, h);
        return body;
    };
    auto navigated = [&] {
        std::vector<std::string> urls;
        for (const std::string& line : log.TakeCalls())
            if (line.rfind("browser 1 104 BSTR:", 0) == 0)
                urls.push_back(line.substr(20, line.find('"', 20) - 20));
        return urls;
    };
    auto size = [&] {
        CRect r;
        client_.m_popupDialog->GetWindowRect(&r);
        return std::to_string(r.Width()) + "x" + std::to_string(r.Height());
    };
    EXPECT_TRUE(Send(MSG_POPUP, 0, popup("Tips", "http://tips.test/1", 300, 200)));
    CKOTipsDlg* tips = client_.m_popupDialog;
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(size(), "300x200");
    EXPECT_EQ(tips->GetTitle(), CString("温馨提示 - Tips"));
    EXPECT_TRUE(tips->IsWindowVisible());
    EXPECT_EQ(navigated(), (std::vector<std::string>{"http://tips.test/1"}));
    // The second: the same object, rebuilt at the new size; an empty title keeps the old.
    EXPECT_TRUE(Send(MSG_POPUP, 0, popup("", "http://tips.test/2", 400, 250)));
    EXPECT_EQ(client_.m_popupDialog, tips);
    EXPECT_EQ(size(), "400x250");
    EXPECT_EQ(tips->GetTitle(), CString("温馨提示 - Tips"));
    EXPECT_EQ(navigated(), (std::vector<std::string>{"http://tips.test/2"}));
    // A script address is not shown; short bodies and empty addresses are ignored.
    EXPECT_TRUE(Send(MSG_POPUP, 0, popup("Script", "javascript:alert(1)", 300, 200)));
    EXPECT_TRUE(navigated().empty());
    EXPECT_EQ(tips->GetURL(), CString("http://tips.test/2"));
    Bytes shortPopup = popup("Short", "http://tips.test/3", 1, 1);
    shortPopup.pop_back();
    EXPECT_TRUE(Send(MSG_POPUP, 0, shortPopup));
    EXPECT_TRUE(Send(MSG_POPUP, 0, popup("No page", "", 1, 1)));
    EXPECT_TRUE(navigated().empty());
    // Not allowed: the game's table gets it.
    client_.m_popupAllowed = FALSE;
    EXPECT_FALSE(Send(MSG_POPUP, 0, popup("Tips", "http://tips.test/1", 300, 200)));
    HWND window = *tips;
    client_.Close();
    EXPECT_EQ(client_.m_popupDialog, nullptr);
    EXPECT_FALSE(::IsWindow(window));
}

TEST_F(SessionMessages, SmallStateMessages)
{
    Start();
    client_.m_closed = TRUE;
    EXPECT_TRUE(Send(MSG_SET_CLOSED, 0, Bytes{1, 2, 3}));  // short: unchanged
    EXPECT_TRUE(client_.m_closed);
    EXPECT_TRUE(Send(MSG_SET_CLOSED, 0, Words({0})));
    EXPECT_FALSE(client_.m_closed);
    EXPECT_TRUE(Send(MSG_SERVER_VALUE, 77, Words({99})));
    EXPECT_EQ(client_.m_serverValue, 77u);
    EXPECT_FALSE(Send(0x999, 0, {}));  // not the framework's
    EXPECT_TRUE(SessionRecord::shown.empty());
}

TEST_F(SessionMessages, PlayerEventsShowTheirTextAndLogALine)
{
    Start();
    LogStaticProbe log(client_);
    EXPECT_TRUE(Send(MSG_PLAYER_DROPPED, 0, TextBytes("bob")));
    EXPECT_TRUE(Send(MSG_PLAYER_BACK, 0, TextBytes("bob", false)));
    EXPECT_TRUE(Send(MSG_PLAYER_BACK, 0, {}));
    ASSERT_EQ(SessionRecord::shown.size(), 3u);
    EXPECT_EQ(SessionRecord::shown[0].text, std::string(Formatted(29929, "bob")));
    EXPECT_EQ(SessionRecord::shown[0].seconds, 5);
    EXPECT_EQ(SessionRecord::shown[1].text, std::string(Formatted(29930, "bob")));
    EXPECT_EQ(SessionRecord::shown[2].text, std::string(Formatted(29930, "")));
    EXPECT_EQ(log.Lines(), (std::vector<std::string>{"[bob] 断线了...", "[bob] 断线后回来了", "[] 断线后回来了"}));
    EXPECT_TRUE(client_.IsReceiveEnabled());
}

TEST_F(SessionMessages, RefusalsAndTheCloseNoticeEndTheSession)
{
    struct Case {
        const char* name;
        DWORD id, code;
        const char* text;
        int reason;
        std::string shown;
    } cases[] = {
        {"code 1", MSG_REFUSED, 1, "full", 1, std::string(Formatted(29920, "full"))},
        {"code 2", MSG_REFUSED, 2, "x", 2, std::string(Formatted(29917, ""))},
        {"code 3", MSG_REFUSED, 3, "x", 0, std::string(Formatted(29922, ""))},
        {"code 4, own name", MSG_REFUSED, 4, "alice", 3, std::string(Formatted(29918, ""))},
        {"code 4, own name in another case", MSG_REFUSED, 4, "Alice", 3, std::string(Formatted(29935, "Alice"))},
        {"code 8", MSG_REFUSED, 8, "limit", 4, std::string(Formatted(29921, "limit"))},
        {"close notice", MSG_CLOSE_NOTICE, 0, "bye", 5, std::string(Formatted(29919, "bye"))},
        {"close notice, text a format", MSG_CLOSE_NOTICE, 0, "%s%s%n", 5, std::string(Formatted(29919, "%s%s%n"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        client_.closes.clear();
        EXPECT_FALSE(Send(c.id, c.code, TextBytes(c.text)));  // the game's table sees it too
        EXPECT_EQ(client_.m_closeReason, c.reason);
        EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
        EXPECT_EQ(client_.closes, std::vector<int>{-1});
        ASSERT_EQ(SessionRecord::shown.size(), 1u);
        EXPECT_EQ(SessionRecord::shown[0].text, c.shown);
        EXPECT_EQ(SessionRecord::shown[0].style, UINT(MB_ICONSTOP));
    }
    // Errors off: no box, the close still happens.
    Start();
    client_.m_showErrors = FALSE;
    EXPECT_FALSE(Send(MSG_REFUSED, 1, TextBytes("quiet")));
    EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
    EXPECT_TRUE(SessionRecord::shown.empty());
}

// The server's close ends the session once its box is answered: the socket closes, the close
// notification tells reason 0, and then the main window is asked to close.
TEST_F(SessionMessages, ServerCloseEndsTheSessionAndClosesTheMainWindow)
{
    Start();
    std::vector<int> toldWhileStanding;
    SessionRecord::whileShown = [&] { toldWhileStanding = client_.closes; };
    EXPECT_TRUE(Send(MSG_SERVER_CLOSE, 0, {}));
    EXPECT_TRUE(client_.m_closed);
    EXPECT_TRUE(client_.m_quit);
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29934});
    EXPECT_EQ(SessionRecord::shown[0].style, UINT(MB_ICONINFORMATION));
    EXPECT_TRUE(toldWhileStanding.empty());
    EXPECT_EQ(client_.closes, std::vector<int>{-1});
    EXPECT_EQ(client_.m_closeReason, int(CKOClientSocket::kCloseNone));
    EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(MainWindow::closes, 1);
}

// A hostile server's ten thousand closes in one write: each would open its box inside the one
// before. One box stands, what comes behind it waits and goes with the close, and the main window
// is told to close once, when the box is pressed.
TEST_F(SessionMessages, AFloodOfServerClosesShowsOneBox)
{
    Start();
    constexpr size_t kCloses = 10000;
    constexpr DWORD kAllReadMs = 60000;  // one notification a message, on a loaded machine
    int windowClosesWhileStanding = -1;
    size_t heldWhileStanding = 0;
    SessionRecord::whileShown = [&] {
        PumpUntil([&] { return client_.m_heldMessages.size() >= kCloses - 1; }, kAllReadMs);
        heldWhileStanding = client_.m_heldMessages.size();
        windowClosesWhileStanding = MainWindow::closes;
    };
    run_->server.Push(0, std::vector<ServerFrame>(kCloses, ServerFrame{MSG_SERVER_CLOSE, 0, ""}));
    ASSERT_TRUE(PumpUntil([&] { return !client_.closes.empty(); }, kAllReadMs));
    EXPECT_EQ(heldWhileStanding, kCloses - 1);
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29934});
    EXPECT_EQ(SessionRecord::deepest, 1);
    EXPECT_EQ(windowClosesWhileStanding, 0);
    EXPECT_EQ(MainWindow::closes, 1);
    EXPECT_EQ(client_.closes, std::vector<int>{-1});
    EXPECT_EQ(client_.dispatched.size(), 1u);
}

namespace {

// Messages of a round that come behind a box.
const std::vector<ServerFrame> kBehindTheBox = {{0x2E001, 0, "one"}, {0x8002E002, 7, "two"}, {0x2E003, 0, "three"}};

}  // namespace

// Every handler that holds receiving while its box stands: the messages behind it are read
// meanwhile but wait, and come after the box, in order, once each; no box opens in another.
// The own auto-play box holds nothing: what comes behind it is handled while it stands, and
// the second own state opens no box.
TEST_F(SessionMessages, MessagesBehindAHoldingBoxComeAfterItInOrder)
{
    const Bytes records = PlayerRecord("bob", 4, 2);
    struct Case {
        const char* name;
        ServerFrame box;
        bool holds;
    } cases[] = {
        {"shown message without time-out",
         {MSG_SHOW_MESSAGE, 0, AsString(Concat(Words({0, MB_OK, 0}), TextBytes("hi")))},
         true},
        {"player dropped", {MSG_PLAYER_DROPPED, 0, AsString(TextBytes("bob"))}, true},
        {"player back", {MSG_PLAYER_BACK, 0, AsString(TextBytes("bob"))}, true},
        {"player records shown", {MSG_PLAYER_RECORDS, 1, AsString(records)}, true},
        {"auto-play refused", {MSG_AUTOPLAY_STATE, 0, AsString(AutoPlayStateBytes(1, "alice"))}, true},
        {"own auto-play entered", {MSG_AUTOPLAY_STATE, 1, AsString(AutoPlayStateBytes(1, "alice"))}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        std::vector<ServerFrame> frames = {c.box, c.box};  // the second box waits for the first
        frames.insert(frames.end(), kBehindTheBox.begin(), kBehindTheBox.end());
        const size_t before = client_.dispatched.size();
        std::vector<size_t> dispatchedWhileStanding;
        SessionRecord::whileShown = [&] {
            // Until every frame has been read: dispatched, or waiting for the box.
            EXPECT_TRUE(PumpUntil(
                [&] { return client_.dispatched.size() - before + client_.m_heldMessages.size() >= frames.size(); }));
            dispatchedWhileStanding.push_back(client_.dispatched.size() - before);
        };
        ASSERT_TRUE(Deliver(frames));
        // What had been dispatched when each box ended: behind a holding box nothing, so the
        // second box comes after it; behind the own auto-play box everything, in the one box.
        const std::vector<size_t> standing = c.holds ? std::vector<size_t>{1, 2} : std::vector<size_t>{frames.size()};
        EXPECT_EQ(dispatchedWhileStanding, standing);
        EXPECT_EQ(SessionRecord::deepest, 1);
        ASSERT_EQ(client_.dispatched.size(), before + frames.size());
        for (size_t i = 0; i < frames.size(); ++i) {
            EXPECT_EQ(client_.dispatched[before + i].id, frames[i].id) << i;
            EXPECT_EQ(client_.dispatched[before + i].body, frames[i].body) << i;
        }
        EXPECT_TRUE(client_.m_heldMessages.empty());
        EXPECT_TRUE(client_.closes.empty());
    }
}

// A box that holds receiving inside a notice's box that a held message opened: once it is
// answered, what it held comes at once, while the notice still stands, not with whatever the
// server sends next.
TEST_F(SessionMessages, WhatABoxInsideAHeldNoticeHeldComesOnceItIsAnswered)
{
    Start();
    const std::string dropped(Formatted(29929, "bob"));
    const ServerFrame shown = {MSG_SHOW_MESSAGE, 0, AsString(Concat(Words({0, MB_OK, 0}), TextBytes("hi")))};
    const std::vector<ServerFrame> round = {{0x2E001, 0, "one"}, {0x2E003, 0, "three"}};
    const size_t before = client_.dispatched.size();
    const size_t all = 3 + round.size();
    size_t roundWhileTheNoticeStood = 0;
    SessionRecord::whileShown = [&] {
        if (SessionRecord::shown.back().text == dropped) {  // the notice behind it waits
            EXPECT_TRUE(PumpUntil([&] { return client_.m_heldMessages.size() == 1; }));
            return;
        }
        // The notice stands: a shown message, and the round's messages while its box stands.
        bool answered = false;
        DWORD answeredAt = 0;
        SessionRecord::duringNextBox = [&] {
            run_->server.Push(0, round);
            EXPECT_TRUE(PumpUntil([&] { return client_.m_heldMessages.size() == round.size(); }));
            answered = true;
            answeredAt = ::GetTickCount();
        };
        run_->server.Push(0, {shown});
        EXPECT_TRUE(PumpUntil([&] { return answered; }));
        // The server sends nothing more: a fault here leaves them waiting for good, or for
        // something else to come. They come at once; the bound leaves room for a loaded machine.
        const DWORD soon = 2000;
        const DWORD since = ::GetTickCount() - answeredAt;
        PumpUntil([&] { return client_.dispatched.size() >= before + all; }, since < soon ? soon - since : 0);
        roundWhileTheNoticeStood = client_.dispatched.size() - before - 3;
    };
    run_->server.Push(0, {{MSG_PLAYER_DROPPED, 0, AsString(TextBytes("bob"))}, BoxNotice(0)});
    ASSERT_TRUE(PumpUntil([&] { return client_.dispatched.size() >= before + all; }));
    EXPECT_EQ(roundWhileTheNoticeStood, round.size());
    const std::vector<DWORD> order = {MSG_PLAYER_DROPPED, MSG_NOTICE, MSG_SHOW_MESSAGE, 0x2E001, 0x2E003};
    std::vector<DWORD> ids;
    for (size_t i = before; i < client_.dispatched.size(); ++i) ids.push_back(client_.dispatched[i].id);
    EXPECT_EQ(ids, order);
    EXPECT_EQ(ShownTexts(), (std::vector<std::string>{dropped, "notice 0", "hi"}));
    EXPECT_TRUE(client_.m_heldMessages.empty());
    EXPECT_TRUE(client_.closes.empty());
}

// A close behind the messages that wait for a box is still seen: the session ends while the
// box stands, and what waited goes with it. The first of them that ends the session ends it,
// with its own message and reason, in place of the bare close.
TEST_F(SessionMessages, ACloseBehindHeldMessagesEndsTheSessionWhileTheBoxStands)
{
    const ServerFrame late = {MSG_CLOSE_NOTICE, 0, AsString(TextBytes("too late"))};
    struct Case {
        const char* name;
        std::vector<ServerFrame> ending;  // behind the round's messages
        UINT id;                          // the close's box: a string id, or 0 and its text
        std::string text;
        int reason;
        std::vector<int> quits;
    } cases[] = {
        {"nothing that ends it", {}, 29900, IdText(29900), CKOClientSocket::kCloseNone, {}},
        {"a close notice",
         {{MSG_CLOSE_NOTICE, 0, AsString(TextBytes("bye"))}, late},
         0,
         std::string(Formatted(29919, "bye")),
         CKOClientSocket::kCloseNotice,
         {}},
        {"a refusal",
         {{MSG_REFUSED, 1, AsString(TextBytes("full"))}, late},
         0,
         std::string(Formatted(29920, "full")),
         CKOClientSocket::kCloseRefused1,
         {}},
        {"a notice that quits", {BoxNotice(1, 0, 1), late}, 0, "notice 1", CKOClientSocket::kCloseServerQuit, {0}},
        // Its window close leaves the socket open (the test's main window stays): the session
        // still ends, without the bare close's box.
        {"a server close", {{MSG_SERVER_CLOSE, 0, ""}, late}, 29934, IdText(29934), CKOClientSocket::kCloseNone, {}},
    };
    const ConnectionEnd ends[] = {ConnectionEnd::HalfClose, ConnectionEnd::Reset};
    for (const Case& c : cases) {
        for (const ConnectionEnd end : ends) {
            SCOPED_TRACE(std::string(c.name) + ", " + EndName(end));
            Start();
            std::vector<ServerFrame> behind = kBehindTheBox;
            behind.insert(behind.end(), c.ending.begin(), c.ending.end());
            bool closedWhileStanding = false;
            SessionRecord::whileShown = [&] {
                run_->server.Push(0, behind);
                run_->server.EndConnection(0, end);
                closedWhileStanding = PumpUntil([&] { return !client_.closes.empty(); });
            };
            const size_t before = client_.dispatched.size();
            run_->server.Push(0, {{MSG_SHOW_MESSAGE, 0, AsString(Concat(Words({0, MB_OK, 0}), TextBytes("round")))}});
            ASSERT_TRUE(PumpUntil([&] { return !client_.closes.empty(); }));
            EXPECT_TRUE(closedWhileStanding);
            EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
            EXPECT_EQ(SessionRecord::Ids(), (std::vector<UINT>{0, c.id}));
            EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"round", c.text}));
            EXPECT_EQ(client_.m_closeReason, c.reason);
            EXPECT_EQ(client_.serverQuits, c.quits);
            // One close notification: the ending message's own, or the bare close's.
            ASSERT_EQ(client_.closes.size(), 1u);
            EXPECT_EQ(client_.closes[0] == -1, !c.ending.empty());
            // Of what waited only the ending message ran.
            ASSERT_EQ(client_.dispatched.size(), before + (c.ending.empty() ? 1 : 2));
            if (!c.ending.empty()) {
                EXPECT_EQ(client_.dispatched.back().id, c.ending[0].id);
            }
            EXPECT_EQ(MainWindow::closes, c.ending.empty() || c.ending[0].id != MSG_SERVER_CLOSE ? 0 : 1);
            // The close leaves nothing of this session behind: in the next one a notice opens
            // its box at once, and only that session's messages come.
            SessionRecord::whileShown = nullptr;
            Start();
            const size_t next = client_.dispatched.size();
            ASSERT_TRUE(Deliver({BoxNotice(2), kBehindTheBox[0]}));
            EXPECT_EQ(ShownTexts(), NoticeTexts({2}));
            ASSERT_EQ(client_.dispatched.size(), next + 2);
            EXPECT_EQ(client_.dispatched[next].id, DWORD(MSG_NOTICE));
            EXPECT_EQ(client_.dispatched[next + 1].id, kBehindTheBox[0].id);
        }
    }
}

// The server that sends a notice which closes or quits may close the connection behind it:
// that close is the notice's, whose box stays and says why; answered, it ends the session with
// the notice's reason, in one close notification.
TEST_F(SessionMessages, ACloseBehindTheBoxOfANoticeThatEndsTheSessionIsTheNotices)
{
    struct Case {
        const char* name;
        ServerFrame notice;
        int reason;
        std::vector<int> quits;
    } cases[] = {
        {"close flag", BoxNotice(1, 1), CKOClientSocket::kCloseNotice, {}},
        {"quit flag", BoxNotice(1, 0, 1), CKOClientSocket::kCloseServerQuit, {0}},
    };
    const ConnectionEnd ends[] = {ConnectionEnd::HalfClose, ConnectionEnd::Reset};
    for (const Case& c : cases) {
        for (const ConnectionEnd end : ends) {
            SCOPED_TRACE(std::string(c.name) + ", " + EndName(end));
            Start();
            bool closedWhileStanding = false;
            SessionRecord::whileShown = [&] {
                run_->server.EndConnection(0, end);
                // The close arrives while the box stands, and does not end the session under it.
                EXPECT_TRUE(PumpUntil([&] { return client_.closeNotifications > 0; }));
                closedWhileStanding = !client_.closes.empty() || client_.m_hSocket == INVALID_SOCKET;
            };
            run_->server.Push(0, {c.notice});
            ASSERT_TRUE(PumpUntil([&] { return !client_.closes.empty(); }));
            EXPECT_FALSE(closedWhileStanding);
            EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
            EXPECT_EQ(ShownTexts(), std::vector<std::string>{"notice 1"});
            EXPECT_EQ(client_.closes, std::vector<int>{-1});
            EXPECT_EQ(client_.m_closeReason, c.reason);
            EXPECT_EQ(client_.serverQuits, c.quits);
        }
    }
}

// A notice that closes behind another notice's box waits for none: its box stands at once, over
// the other, and the connection's end that follows while it stands changes nothing; answered,
// it ends the session with the close notice's reason, in place of the bare close.
TEST_F(SessionMessages, ANoticeThatClosesBehindANoticesBoxEndsTheSessionAtOnce)
{
    const ConnectionEnd ends[] = {ConnectionEnd::HalfClose, ConnectionEnd::Reset};
    for (const ConnectionEnd end : ends) {
        SCOPED_TRACE(EndName(end));
        Start();
        size_t waiting = 1;
        int notified = -1;
        SessionRecord::duringNextBox = [&] {      // notice 0's
            SessionRecord::duringNextBox = [&] {  // the kick's, over it
                waiting = client_.m_waitingBoxMessages.size();
                run_->server.EndConnection(0, end);
                PumpUntil([&] { return client_.closeNotifications > 0; });
                notified = client_.closeNotifications;
            };
            run_->server.Push(0, {BoxNotice(1, 1)});
            PumpUntil([&] { return !client_.closes.empty(); });
        };
        run_->server.Push(0, {BoxNotice(0)});
        ASSERT_TRUE(PumpUntil([&] { return !client_.closes.empty(); }));
        EXPECT_EQ(waiting, 0u);
        EXPECT_EQ(notified, 1);  // the connection's end, taken over while the kick's box stood
        EXPECT_EQ(SessionRecord::deepest, 2);
        EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"notice 0", "notice 1"}));
        EXPECT_EQ(client_.closes, std::vector<int>{-1});
        EXPECT_EQ(client_.m_closeReason, int(CKOClientSocket::kCloseNotice));
    }
}

// Behind a notice that closes, over another notice's box, messages come while its box stands,
// and then the peer's reset is told: what comes behind it goes with the close, none of it
// shown, and a stream that breaks behind it ends nothing under it: answered, it ends the session
// with the notice's reason.
TEST_F(SessionMessages, WhatComesBehindANoticeThatEndsTheSessionForACloseGoesWithIt)
{
    const ServerFrame shown = {MSG_SHOW_MESSAGE, 0, AsString(Concat(Words({0, MB_OK, 0}), TextBytes("hi")))};
    const Bytes behindTheClose = Concat(WireMessage(shown.id, 0, Bytes(shown.body.begin(), shown.body.end())),
                                        WireMessage(MSG_CLOSE_NOTICE, 0, TextBytes("bye")));
    struct Case {
        const char* name;
        Bytes behind;
        size_t held;             // read while the notice's box stands, and gone with the close
        bool endsWhileStanding;  // the session ends under the notice's box
        std::vector<int> closes;
        std::vector<std::string> shown;
    } cases[] = {
        {"a shown message and a close notice", behindTheClose, 2, false, {-1}, {"notice 0", "notice 1"}},
        {"a lying length", RawMessage(0x2E001, 0, {}, (16u << 20) + 1), 0, false, {-1}, {"notice 0", "notice 1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        const size_t before = client_.dispatched.size();
        bool settled = false;
        size_t heldWhileStanding = 0;
        bool endedWhileStanding = false;
        SessionRecord::whileShown = [&] {
            SessionRecord::duringNextBox = [&] {  // the closing notice's box
                run_->server.PushBytes(0, AsString(c.behind));
                // Until what came behind it is held, or dispatched, or has broken the stream, or
                // the session is over.
                const int notified = client_.closeNotifications;
                settled = PumpUntil(
                    [&] {
                        return (c.held > 0 && client_.m_heldMessages.size() == c.held) || !client_.closes.empty() ||
                               client_.dispatched.size() > before + 2 || client_.closeNotifications > notified;
                    },
                    5000);
                client_.OnClose(WSAECONNRESET);  // as the class library tells the peer's reset
                heldWhileStanding = client_.m_heldMessages.size();
                endedWhileStanding = !client_.closes.empty();
            };
            run_->server.Push(0, {BoxNotice(1, 1)});
            PumpUntil([&] { return !client_.closes.empty(); });
        };
        run_->server.Push(0, {BoxNotice(0)});
        ASSERT_TRUE(PumpUntil([&] { return !client_.closes.empty(); }));
        EXPECT_TRUE(settled);
        EXPECT_EQ(heldWhileStanding, c.held);
        EXPECT_EQ(endedWhileStanding, c.endsWhileStanding);
        EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
        EXPECT_EQ(client_.closes, c.closes);
        EXPECT_EQ(ShownTexts(), c.shown);
        // The two notices, and nothing of what came behind the second.
        EXPECT_EQ(client_.dispatched.size(), before + 2);
    }
}

// A close for a message that cannot be read takes nothing from behind it: while a notice
// waits for another notice's box, a close notice behind an unreadable compressed frame or the
// transforms message is never read, and the session ends as broken.
TEST_F(SessionMessages, NothingBehindABrokenStreamEndsTheSession)
{
    const std::string notZlib = AsString(Words({20})) + "not zlib data at all";
    const Bytes code = {0xC3, 0xC3, 0xC3, 0xC3};
    struct Case {
        const char* name;
        Bytes broken;
    } cases[] = {
        {"an unreadable compressed frame", WireMessage(0x4002E001, 0, Bytes(notZlib.begin(), notZlib.end()))},
        {"the transforms message", WireMessage(MSG_TRANSFORMS, 0, Concat(Words({1, 2, 4, 4}), Concat(code, code)))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        SessionRecord::whileShown = [&] {
            run_->server.Push(0, {BoxNotice(1)});
            EXPECT_TRUE(PumpUntil([&] { return client_.m_waitingBoxMessages.size() == 1; }));
            const Bytes stream = Concat(c.broken, WireMessage(MSG_CLOSE_NOTICE, 0, TextBytes("bye")));
            run_->server.PushBytes(0, AsString(stream));
            // The close notice is in the socket before the broken message is read, where a look
            // past the broken message would find it.
            EXPECT_TRUE(WaitWithoutPumping([&] { return client_.BytesAvailable() >= int(stream.size()); }, 5000));
            PumpUntil([&] { return !client_.closes.empty(); });
        };
        run_->server.Push(0, {BoxNotice(0)});
        ASSERT_TRUE(PumpUntil([&] { return !client_.closes.empty(); }));
        EXPECT_EQ(client_.closes, std::vector<int>{int(CKOClientSocket::kErrorBrokenStream)});
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{"notice 0", IdText(29906)}));
        EXPECT_EQ(client_.m_closeReason, int(CKOClientSocket::kCloseNone));
    }
}

TEST_F(SessionMessages, TransformsAreNeverRun)
{
    Start();
    const Bytes code = {0xC3, 0xC3, 0xC3, 0xC3};  // would be machine code
    EXPECT_TRUE(Send(MSG_TRANSFORMS, 0, Concat(Words({1, 2, 4, 4}), Concat(code, code))));
    EXPECT_EQ(client_.closes, std::vector<int>{int(CKOClientSocket::kErrorBrokenStream)});
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29906});
    EXPECT_FALSE(client_.m_sendTransformOn);
    EXPECT_FALSE(client_.m_receiveTransformOn);
}

TEST_F(SessionMessages, AutoPlayStates)
{
    Start();
    CString own1, own9;
    own1.Format(CString(MAKEINTRESOURCEA(29943)), 2, 3);
    own9.Format(CString(MAKEINTRESOURCEA(29947)), 4, 5);
    CString failed;
    failed.Format(CString(MAKEINTRESOURCEA(29942)), 7);
    struct Case {
        const char* name;
        DWORD result;
        Bytes body;
        UINT id;           // a string id shown, or 0
        std::string text;  // a text shown, or empty
        int seconds;
        std::string line;  // a log line, or empty
    } cases[] = {
        {"refused entering", 0, AutoPlayStateBytes(1, "alice", 0, 0), 29940, "", 5, ""},
        {"refused, no detail", 0, AutoPlayStateBytes(0, "alice", 0, 0), 29941, "", 5, ""},
        {"refused with a detail", 0, AutoPlayStateBytes(0, "alice", 0, 7), 0, std::string(failed), 5, ""},
        {"own, entered", 1, AutoPlayStateBytes(1, "ALICE", 2, 3), 0, std::string(own1), 0, ""},
        {"own, other kind", 1, AutoPlayStateBytes(9, "alice", 4, 5), 0, std::string(own9), 5, ""},
        {"another player, time-out", 1, AutoPlayStateBytes(2, "bob", 0, 0), 0, "", 0,
         "[bob] 因为超时进入了托管状态，现在由服务器暂时代他玩..."},
        {"another player, ended", 1, AutoPlayStateBytes(0, "bob", 0, 0), 0, "", 0, "[bob] 解除了托管状态"},
        {"short body", 1, Bytes{1, 0, 0}, 0, "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord::Clear();
        LogStaticProbe log(client_);
        EXPECT_TRUE(Send(MSG_AUTOPLAY_STATE, c.result, c.body));
        if (c.id || !c.text.empty()) {
            ASSERT_EQ(SessionRecord::shown.size(), 1u);
            EXPECT_EQ(SessionRecord::shown[0].id, c.id);
            EXPECT_EQ(SessionRecord::shown[0].text, c.text);
            EXPECT_EQ(SessionRecord::shown[0].seconds, c.seconds);
        } else {
            EXPECT_TRUE(SessionRecord::shown.empty());
        }
        EXPECT_EQ(log.Lines(), c.line.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.line});
        EXPECT_TRUE(client_.IsReceiveEnabled());
    }
}

// A player put into auto-play is away, and the own box of kinds 1 and 2 waits for OK: while it
// stands, the round's messages are handled, an address query is answered, another player's
// state logs its line, and a further own state changes the auto-play without a box.
TEST_F(SessionMessages, TheRoundGoesOnWhileTheOwnAutoPlayBoxStands)
{
    Start();
    LogStaticProbe log(client_);
    const std::vector<ServerFrame> behind = {
        {0x2E001, 0, "one"},
        {MSG_ADDRESS_QUERY, 0, ""},
        {MSG_AUTOPLAY_STATE, 1, AsString(AutoPlayStateBytes(2, "bob"))},
        {MSG_AUTOPLAY_STATE, 1, AsString(AutoPlayStateBytes(0, "alice"))},
        {0x8002E002, 7, "two"},
    };
    const size_t before = client_.dispatched.size();
    bool answeredWhileStanding = false;
    size_t dispatchedWhileStanding = 0;
    SessionRecord::duringNextBox = [&] {
        run_->server.Push(0, behind);
        answeredWhileStanding = PumpUntil(
            [&] {
                return client_.dispatched.size() - before > behind.size() && !ReceivedOf(MSG_ADDRESS_REPLY).empty();
            },
            6000);
        dispatchedWhileStanding = client_.dispatched.size() - before;
    };
    ASSERT_TRUE(Deliver({{MSG_AUTOPLAY_STATE, 1, AsString(AutoPlayStateBytes(2, "alice"))}}));
    EXPECT_TRUE(answeredWhileStanding);
    EXPECT_EQ(dispatchedWhileStanding, 1 + behind.size());
    CString entered;
    entered.Format(CString(MAKEINTRESOURCEA(29946)), 0, 0);
    ASSERT_EQ(SessionRecord::shown.size(), 1u);
    EXPECT_EQ(SessionRecord::shown[0].text, std::string(entered));
    EXPECT_EQ(SessionRecord::shown[0].seconds, 0);
    EXPECT_EQ(client_.autoPlayChanges, 3);
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[bob] 因为超时进入了托管状态，现在由服务器暂时代他玩..."});
    EXPECT_TRUE(client_.IsReceiveEnabled());
    EXPECT_TRUE(client_.closes.empty());
}

// A thousand own states in one write: the first one's box stands while the rest are handled,
// none with a box in it. Once it is answered, the next own state has its box again.
TEST_F(SessionMessages, AFloodOfOwnAutoPlayStatesShowsOneBoxAtATime)
{
    Start();
    constexpr size_t kStates = 1000;
    constexpr DWORD kAllReadMs = 20000;  // one notification a message, on a loaded machine
    const ServerFrame own = {MSG_AUTOPLAY_STATE, 1, AsString(AutoPlayStateBytes(2, "alice"))};
    const size_t before = client_.dispatched.size();
    bool allWhileStanding = false;
    SessionRecord::duringNextBox = [&] {
        allWhileStanding = PumpUntil([&] { return client_.dispatched.size() - before >= kStates; }, kAllReadMs);
    };
    ASSERT_TRUE(Deliver(std::vector<ServerFrame>(kStates, own)));
    EXPECT_TRUE(allWhileStanding);
    EXPECT_EQ(SessionRecord::shown.size(), 1u);
    EXPECT_EQ(SessionRecord::deepest, 1);
    EXPECT_EQ(client_.autoPlayChanges, int(kStates));
    EXPECT_TRUE(Send(MSG_AUTOPLAY_STATE, 1, AutoPlayStateBytes(1, "alice")));
    EXPECT_EQ(SessionRecord::shown.size(), 2u);
}

TEST_F(SessionMessages, AutoPlayQuit)
{
    Start();
    LogStaticProbe log(client_);
    EXPECT_TRUE(Send(MSG_AUTOPLAY_QUIT, 1, Name20("bob")));
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"[bob] 托管退出了游戏"});
    EXPECT_TRUE(Send(MSG_AUTOPLAY_QUIT, 0, Name20("alice")));
    EXPECT_EQ(SessionRecord::Ids(), std::vector<UINT>{29944});
    EXPECT_EQ(MainWindow::closes, 0);
    EXPECT_TRUE(Send(MSG_AUTOPLAY_QUIT, 1, TextBytes("alice")));  // a short name field
    EXPECT_TRUE(client_.m_ownExit);
    EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(MainWindow::closes, 1);
}

TEST_F(SessionMessages, QuitAutoPlayAsksAndHandlesTheAnswer)
{
    Start();
    PushWhenReceived(0x21A, 1, {{MSG_AUTOPLAY_QUIT, 1, AsString(Name20("alice"))}});
    client_.QuitAutoPlay();
    const std::vector<ReceivedFrame> asked = ReceivedOf(0x21A);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].body, AsString(Name20("alice")));
    EXPECT_TRUE(client_.m_ownExit);
    EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
    EXPECT_EQ(MainWindow::closes, 1);

    // Unanswered: the time-out closes, and a refusal built on the spot is handled.
    Start();
    client_.m_ownExit = FALSE;
    client_.SetTimeout(1);
    client_.QuitAutoPlay();
    EXPECT_EQ(SessionRecord::Ids(), (std::vector<UINT>{29910, 29944}));
    EXPECT_FALSE(client_.m_ownExit);
}

TEST_F(SessionMessages, SendersWriteTheirMessages)
{
    Start();
    client_.SendKeepAlive();
    client_.SendMsg208();
    client_.SendKindMessage(1, 0x55);
    client_.SendKindMessage(2, 0x56);
    client_.SendKindMessage(3, 0x57);
    client_.SendKindMessage(4, 0x58);
    client_.SendKindMessage(9, 0x59);
    ASSERT_TRUE(run_->server.WaitForId(MSG_KIND_REPORT, 5, kServerWaitMs));
    EXPECT_EQ(ReceivedOf(MSG_KEEPALIVE).size(), 1u);
    EXPECT_EQ(ReceivedOf(0x208).size(), 1u);
    std::vector<std::string> kinds;
    for (const ReceivedFrame& f : ReceivedOf(MSG_KIND_REPORT)) kinds.push_back(f.body);
    EXPECT_EQ(kinds, (std::vector<std::string>{
                         AsString(Words({0x55, 0, 1, 0, 0, 0, 0})), AsString(Words({0x56, 0, 0, 1, 0, 0, 0})),
                         AsString(Words({0x57, 0, 0, 0, 1, 0, 0})), AsString(Words({0x58, 0, 0, 0, 0, 0, 1})),
                         AsString(Words({0x59, 0, 0, 0, 0, 0, 0}))}));
    client_.SendLeaveAndClose();
    EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
    EXPECT_TRUE(run_->server.WaitForId(MSG_LEAVE, 1, kServerWaitMs));
    EXPECT_TRUE(client_.closes.empty());  // the player's own leave is no close notification
    client_.SendKeepAlive();              // without a socket: nothing
    client_.SendLeaveAndClose();
    EXPECT_EQ(ReceivedOf(MSG_KEEPALIVE).size(), 1u);
}

// A body listing more records than a room seats is refused before any record is read.
TEST_F(SessionMessages, PlayerRecordsBeyondWhatARoomSeatsAreRefused)
{
    Start();
    client_.m_maxPlayers = 2;
    struct Case {
        const char* name;
        int records;
        bool shown;
    } cases[] = {{"a full room", 2, true}, {"one more", 3, false}, {"a hundred thousand", 100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRecord::Clear();
        Bytes body;
        for (int i = 0; i < c.records; ++i) body = Concat(std::move(body), PlayerRecord("p", 0, i));
        EXPECT_TRUE(Send(MSG_PLAYER_RECORDS, 1, body));
        EXPECT_EQ(SessionRecord::shown.size(), c.shown ? 1u : 0u);
        EXPECT_TRUE(client_.IsReceiveEnabled());
    }
}

// The records' calls on the chat control itself: chat_hosting_tests, with the stand-in control.
TEST_F(SessionMessages, PlayerRecordsShowTheSummary)
{
    Start();
    CKOChatEx chat;
    ASSERT_TRUE(chat.CreateEx(0, "STATIC", "chat", WS_POPUP, 0, 0, 10, 10, nullptr, 0));
    client_.m_chatControl = &chat;
    Bytes body = Concat(PlayerRecord("alice", 3, 10), PlayerRecord("bob", 4, -2));
    body.push_back(9);  // a piece of a third record
    EXPECT_TRUE(Send(MSG_PLAYER_RECORDS, 1, body));
    ASSERT_EQ(SessionRecord::shown.size(), 1u);
    CString summary;
    summary.LoadString(29945);
    EXPECT_EQ(SessionRecord::shown[0].text, std::string(summary) + "[alice] : 10\n[bob] : -2\n");
    EXPECT_EQ(SessionRecord::shown[0].style, UINT(MB_ICONINFORMATION));
    EXPECT_EQ(SessionRecord::shown[0].seconds, 30);
    // Without the chat window and without the flag: nothing.
    chat.DestroyWindow();
    SessionRecord::Clear();
    EXPECT_TRUE(Send(MSG_PLAYER_RECORDS, 0, body));
    EXPECT_TRUE(SessionRecord::shown.empty());
    client_.m_chatControl = nullptr;
}

TEST_F(SessionMessages, SwitchRegistrationLastsUntilTheClose)
{
    Start();
    EXPECT_TRUE(Send(MSG_SWITCH_REGISTER, 0, {}));
    const std::string key = registry_.Base() + "\\Share\\Settings\\MPID";
    const std::string name(ProgramFileName());
    DWORD pid = 0, size = sizeof pid;
    EXPECT_EQ(::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &pid, &size),
              ERROR_SUCCESS);
    EXPECT_EQ(pid, ::GetCurrentProcessId());
    client_.OnClose(0);
    EXPECT_NE(::RegGetValueA(HKEY_CURRENT_USER, key.c_str(), name.c_str(), RRF_RT_REG_DWORD, nullptr, &pid, &size),
              ERROR_SUCCESS);
}

// A handler that raises an exception ends the process with a failure code. The child run
// of this test program is the one that throws.
TEST_F(SessionMessages, ExceptionOutOfDispatchEndsTheProcessWithAFailure)
{
    if (::GetEnvironmentVariableA("SESSION_THROWING_CHILD", nullptr, 0) != 0) {
        Start();
        client_.onDispatch = [](MsgHeader*) { throw 1; };
        Send(0x2E001, 0, {});
        return;  // not reached
    }
    ::SetEnvironmentVariableA("SESSION_THROWING_CHILD", "1");
    const int code = RunCommandLine(QuotedCommandLine(
        TestProgramPath(), {"--gtest_filter=SessionMessages.ExceptionOutOfDispatchEndsTheProcessWithAFailure"}));
    ::SetEnvironmentVariableA("SESSION_THROWING_CHILD", nullptr);
    EXPECT_EQ(code, int(CKOClientSocket::kDispatchFailureExitCode));
}

}  // namespace
