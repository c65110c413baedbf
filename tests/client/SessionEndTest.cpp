// How a session ends, as one table: each way it ends, with what stands when it comes and what
// follows it, gives what the player reads (every box, in order), the close reason that the game
// hears with its one close notification, and whether the main window is asked to close (after
// the game heard the close). The first end decides, whatever box stands when it comes: what
// follows it neither replaces its box, nor opens one over it, nor tells the game while it stands,
// and the own leave after it sends nothing. Nor does a box of a message before it open after it.
#include <functional>
#include <string>
#include <vector>

#include "FailingBlocks.h"
#include "SessionMessagesFixture.h"

namespace {

// What stands when the session's end comes.
enum class Stands {
    kNothing,       // the end's own box stands when what follows comes
    kShownMessage,  // a shown message's box, which holds receiving
    kPeerQuery,     // another seat's question: the game's handler holds receiving while it stands
    kNoticeBox,     // a notice's box, receiving on
    kQuestion,      // the server's question, receiving on
};

// What ends the session.
enum class Way {
    kServerClose,
    kCloseNotice,
    kRefusal,
    kKick,       // a notice with its text and the close flag
    kQuit,       // a notice with its text and the quit flag
    kEmptyKick,  // a notice whose text is empty, with the close flag
    kBareKick,   // a notice without a box, with the close flag
    kOwnLeave,
    kConnectionEnd,  // the server's half-close, nothing that ends the session before it
    kBrokenStream,   // a lying length
    kOutOfMemory,    // a message that memory runs out for as it is read
    kOutOfMemoryInflating,
    kTransformsThenCloseNotice,            // both held: the connection's end that follows looks behind them
    kCompressedTransformsThenCloseNotice,  // the same, both compressed
};

// What comes after it.
enum class Follow {
    kHalfClose,
    kReset,
    kBrokenStream,
    kTransforms,
    kTimeOut,
    kCloseNotice,
    kServerClose,
    kRefusal,
    kOwnLeave,
};

struct Row {
    Stands stands;
    Way way;
    std::vector<Follow> follows;
    std::vector<std::string> reads;
    UINT lastStyle;  // of the last box; 0: not looked at
    int reason;
    std::vector<int> told;  // the close notifications' errors
    int windowCloses;
};

std::string StandsName(Stands s)
{
    switch (s) {
    case Stands::kNothing: return "nothing";
    case Stands::kShownMessage: return "a shown message";
    case Stands::kPeerQuery: return "a peer query";
    case Stands::kNoticeBox: return "a notice's box";
    case Stands::kQuestion: return "a question";
    }
    return "?";
}

std::string WayName(Way w)
{
    switch (w) {
    case Way::kServerClose: return "the server's close";
    case Way::kCloseNotice: return "a close notice";
    case Way::kRefusal: return "a refusal";
    case Way::kKick: return "a kick";
    case Way::kQuit: return "a notice that quits";
    case Way::kEmptyKick: return "a kick with an empty text";
    case Way::kBareKick: return "a kick without a box";
    case Way::kOwnLeave: return "the own leave";
    case Way::kConnectionEnd: return "the connection's end";
    case Way::kBrokenStream: return "a broken stream";
    case Way::kOutOfMemory: return "out of memory reading";
    case Way::kOutOfMemoryInflating: return "out of memory inflating";
    case Way::kTransformsThenCloseNotice: return "the transforms message, then a close notice";
    case Way::kCompressedTransformsThenCloseNotice: return "the transforms message, then a close notice, compressed";
    }
    return "?";
}

std::string FollowName(Follow f)
{
    switch (f) {
    case Follow::kHalfClose: return "half-close";
    case Follow::kReset: return "reset";
    case Follow::kBrokenStream: return "broken stream";
    case Follow::kTransforms: return "the transforms message";
    case Follow::kTimeOut: return "send time-out";
    case Follow::kCloseNotice: return "close notice";
    case Follow::kServerClose: return "server close";
    case Follow::kRefusal: return "refusal";
    case Follow::kOwnLeave: return "own leave";
    }
    return "?";
}

constexpr DWORD kPeerQueryId = 0x2E009;
constexpr UINT kInfo = MB_ICONINFORMATION, kStop = MB_ICONSTOP, kExclamation = MB_ICONEXCLAMATION;
// A body of this length is one whose block memory runs out for.
constexpr uint32_t kStarvedBody = 54321;
constexpr size_t kStarvedBlock = kStarvedBody + kMsgShortHeaderSize;

ServerFrame TextNotice(const std::string& text, uint32_t closeFlag, uint32_t quitFlag)
{
    return {MSG_NOTICE, 0, AsString(NoticeBytes(0, MB_OK, IDOK, -1, closeFlag, quitFlag, 100, TextBytes(text)))};
}

// The server's stream transforms, whose code (it would be machine code) the client never runs.
ServerFrame TransformsMessage()
{
    const Bytes code = {0xC3, 0xC3, 0xC3, 0xC3};
    return {MSG_TRANSFORMS, 0, AsString(Concat(Words({1, 2, 4, 4}), Concat(code, code)))};
}

class SessionEnds : public SessionMessages {
protected:
    void Run(const Row& row)
    {
        Start();
        // The game's form of a handler with a box: receiving held while it stands.
        client_.onDispatch = [this](MsgHeader* message) {
            if (message->id != kPeerQueryId)
                return;
            client_.DisableReceive();
            client_.ShowHookedText("may I?", MB_YESNO | MB_DEFBUTTON2, 10);
            client_.EnableReceive();
        };
        row_ = &row;
        wayDone_ = followsDone_ = false;
        toldWhileStanding_ = false;
        toldWhenAsked_.clear();
        MainWindow::onClose = [this] { toldWhenAsked_.push_back(client_.closes.size()); };
        // The first box after the end came is its box: what follows comes while it stands.
        SessionRecord::eachBox = [this](const ShownBox&) {
            if (wayDone_ && !followsDone_) {
                DoFollows();
                if (!row_->follows.empty())
                    toldWhileStanding_ = !client_.closes.empty();
            }
        };
        if (row.stands == Stands::kNothing) {
            DoWayAndFollows();
        } else {
            SessionRecord::whileShown = [this] { DoWayAndFollows(); };
            run_->server.Push(0, {StandingFrame(row.stands)});
        }
        PumpUntil([this] { return Over(); });
        client_.onDispatch = nullptr;
        starved_.reset();
    }

    bool Over() const { return !client_.closes.empty() || client_.m_hSocket == INVALID_SOCKET; }

    static ServerFrame StandingFrame(Stands stands)
    {
        switch (stands) {
        case Stands::kShownMessage:
            return {MSG_SHOW_MESSAGE, 0, AsString(Concat(Words({0, MB_OK, 0}), TextBytes("standing")))};
        case Stands::kPeerQuery: return {kPeerQueryId, 0, std::string(1, '\x01')};
        case Stands::kQuestion: return NoByDefault(7);
        case Stands::kNoticeBox:
        case Stands::kNothing: break;
        }
        return BoxNotice(0);
    }

    // The end, then, once it came (dispatched, held or waiting), what follows it, unless the
    // end's own box took that over; then until the session is over.
    void DoWayAndFollows()
    {
        const size_t before = client_.dispatched.size() + client_.m_heldMessages.size();
        const size_t frames = DoWay(row_->way);
        wayDone_ = true;
        PumpUntil(
            [&] { return client_.dispatched.size() + client_.m_heldMessages.size() >= before + frames || Over(); });
        if (!followsDone_)
            DoFollows();
        PumpUntil([this] { return Over(); });
    }

    // The frames the end sends (0 for one that is no message).
    size_t DoWay(Way way)
    {
        CGameServer& server = run_->server;
        switch (way) {
        case Way::kServerClose: server.Push(0, {{MSG_SERVER_CLOSE, 0, ""}}); return 1;
        case Way::kCloseNotice: server.Push(0, {{MSG_CLOSE_NOTICE, 0, AsString(TextBytes("bye"))}}); return 1;
        case Way::kRefusal: server.Push(0, {{MSG_REFUSED, 1, AsString(TextBytes("full"))}}); return 1;
        case Way::kKick: server.Push(0, {TextNotice("out", 1, 0)}); return 1;
        case Way::kQuit: server.Push(0, {TextNotice("quit", 0, 1)}); return 1;
        case Way::kEmptyKick: server.Push(0, {TextNotice("", 1, 0)}); return 1;
        case Way::kBareKick: server.Push(0, {BareNotice(1, 0)}); return 1;
        case Way::kOwnLeave: client_.SendLeaveAndClose(); return 0;
        case Way::kConnectionEnd: server.EndConnection(0, ConnectionEnd::HalfClose); return 0;
        case Way::kBrokenStream: server.PushBytes(0, AsString(RawMessage(0x2E001, 0, {}, (16u << 20) + 1))); return 0;
        case Way::kOutOfMemory:
            starved_ = std::make_unique<FailingBlocks>(kStarvedBlock);
            server.Push(0, {{0x2E001, 0, std::string(kStarvedBody, 'm')}});
            return 0;
        case Way::kOutOfMemoryInflating:
            // A compressed body that would inflate to the starved length.
            starved_ = std::make_unique<FailingBlocks>(kStarvedBlock);
            server.Push(0, {{0x4002E001, 0, AsString(Concat(Words({kStarvedBody}), TextBytes("z", false)))}});
            return 0;
        case Way::kTransformsThenCloseNotice:
            server.Push(0, {TransformsMessage(), {MSG_CLOSE_NOTICE, 0, AsString(TextBytes("bye"))}});
            return 2;
        case Way::kCompressedTransformsThenCloseNotice:
            server.Push(0, {TransformsMessage(), {MSG_CLOSE_NOTICE, 0, AsString(TextBytes("bye"))}}, {0, true});
            return 2;
        }
        return 0;
    }

    // Each in turn, until the socket has seen it.
    void DoFollows()
    {
        followsDone_ = true;
        CGameServer& server = run_->server;
        for (const Follow follow : row_->follows) {
            const int notified = client_.closeNotifications;
            const size_t read = client_.dispatched.size() + client_.m_heldMessages.size();
            const auto closeSeen = [&] { return client_.closeNotifications > notified; };
            const auto messageSeen = [&] {
                return client_.dispatched.size() + client_.m_heldMessages.size() > read ||
                       client_.closeNotifications > notified;
            };
            switch (follow) {
            case Follow::kHalfClose:
                server.EndConnection(0, ConnectionEnd::HalfClose);
                PumpUntil(closeSeen, 5000);
                break;
            case Follow::kReset:
                server.EndConnection(0, ConnectionEnd::Reset);
                PumpUntil(closeSeen, 5000);
                break;
            case Follow::kBrokenStream:
                server.PushBytes(0, AsString(RawMessage(0x2E001, 0, {}, (16u << 20) + 1)));
                PumpUntil(closeSeen, 5000);
                break;
            case Follow::kTransforms:
                server.Push(0, {TransformsMessage()});
                PumpUntil(messageSeen, 5000);
                break;
            case Follow::kTimeOut: client_.OnClose(WSAETIMEDOUT); break;  // as a stalled send tells it
            case Follow::kCloseNotice:
                server.Push(0, {{MSG_CLOSE_NOTICE, 0, AsString(TextBytes("late"))}});
                PumpUntil(messageSeen, 5000);
                break;
            case Follow::kServerClose:
                server.Push(0, {{MSG_SERVER_CLOSE, 0, ""}});
                PumpUntil(messageSeen, 5000);
                break;
            case Follow::kRefusal:
                server.Push(0, {{MSG_REFUSED, 2, ""}});
                PumpUntil(messageSeen, 5000);
                break;
            case Follow::kOwnLeave: client_.SendLeaveAndClose(); break;
            }
        }
    }

    const Row* row_ = nullptr;
    bool wayDone_ = false;
    bool followsDone_ = false;
    bool toldWhileStanding_ = false;
    std::vector<size_t> toldWhenAsked_;  // the close notifications heard when the main window was asked
    std::unique_ptr<FailingBlocks> starved_;
};

TEST_F(SessionEnds, TheFirstEndDecidesWhatThePlayerReadsAndTheReasonTheGameHears)
{
    using S = Stands;
    using W = Way;
    using F = Follow;
    const std::string closed = IdText(29934), lost = IdText(29900), broken = IdText(29906);
    const std::string bye(Formatted(29919, "bye")), full(Formatted(29920, "full"));
    const std::string notice0 = "notice 0", standing = "standing", query = "may I?", question = "stay?";
    const int kMessage = -1;  // the close notification of a message that ends the session
    const Row rows[] = {
        // The server's close message: its box stays until answered, then the game ends.
        {S::kNothing, W::kServerClose, {F::kHalfClose}, {closed}, kInfo, 0, {kMessage}, 1},
        {S::kNothing, W::kServerClose, {F::kReset}, {closed}, kInfo, 0, {kMessage}, 1},
        {S::kNothing, W::kServerClose, {F::kServerClose, F::kHalfClose}, {closed}, kInfo, 0, {kMessage}, 1},
        {S::kNothing, W::kServerClose, {F::kCloseNotice}, {closed}, kInfo, 0, {kMessage}, 1},
        {S::kNothing, W::kServerClose, {F::kBrokenStream}, {closed}, kInfo, 0, {kMessage}, 1},
        {S::kNothing, W::kServerClose, {F::kTimeOut}, {closed}, kInfo, 0, {kMessage}, 1},
        {S::kNothing, W::kServerClose, {F::kOwnLeave}, {closed}, kInfo, 0, {kMessage}, 1},
        {S::kNothing, W::kServerClose, {}, {closed}, kInfo, 0, {kMessage}, 1},
        {S::kNoticeBox, W::kServerClose, {F::kHalfClose}, {notice0, closed}, kInfo, 0, {kMessage}, 1},
        {S::kShownMessage, W::kServerClose, {F::kReset}, {standing, closed}, kInfo, 0, {kMessage}, 1},
        {S::kPeerQuery, W::kServerClose, {F::kHalfClose}, {query, closed}, kInfo, 0, {kMessage}, 1},
        // The close notice and a refusal close before their box.
        {S::kNothing, W::kCloseNotice, {F::kHalfClose}, {bye}, kStop, 5, {kMessage}, 0},
        {S::kNoticeBox, W::kCloseNotice, {}, {notice0, bye}, kStop, 5, {kMessage}, 0},
        {S::kShownMessage, W::kCloseNotice, {F::kReset}, {standing, bye}, kStop, 5, {kMessage}, 0},
        {S::kNothing, W::kRefusal, {F::kReset}, {full}, kStop, 1, {kMessage}, 0},
        {S::kNothing, W::kRefusal, {F::kOwnLeave}, {full}, kStop, 1, {kMessage}, 0},
        {S::kPeerQuery, W::kRefusal, {F::kHalfClose}, {query, full}, kStop, 1, {kMessage}, 0},
        // A kick: its text stays readable whatever follows, and the game hears reason 5.
        {S::kNothing, W::kKick, {F::kHalfClose}, {"out"}, 0, 5, {kMessage}, 0},
        {S::kNothing, W::kKick, {F::kReset}, {"out"}, 0, 5, {kMessage}, 0},
        {S::kNothing, W::kKick, {F::kBrokenStream}, {"out"}, 0, 5, {kMessage}, 0},
        {S::kNothing, W::kKick, {F::kTransforms}, {"out"}, 0, 5, {kMessage}, 0},
        {S::kNothing, W::kKick, {F::kTimeOut}, {"out"}, 0, 5, {kMessage}, 0},
        {S::kNothing, W::kKick, {F::kCloseNotice, F::kHalfClose}, {"out"}, 0, 5, {kMessage}, 0},
        {S::kNothing, W::kKick, {F::kServerClose}, {"out"}, 0, 5, {kMessage}, 0},
        {S::kNothing, W::kKick, {F::kOwnLeave}, {"out"}, 0, 5, {kMessage}, 0},
        {S::kNoticeBox, W::kKick, {F::kHalfClose}, {notice0, "out"}, 0, 5, {kMessage}, 0},
        {S::kShownMessage, W::kKick, {F::kBrokenStream}, {standing, "out"}, 0, 5, {kMessage}, 0},
        {S::kPeerQuery, W::kKick, {F::kReset}, {query, "out"}, 0, 5, {kMessage}, 0},
        {S::kNothing, W::kQuit, {F::kHalfClose}, {"quit"}, 0, 6, {kMessage}, 0},
        {S::kNothing, W::kQuit, {F::kBrokenStream}, {"quit"}, 0, 6, {kMessage}, 0},
        {S::kNothing, W::kQuit, {F::kOwnLeave}, {"quit"}, 0, 6, {kMessage}, 0},
        // A kick or a quit waits for no box that stands: it ends that box and decides, and the
        // ends that follow it (a close notice, a refusal, the server's close) change nothing.
        {S::kNoticeBox, W::kKick, {F::kCloseNotice}, {notice0, "out"}, 0, 5, {kMessage}, 0},
        {S::kNoticeBox, W::kKick, {F::kRefusal}, {notice0, "out"}, 0, 5, {kMessage}, 0},
        {S::kNoticeBox, W::kKick, {F::kServerClose}, {notice0, "out"}, 0, 5, {kMessage}, 0},
        {S::kNoticeBox, W::kQuit, {F::kServerClose}, {notice0, "quit"}, 0, 6, {kMessage}, 0},
        {S::kNoticeBox, W::kEmptyKick, {F::kCloseNotice}, {notice0, "", closed}, kInfo, 5, {kMessage}, 0},
        {S::kQuestion, W::kKick, {F::kCloseNotice}, {question, "out"}, 0, 5, {kMessage}, 0},
        {S::kQuestion, W::kKick, {F::kServerClose}, {question, "out"}, 0, 5, {kMessage}, 0},
        {S::kQuestion, W::kKick, {F::kHalfClose}, {question, "out"}, 0, 5, {kMessage}, 0},
        {S::kQuestion, W::kQuit, {F::kRefusal}, {question, "quit"}, 0, 6, {kMessage}, 0},
        // Held behind a box that holds receiving, the first of them decides all the same.
        {S::kShownMessage, W::kKick, {F::kCloseNotice, F::kHalfClose}, {standing, "out"}, 0, 5, {kMessage}, 0},
        {S::kShownMessage, W::kCloseNotice, {F::kServerClose, F::kReset}, {standing, bye}, kStop, 5, {kMessage}, 0},
        // A kick that said nothing: the server's close message says why, with its icon.
        {S::kNothing, W::kEmptyKick, {}, {"", closed}, kInfo, 5, {kMessage}, 0},
        {S::kNothing, W::kEmptyKick, {F::kReset}, {"", closed}, kInfo, 5, {kMessage}, 0},
        {S::kNothing, W::kBareKick, {}, {closed}, kInfo, 5, {kMessage}, 0},
        // The own leave: no box, no close told.
        {S::kNothing, W::kOwnLeave, {}, {}, 0, 0, {}, 0},
        {S::kNoticeBox, W::kOwnLeave, {}, {notice0}, 0, 0, {}, 0},
        // The connection's end and errors with nothing that ends the session before them.
        {S::kNothing, W::kConnectionEnd, {}, {lost}, kExclamation, 0, {0}, 0},
        {S::kShownMessage, W::kConnectionEnd, {}, {standing, lost}, kExclamation, 0, {0}, 0},
        {S::kPeerQuery, W::kConnectionEnd, {}, {query, lost}, kExclamation, 0, {0}, 0},
        {S::kNoticeBox, W::kConnectionEnd, {}, {notice0, lost}, kExclamation, 0, {0}, 0},
        {S::kNothing, W::kBrokenStream, {}, {broken}, kExclamation, 0, {CKOClientSocket::kErrorBrokenStream}, 0},
        {S::kNothing, W::kOutOfMemory, {}, {broken}, kExclamation, 0, {CKOClientSocket::kErrorOutOfMemory}, 0},
        {S::kNothing, W::kOutOfMemoryInflating, {}, {broken}, kExclamation, 0, {CKOClientSocket::kErrorOutOfMemory}, 0},
        // Nothing behind a message that cannot be read ends the session.
        {S::kShownMessage, W::kTransformsThenCloseNotice, {F::kHalfClose}, {standing, lost}, kExclamation, 0, {0}, 0},
        {S::kShownMessage,
         W::kCompressedTransformsThenCloseNotice,
         {F::kHalfClose},
         {standing, lost},
         kExclamation,
         0,
         {0},
         0},
    };
    for (const Row& row : rows) {
        // Joined by appending: GCC 12 warns falsely on "literal" + string chains.
        std::string name = StandsName(row.stands);
        name.append(" / ").append(WayName(row.way)).append(" /");
        for (const Follow f : row.follows) name.append(" ").append(FollowName(f));
        SCOPED_TRACE(name);
        Run(row);
        EXPECT_EQ(ShownTexts(), row.reads);
        if (row.lastStyle && !SessionRecord::shown.empty()) {
            EXPECT_EQ(SessionRecord::shown.back().style, row.lastStyle);
        }
        EXPECT_EQ(client_.m_hSocket, INVALID_SOCKET);
        EXPECT_EQ(client_.closes, row.told);
        EXPECT_EQ(client_.closeReasons, std::vector<int>(row.told.size(), row.reason));  // as the game hears it
        if (!row.told.empty()) {
            EXPECT_EQ(client_.m_closeReason, row.reason);
        }
        EXPECT_FALSE(toldWhileStanding_);
        EXPECT_EQ(MainWindow::closes, row.windowCloses);
        // Asked once the game heard the close, so that a round that runs does not refuse.
        EXPECT_EQ(toldWhenAsked_, std::vector<size_t>(size_t(row.windowCloses), row.told.size()));
        // The wire, once the server has read the whole connection: the own leave says goodbye
        // once, and nothing after another end does; no box that ended with the session answered.
        ASSERT_TRUE(run_->Ended());
        EXPECT_EQ(ReceivedOf(MSG_LEAVE).size(), row.way == W::kOwnLeave ? 1u : 0u);
        EXPECT_TRUE(ReceivedOf(MSG_ANSWER).empty());
    }
}

// The own auto-play state turns receiving back on before its box opens, so that the round goes
// on while the player is away (kinds 1 and 2 wait for OK). The game's notification of the change
// comes before, with receiving held, and a game may stand a while there (a box of its own): what
// is read meanwhile is handled as receiving comes back on, before the box, and a close of the
// connection is ended there by what it held, or by its own box. When either ends the session, or
// the player leaves meanwhile, the end is the last the player reads: no auto-play box opens over
// the finished session. Behind a round's message the box opens as ever, and an end still in the
// socket comes inside the box.
TEST_F(SessionEnds, NoAutoPlayBoxOpensOverAnEndThatCameWhileItsStateWasHandled)
{
    enum class When {
        kReadWhileChanging,   // read while the notification of the change stands
        kEndedWhileChanging,  // the connection ends while the notification stands
        kLeftWhileChanging,   // the player's own leave in the notification
        kInTheSocket,         // still in the socket when the box opens
    };
    CString entered, timedOut;
    entered.Format(CString(MAKEINTRESOURCEA(29943)), 0, 0);
    timedOut.Format(CString(MAKEINTRESOURCEA(29946)), 0, 0);
    const std::string bye(Formatted(29919, "bye")), full(Formatted(29920, "full"));
    const ServerFrame closeNotice = {MSG_CLOSE_NOTICE, 0, AsString(TextBytes("bye"))};
    const ServerFrame refusal = {MSG_REFUSED, 1, AsString(TextBytes("full"))};
    const ServerFrame serverClose = {MSG_SERVER_CLOSE, 0, ""};
    const ServerFrame roundMessage = {0x2E001, 0, "one"};
    const ServerFrame kick = TextNotice("out", 1, 0);
    const int kMessage = -1;  // the close notification of a message that ends the session
    using W = When;
    struct Case {
        const char* what;
        uint16_t kind;
        std::vector<ServerFrame> behind;
        When when;
        std::vector<std::string> reads;
        std::vector<int> told;  // the close notifications' errors
        int reason;             // as the game hears it with its close
        int windowCloses;
    };
    const Case cases[] = {
        {"a kick", 1, {kick}, W::kReadWhileChanging, {"out"}, {kMessage}, 5, 0},
        {"a kick, timed out", 2, {kick}, W::kReadWhileChanging, {"out"}, {kMessage}, 5, 0},
        {"a notice that quits", 2, {TextNotice("quit", 0, 1)}, W::kReadWhileChanging, {"quit"}, {kMessage}, 6, 0},
        {"a close notice", 1, {closeNotice}, W::kReadWhileChanging, {bye}, {kMessage}, 5, 0},
        {"a refusal", 2, {refusal}, W::kReadWhileChanging, {full}, {kMessage}, 1, 0},
        {"the server's close", 1, {serverClose}, W::kReadWhileChanging, {IdText(29934)}, {kMessage}, 0, 1},
        {"a kick, then the connection's end", 1, {kick}, W::kEndedWhileChanging, {"out"}, {kMessage}, 5, 0},
        {"a refusal, then the connection's end", 2, {refusal}, W::kEndedWhileChanging, {full}, {kMessage}, 1, 0},
        {"the connection's end", 1, {}, W::kEndedWhileChanging, {IdText(29900)}, {0}, 0, 0},
        {"the own leave", 2, {}, W::kLeftWhileChanging, {}, {}, 0, 0},
        {"a round's message", 1, {roundMessage}, W::kReadWhileChanging, {std::string(entered)}, {}, 0, 0},
        {"a round's message, timed out", 2, {roundMessage}, W::kReadWhileChanging, {std::string(timedOut)}, {}, 0, 0},
        {"a kick still in the socket", 1, {kick}, W::kInTheSocket, {std::string(entered), "out"}, {kMessage}, 5, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Start();
        std::vector<ServerFrame> frames = {{MSG_AUTOPLAY_STATE, 1, AsString(AutoPlayStateBytes(c.kind, "alice"))}};
        frames.insert(frames.end(), c.behind.begin(), c.behind.end());
        size_t wire = 0;
        for (const ServerFrame& f : frames) wire += MsgHeaderSize(f.id) + f.body.size();
        const size_t before = client_.dispatched.size();
        const bool ends = c.when == W::kLeftWhileChanging || !c.told.empty();
        bool cameWhileChanging = false;
        if (c.when == W::kInTheSocket) {
            SessionRecord::whileShown = [&] { PumpUntil([&] { return Over(); }, 5000); };
        } else {
            client_.duringAutoPlayChange = [&] {
                if (c.when == W::kLeftWhileChanging) {
                    client_.SendLeaveAndClose();
                    cameWhileChanging = true;
                    return;
                }
                cameWhileChanging = PumpUntil(
                    [&] { return c.when == W::kEndedWhileChanging ? Over() : !client_.m_heldMessages.empty(); }, 5000);
            };
        }
        run_->server.Push(0, frames);
        if (c.when == W::kEndedWhileChanging)
            run_->server.EndConnection(0, ConnectionEnd::HalfClose);
        // All wait in the socket when the state is read.
        ASSERT_TRUE(WaitWithoutPumping([&] { return size_t(client_.BytesAvailable()) >= wire; }, 5000));
        PumpUntil([&] { return ends ? Over() : client_.dispatched.size() >= before + frames.size(); });
        client_.duringAutoPlayChange = nullptr;
        EXPECT_EQ(cameWhileChanging, c.when != W::kInTheSocket);
        EXPECT_EQ(client_.dispatched.size(), before + frames.size());
        EXPECT_EQ(ShownTexts(), c.reads);
        EXPECT_EQ(client_.closes, c.told);
        EXPECT_EQ(client_.closeReasons, std::vector<int>(c.told.size(), c.reason));
        EXPECT_EQ(MainWindow::closes, c.windowCloses);
        EXPECT_EQ(client_.m_hSocket == INVALID_SOCKET, ends);
        EXPECT_FALSE(client_.m_ownAutoPlayBoxOpen);
    }
}

}  // namespace
