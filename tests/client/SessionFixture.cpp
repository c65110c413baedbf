// The session tests' shared pieces (SessionFixture.h).
#include "SessionFixture.h"

#include <algorithm>
#include <thread>

#include "ReadLaunchRecord.h"

// Stands in for the boxes and the link opener while a client talks to a game server run by the
// test. The hooks write each box into static state and run the test's callbacks as if the box
// stood, then answer at once. The client notes each message around the framework's own dispatch.
// SetUp clears that state before it installs the hooks, a login starts the server first because
// the launch record takes its port, and TearDown undoes it all in order.
std::vector<ShownBox> SessionRecord::shown;
std::vector<std::string> SessionRecord::opened;
int SessionRecord::nextButton = IDOK;
std::string SessionRecord::answerText;
std::function<void()> SessionRecord::duringNextBox;
std::function<void()> SessionRecord::whileShown;
std::function<void(const ShownBox&)> SessionRecord::eachBox;
int SessionRecord::standing = 0;
int SessionRecord::deepest = 0;

// The record is static and outlives a test, so a callback left set would run in the next test with
// captures that are gone.
void SessionRecord::Clear()
{
    shown.clear();
    opened.clear();
    nextButton = IDOK;
    answerText.clear();
    duringNextBox = nullptr;
    whileShown = nullptr;
    eachBox = nullptr;
    standing = deepest = 0;
}

std::vector<UINT> SessionRecord::Ids()
{
    std::vector<UINT> ids;
    for (const ShownBox& box : shown) ids.push_back(box.id);
    return ids;
}

namespace {

// Runs once what was set for the next one.
void RunOnce(std::function<void()>& pending)
{
    if (!pending)
        return;
    // Taken out before it runs: a box or send inside it finds nothing pending and cannot run it
    // again, and whatever it sets for the next one is kept.
    const std::function<void()> run = std::move(pending);
    pending = nullptr;
    run();
}

// The box is recorded, then stands: it runs what was set for the next box and, when it is the
// outermost, the test's pump.
int RecordShownBox(ShownBox box)
{
    SessionRecord::shown.push_back(std::move(box));
    SessionRecord::deepest = std::max(SessionRecord::deepest, ++SessionRecord::standing);
    if (SessionRecord::eachBox)
        SessionRecord::eachBox(ShownBox(SessionRecord::shown.back()));  // a copy: boxes inside may come
    RunOnce(SessionRecord::duringNextBox);
    // A box opened from whileShown finds standing at 2 and skips this, else each would pump inside
    // the last. It stays set, so the next outermost box runs it again.
    if (SessionRecord::standing == 1 && SessionRecord::whileShown)
        SessionRecord::whileShown();
    --SessionRecord::standing;
    // Read only now, so a callback that ran while the box stood can still choose its answer.
    return SessionRecord::nextButton;
}

int RecordText(LPCSTR text, UINT style, int seconds) { return RecordShownBox({text ? text : "", 0, style, seconds}); }

int RecordId(UINT id, UINT style, int seconds) { return RecordShownBox({"", id, style, seconds}); }

int RecordQuestion(LPCSTR text, UINT style, int seconds, CString* answer)
{
    // Filled before the box stands: a callback that changes answerText affects the next question,
    // not this one.
    if (answer)
        *answer = SessionRecord::answerText.c_str();
    return RecordShownBox({text ? text : "", 0, style, seconds});
}

INT_PTR RecordOpen(LPCSTR address)
{
    SessionRecord::opened.push_back(address ? address : "");
    return kLinkOpenedAbove + 1;
}

}  // namespace

BOOL SessionClient::OnMessage(MsgHeader* message)
{
    Dispatched seen{message->id, (message->id & MSG_REPLY_FLAG) ? message->extra : 0,
                    std::string(reinterpret_cast<const char*>(MsgBody(message)), message->length), FALSE};
    // An index, not a reference: a dispatch nested in this one appends too and may move the
    // vector's storage. Entries stand in the order their dispatch began.
    const size_t index = dispatched.size();
    dispatched.push_back(seen);
    const BOOL handled = CKOClientSocket::OnMessage(message);
    dispatched[index].handled = handled;
    if (onDispatch)
        onDispatch(message);
    return handled;
}

BOOL SessionClient::SendMsg(MsgHeader* message, INT_PTR wait, uint32_t replyId)
{
    RunOnce(duringNextSend);
    return CKOClientSocket::SendMsg(message, wait, replyId);
}

void SessionTest::SetUp()
{
    SessionRecord::Clear();
    client_.SetMessageHooks(RecordText, RecordId);
    client_.SetAskHook(RecordQuestion);
    previousOpener_ = SetLinkOpener(RecordOpen);
    theLaunchRecord = LaunchRecord{};
    SetLaunchText(theLaunchRecord.user, "alice");
}

void SessionTest::TearDown()
{
    client_.Close();
    // The helpers hold a bare pointer to the server, so they must finish before run_ is destroyed.
    for (auto& helper : helpers_) helper.wait();
    run_.reset();
    SetLinkOpener(previousOpener_);
}

LaunchRecord SessionTest::Record(uint32_t seat, const char* user) const
{
    LaunchRecord record = {};
    record.seat = seat;
    SetLaunchText(record.user, user);
    SetLaunchText(record.account, "acct");
    SetLaunchText(record.loginText, "hello");
    record.loginWord = 7;
    SetLaunchText(record.serverHost, "127.0.0.1");
    record.serverPort = run_ ? run_->server.Port() : 0;
    return record;
}

bool SessionTest::StartAndLogin(int players)
{
    run_ = std::make_unique<ServerRun>(players);
    if (!run_->opened)
        return false;
    LaunchRecord record = Record();
    return client_.Login(&record, &playerCount_, &records_, &secondLength_, &second_, &thirdLength_, &third_) != FALSE;
}

bool SessionTest::Deliver(std::vector<ServerFrame> frames, PushForm form)
{
    // With 3 dispatched and 2 frames pushed, it waits for 5. A close told to the game also ends
    // the wait with true, so true alone does not prove that every frame came.
    const size_t want = client_.dispatched.size() + frames.size();
    const size_t closes = client_.closes.size();
    run_->server.Push(0, std::move(frames), form);
    return PumpUntil([&] { return client_.dispatched.size() >= want || client_.closes.size() > closes; });
}

void SessionTest::PushWhenReceived(DWORD id, size_t count, std::vector<ServerFrame> frames, PushForm form)
{
    CGameServer* server = &run_->server;
    // The future is kept because one from std::async blocks in its destructor; dropped here, it
    // would hold up the caller until the push was done.
    helpers_.push_back(std::async(std::launch::async, [server, id, count, frames, form] {
        if (server->WaitForId(id, count, kServerWaitMs))
            server->Push(0, frames, form);
    }));
}

std::vector<ReceivedFrame> SessionTest::ReceivedOf(DWORD id) const
{
    std::vector<ReceivedFrame> out;
    // Searches everything the current server has received, not just what came since the last call.
    for (const ReceivedFrame& f : run_->server.Received())
        if (f.id == id)
            out.push_back(f);
    return out;
}
