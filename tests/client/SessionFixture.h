// What the session tests share: the stand-in game server on its own thread (127.0.0.1), a
// session socket that records what it dispatched, its close notifications and the server's
// quit, every box it showed (through its hooks, so no box ever waits), and bounded pumping.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "CKOChatEx.h"
#include "CKOClientSocket.h"
#include "LinkOpener.h"
#include "MessagePump.h"
#include "CKOTipsDlg.h"
#include "ServerRun.h"
#include "SocketFixture.h"
#include "WireSamples.h"

// A box the socket showed: a text (id 0) or a string id (text empty).
struct ShownBox {
    std::string text;
    UINT id;
    UINT style;
    int seconds;
};

// What the hooks and the link opener saw, and what they answer.
struct SessionRecord {
    static std::vector<ShownBox> shown;
    static std::vector<std::string> opened;  // addresses given to the link opener
    static int nextButton;                   // what every box answers
    static std::string answerText;           // what a question box with a text field gets
    // Taken by the next box and run while it stands, as a real box's message loop would run
    // what comes meanwhile.
    static std::function<void()> duringNextBox;
    // What the outermost box does while it stands (a bounded pump of the test's); a box
    // opened inside it answers at once, so that boxes opening in boxes show without recursion.
    static std::function<void()> whileShown;
    // Runs in every box, the outermost and those inside it, as it stands.
    static std::function<void(const ShownBox&)> eachBox;
    static int standing;  // boxes standing now
    static int deepest;   // the most that stood one inside the other
    static void Clear();
    static std::vector<UINT> Ids();  // the string ids shown, 0 for texts
};

class SessionClient : public CKOClientSocket {
public:
    struct Dispatched {
        DWORD id;
        DWORD extra;
        std::string body;
        BOOL handled;  // the framework's own dispatcher's result
    };
    std::vector<Dispatched> dispatched;
    std::vector<int> closes;
    std::vector<int> closeReasons;  // the close reason as each close notification found it
    std::vector<int> serverQuits;
    int autoPlayChanges = 0;
    // Runs inside a dispatch, after the framework's dispatcher.
    std::function<void(MsgHeader*)> onDispatch;
    // Taken by the next SendMsg and run before it sends, as a send that stalls dispatches
    // what comes meanwhile.
    std::function<void()> duringNextSend;

    BOOL OnMessage(MsgHeader* message) override;
    BOOL SendMsg(MsgHeader* message, INT_PTR wait = kNoWait, uint32_t replyId = 0) override;
    // As the game's: a close that the socket takes over is the own leave's or a held message's.
    int closeNotifications = 0;  // every close notification, those the socket took over too
    void OnClose(int error) override
    {
        ++closeNotifications;
        if (TakeOverClose(error))
            return;
        closes.push_back(error);
        closeReasons.push_back(m_closeReason);
        CKOClientSocket::OnClose(error);
    }
    void OnServerQuit(int value) override
    {
        serverQuits.push_back(value);
        CKOClientSocket::OnServerQuit(value);
    }
    // Runs in the notification of an auto-play change, which comes with receiving held: a game's
    // handler that stands a while there (a box of its own).
    std::function<void()> duringAutoPlayChange;
    void OnAutoPlayChanged(MsgHeader* message) override
    {
        ++autoPlayChanges;
        if (duringAutoPlayChange)
            duringAutoPlayChange();
        CKOClientSocket::OnAutoPlayChanged(message);
    }
};

class SessionTest : public SocketTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A launch record for the server: seat 0, user "alice", account "acct".
    LaunchRecord Record(uint32_t seat = 0, const char* user = "alice") const;
    // Starts the server (players) and logs the client in; false when either fails.
    bool StartAndLogin(int players = 1);
    // Dispatches window messages until the condition holds, at most ten seconds.
    bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000)
    {
        return ::PumpUntil(condition, timeoutMs);
    }
    // Pushes the frames to seat 0 and pumps until the client has dispatched as many more or
    // has closed.
    bool Deliver(std::vector<ServerFrame> frames, PushForm form = {});
    // Runs on another thread once the server has received a message of the id: pushes the
    // frames to seat 0 (the test's main thread is inside a wait meanwhile).
    void PushWhenReceived(DWORD id, size_t count, std::vector<ServerFrame> frames, PushForm form = {});
    // The frames the server received of one id.
    std::vector<ReceivedFrame> ReceivedOf(DWORD id) const;

    std::unique_ptr<ServerRun> run_;
    SessionClient client_;
    std::vector<std::future<void>> helpers_;
    int playerCount_ = 0;
    void* records_ = nullptr;
    int secondLength_ = -1;
    void* second_ = nullptr;
    int thirdLength_ = -1;
    void* third_ = nullptr;
    LinkOpener previousOpener_ = nullptr;
};

inline std::string AsString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
