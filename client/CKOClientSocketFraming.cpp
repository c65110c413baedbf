// CKOClientSocket: sending with the ten reply waiters and the login lock, the receive
// notification over the framing core's reassembler (never a read past a message boundary),
// the receive switches, KOZip.dll and the stream-transform message.
// Thread: the user-interface thread only; OnReceive runs inside any wait step of any wait.
#include "CKOClientSocket.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "DllBinding.h"
#include "FrameworkBodies.h"
#include "MessageFunctions.h"

int theChatListValue = 2;

namespace {

// One read per notification takes at most this much; the rest comes with the next one.
constexpr size_t kReadChunk = 16 * 1024;
// Shared by the reads, nested ones included: each is done with it before it dispatches.
BYTE readChunk[kReadChunk];

const char* const kZipExports[] = {"compress", "uncompress"};
std::string zipLibraryName = "KOZip.dll";
std::unique_ptr<CDllBinding> zipBinding;  // made for zipLibraryName on first use

CDllBinding& ZipLibrary()
{
    if (!zipBinding)
        zipBinding = std::make_unique<CDllBinding>(zipLibraryName.c_str(), kZipExports, 2, 0);
    return *zipBinding;
}

// What a held message counts against the bound: its block and its entry in the queue.
constexpr size_t kHeldEntryBytes = 64;
size_t HeldCost(const MsgFrame& frame) { return frame.Size() + kHeldEntryBytes; }

// The messages that end the session: the close notice, a refusal, the server's close, and a
// notice that closes or quits.
bool EndsSession(const MsgFrame& frame)
{
    switch (frame.Id()) {
    case MSG_CLOSE_NOTICE:
    case MSG_REFUSED:
    case MSG_SERVER_CLOSE: return true;
    case MSG_NOTICE: return ReadNoticeBody(frame.Body(), frame.BodyLength()).EndsSession();
    default: return false;
    }
}

// A message block handed over as a MsgHeader (freed with free()).
MsgHeader* HandOver(MsgFrame frame) { return reinterpret_cast<MsgHeader*>(frame.Release()); }

MsgFrame CopyFrame(const MsgHeader* message)
{
    if (!message || message->length > kMaxMsgBodyLength)
        return {};
    return BuildMsgFrame(message->id, (message->id & MSG_REPLY_FLAG) ? message->extra : 0, MsgBody(message),
                         message->length);
}

}  // namespace

// --- Sending ---------------------------------------------------------------------------------

BOOL CKOClientSocket::SendMsg(MsgHeader* message, INT_PTR wait, uint32_t replyId)
{
    if (m_hSocket == INVALID_SOCKET || m_loginLock)
        return FALSE;
    if (!message && replyId == 0)
        return FALSE;
    if (message) {
        // A reply that a handler of a stalled send would wait for could not come before the
        // unfinished frame and those queued behind it have gone.
        if (m_sendBusy && wait != kNoWait)
            return FALSE;
        // A socket error is no send: the caller must not wait for a reply that cannot come.
        if (!SendOrQueue(message))
            return FALSE;
    }
    if (wait == kNoWait)
        return TRUE;

    const uint32_t expected = replyId ? replyId : (message->id | MSG_REPLY_FLAG);
    ReplyWaiter* waiter = nullptr;
    for (ReplyWaiter& slot : m_waiters) {
        if (!slot.inUse) {
            waiter = &slot;
            break;
        }
    }
    if (!waiter) {
        OnClose(m_lastError);
        return FALSE;
    }
    *waiter = ReplyWaiter{TRUE, expected, nullptr, FALSE, wait != kWaitDispatched};
    const BOOL lockSet = message && (message->id == 0x100 || message->id == MSG_LOGIN);
    if (lockSet)
        m_loginLock = TRUE;
    return WaitForReply(*waiter, wait, lockSet);
}

// A timer or handler that a stalled send dispatches sends its frame after the unfinished one,
// whole. A frame that finds no room in the queue is lost to a sender that may not look at the
// result: like a frame that went out in part, it ends the session.
BOOL CKOClientSocket::SendOrQueue(const MsgHeader* message)
{
    const int length = int(MsgHeaderSize(message->id) + message->length);
    if (!m_sendBusy)
        return SendFrames(message, length);
    if (QueueFrame(message, length))
        return TRUE;
    OnClose(WSAENOBUFS);
    return FALSE;
}

BOOL CKOClientSocket::SendAll(const void* bytes, int length)
{
    const int sent = Send(bytes, length);
    return sent != 0 && sent != SOCKET_ERROR;
}

// The frame, then every frame queued while it went out, in their order.
BOOL CKOClientSocket::SendFrames(const void* first, int length)
{
    const SOCKET handle = m_hSocket;
    m_sendBusy = TRUE;
    BOOL sent = SendFrame(first, length, FALSE);
    while (sent && m_hSocket == handle && !m_sendQueue.empty()) {
        const std::string next = std::move(m_sendQueue.front());
        m_sendQueue.pop_front();
        m_queuedBytes -= next.size();
        // Its sender was told that it went: a frame lost now ends the session too.
        sent = SendFrame(next.data(), int(next.size()), TRUE);
    }
    m_sendBusy = FALSE;
    return sent;
}

// A frame that went out in part has broken the stream for good: the session ends through the
// close path with the error's message. So it does when frames were queued behind the one that
// failed (their senders were told that they went, and none may go before an earlier one), and
// when the peer took nothing for the whole time-out. Only a frame that went out not at all, for
// another reason and with nothing behind it, leaves the session as it was; its sender is told.
BOOL CKOClientSocket::SendFrame(const void* bytes, int length, BOOL mustGo)
{
    const SOCKET handle = m_hSocket;
    const int sent = Send(bytes, length);
    if (sent == length)
        return TRUE;
    const int error = sent == SOCKET_ERROR ? ::WSAGetLastError() : WSAECONNABORTED;
    // Closed (or replaced) meanwhile: that close has had its notification. Refused inside a
    // raw send of the socket's own (a proxy handshake): nothing went.
    if (m_hSocket == INVALID_SOCKET || m_hSocket != handle || error == WSAEINPROGRESS)
        return FALSE;
    if (mustGo || LastSendCount() > 0 || !m_sendQueue.empty() || error == WSAETIMEDOUT)
        OnClose(error);
    return FALSE;
}

BOOL CKOClientSocket::QueueFrame(const MsgHeader* message, int length)
{
    if (m_queuedBytes + size_t(length) > kMaxQueuedSendBytes)
        return FALSE;
    m_sendQueue.emplace_back(reinterpret_cast<const char*>(message), size_t(length));
    m_queuedBytes += size_t(length);
    return TRUE;
}

// The wait of SendMsg; the login lock that it set is cleared on every way out.
BOOL CKOClientSocket::WaitForReply(ReplyWaiter& waiter, INT_PTR wait, BOOL lockSet)
{
    const DWORD start = ::GetTickCount();
    ++m_waitNesting;
    auto leave = [&](BOOL result) {
        if (lockSet)
            m_loginLock = FALSE;
        if (m_waitNesting > 0)
            --m_waitNesting;  // a close meanwhile has reset it
        return result;
    };
    while (!waiter.done) {
        // Closed meanwhile: the reset has freed every waiter.
        if (m_hSocket == INVALID_SOCKET)
            return leave(FALSE);
        if (!WaitStep(start, TRUE)) {
            std::free(waiter.reply);
            waiter = ReplyWaiter{};
            if (wait != kWaitDispatched)
                OnClose(m_lastError);
            ::WSASetLastError(kErrorReplyWait);
            return leave(FALSE);
        }
    }
    MsgHeader* reply = waiter.reply;
    waiter = ReplyWaiter{};
    if (wait != kWaitDispatched && wait != kNoWait)
        *reinterpret_cast<MsgHeader**>(wait) = reply;
    else
        std::free(reply);
    return leave(TRUE);
}

BOOL CKOClientSocket::SendAndWaitFailed(MsgHeader* message, uint32_t replyId)
{
    return SendMsg(message, kWaitDispatched, replyId) ? FALSE : TRUE;
}

// The stream transforms stay off: the socket never runs code that the server sends.
int CKOClientSocket::Send(const void* buffer, int length, int flags) { return CSocket::Send(buffer, length, flags); }

int CKOClientSocket::Receive(void* buffer, int length, int flags) { return CSocket::Receive(buffer, length, flags); }

void CKOClientSocket::InstallTransforms(MsgHeader* /*message*/)
{
    m_sendTransformOn = FALSE;
    m_receiveTransformOn = FALSE;
    DropHeld();  // what came behind it is read no more than the rest of the stream
    OnClose(kErrorBrokenStream);
}

// --- Receiving -----------------------------------------------------------------------------

void CKOClientSocket::OnReceive(int error)
{
    m_heldReadPosted = FALSE;  // this read, or one before the posted one, takes the held messages
    m_lastError = error;
    if (error != 0) {
        OnClose(error);
        return;
    }
    if (IsReceiveHeld()) {
        // A handler's box holds the messages back, not the close behind them: what arrives is
        // read and kept, as far as the held messages' bound allows.
        if (ReadsWhileHeld())
            ReadOnce();
        else
            m_receivePending = TRUE;
        return;
    }
    if (DispatchHeld())
        ReadOnce();
}

void CKOClientSocket::ReadOnce()
{
    size_t n = size_t(BytesAvailable());
    if (n == 0) {
        AsyncSelect(0);
        AsyncSelect(IsReceiveHeld() ? HeldEvents() : kAllEvents);
        return;
    }
    const size_t limit = m_reassembler.ReadLimit();
    if (limit == 0) {  // a refused stream is never read on
        OnClose(kErrorBrokenStream);
        return;
    }
    if (n > limit)
        n = limit;
    if (n > kReadChunk)
        n = kReadChunk;
    const int got = Receive(readChunk, int(n));
    if (got == 0) {
        OnClose(0);
        return;
    }
    if (got == SOCKET_ERROR) {
        const int why = ::WSAGetLastError();
        if (why != WSAEWOULDBLOCK && why != WSAEINPROGRESS)
            OnClose(why);
        return;
    }
    switch (m_reassembler.Accept(readChunk, size_t(got))) {
    case ReassemblyStatus::NeedMore: return;
    case ReassemblyStatus::Complete:
        if (IsReceiveHeld())
            HoldMessage(m_reassembler.TakeMessage());
        else
            HandleComplete(m_reassembler.TakeMessage());
        return;
    case ReassemblyStatus::OutOfMemory: OnClose(kErrorOutOfMemory); return;
    default: OnClose(kErrorBrokenStream); return;  // a lying length, refused before allocating
    }
}

void CKOClientSocket::HandleComplete(MsgFrame frame)
{
    m_lastHeader[0] = frame.Id();
    m_lastHeader[1] = frame.BodyLength();
    m_lastHeader[2] = frame.Extra();
    if (IsCompressedMsgId(frame.Id())) {
        // What was held behind a message that cannot be read goes with the close, as the rest
        // of the stream does.
        MsgInflated plain = InflateFrame(frame);
        if (plain.result != MsgInflateResult::Ok) {
            DropHeld();
            OnClose(plain.result == MsgInflateResult::OutOfMemory ? kErrorOutOfMemory : kErrorBrokenStream);
            return;
        }
        frame = std::move(plain.frame);
        m_lastHeader[0] = frame.Id();
        m_lastHeader[1] = frame.BodyLength();
    }
    for (ReplyWaiter& waiter : m_waiters) {
        if (!waiter.inUse || waiter.done || waiter.expectedId != frame.Id())
            continue;
        waiter.done = TRUE;
        if (waiter.keep) {
            waiter.reply = HandOver(std::move(frame));
            return;
        }
    }
    Dispatch(frame);
}

void CKOClientSocket::Dispatch(MsgFrame& frame)
{
    // What stands before the first dispatch: a box that appears after it is the server's.
    if (m_dispatchDepth++ == 0)
        m_windowsBeforeDispatch = ThreadTopWindows();
    try {
        OnMessage(reinterpret_cast<MsgHeader*>(frame.Data()));
    } catch (...) {
        // A handler that failed this way has left the session in no known state.
        ::ExitProcess(kDispatchFailureExitCode);
    }
    --m_dispatchDepth;
}

int CKOClientSocket::BytesAvailable()
{
    if (m_hSocket == INVALID_SOCKET)
        return 0;
    DWORD n = 0;
    return IOCtl(FIONREAD, &n) ? int(n) : 0;
}

BOOL CKOClientSocket::GetReceiveProgress(int* buffered, int* fullSize) const
{
    const size_t full = m_reassembler.FullSize();
    if (buffered)
        *buffered = int(m_reassembler.Buffered());
    if (fullSize)
        *fullSize = int(full);
    return full != 0;
}

// --- Receive control -------------------------------------------------------------------------

// A handler that holds messages back while its box stands still reads what arrives, so that
// the close behind it is seen; outside a handler nothing is read until receiving is back on.
long CKOClientSocket::HeldEvents() const { return m_dispatchDepth > 0 ? FD_READ | FD_CLOSE : 0; }

BOOL CKOClientSocket::IsReceiveHeld() const { return !m_receiveOn || m_suspendCount > 0; }

BOOL CKOClientSocket::ReadsWhileHeld() const { return m_dispatchDepth > 0 && m_heldBytes < kMaxHeldBytes; }

void CKOClientSocket::HoldMessage(MsgFrame frame)
{
    m_heldBytes += HeldCost(frame);
    m_heldMessages.push_back(std::move(frame));
}

// The messages read while receiving was held, in their order, each once, until receiving is
// held again or the session ends; TRUE when none is left and receiving is on.
BOOL CKOClientSocket::DispatchHeld()
{
    const SOCKET handle = m_hSocket;
    while (!m_heldMessages.empty()) {
        if (IsReceiveHeld() || m_hSocket != handle)
            return FALSE;
        MsgFrame next = std::move(m_heldMessages.front());
        m_heldMessages.pop_front();
        m_heldBytes -= HeldCost(next);
        HandleComplete(std::move(next));
    }
    return !IsReceiveHeld() && m_hSocket == handle && handle != INVALID_SOCKET;
}

void CKOClientSocket::DropHeld()
{
    m_heldMessages.clear();
    m_heldBytes = 0;
}

// The first message that ends the session among the held ones and, behind them, those still in
// the socket (a reset can come before their read notifications; not behind a stream that broke
// or a message that memory ran out for, where nothing behind may end the session otherwise).
// None waits for a notice's box: one that ends the session does so as it comes. The rest are
// dropped, as the close drops them; nothing behind a message that cannot be read (an unreadable
// compressed frame, the transforms message) is looked at, since the session would have ended
// there. Empty when none ends it, and when nothing can be behind the close (no message held or
// waiting, no handler holding).
MsgFrame CKOClientSocket::TakeEndingMessage(int error)
{
    if (m_heldMessages.empty() && m_waitingBoxMessages.empty() && !(IsReceiveHeld() && m_dispatchDepth > 0))
        return {};
    const bool readSocket = error != kErrorBrokenStream && error != kErrorOutOfMemory;
    std::deque<MsgFrame> held = std::move(m_heldMessages);
    DropHeld();
    bool readable = true;
    auto ends = [&](MsgFrame& frame) {
        if (!readable)
            return false;
        if (IsCompressedMsgId(frame.Id())) {
            MsgInflated plain = InflateFrame(frame);
            readable = plain.result == MsgInflateResult::Ok;
            if (!readable)
                return false;
            frame = std::move(plain.frame);
        }
        // Looked at as it is dispatched, inflated: a compressed transforms message too.
        if (frame.Id() == MSG_TRANSFORMS) {
            readable = false;
            return false;
        }
        return EndsSession(frame);
    };
    for (MsgFrame& frame : held)
        if (ends(frame))
            return std::move(frame);
    // No more than the held messages' bound, however fast the peer sends.
    MsgFrame found;
    for (size_t read = 0; readSocket && readable && found.Empty() && read < kMaxHeldBytes;) {
        const int waiting = BytesAvailable();
        const int got = waiting > 0 ? Receive(readChunk, int(std::min(size_t(waiting), kReadChunk))) : 0;
        if (got <= 0)
            break;
        read += size_t(got);
        const ReassemblyStatus status = m_reassembler.Feed(readChunk, size_t(got), [&](MsgFrame&& frame) {
            if (found.Empty() && ends(frame))
                found = std::move(frame);
        });
        if (status != ReassemblyStatus::NeedMore)
            break;
    }
    return found;
}

void CKOClientSocket::DisableReceive()
{
    m_receiveOn = FALSE;
    if (m_hSocket != INVALID_SOCKET)
        AsyncSelect(HeldEvents());
}

void CKOClientSocket::EnableReceive()
{
    if (m_receiveOn)
        return;
    m_receiveOn = TRUE;
    if (m_hSocket != INVALID_SOCKET)
        ResumeNotifications();
}

void CKOClientSocket::SuspendReceive()
{
    ++m_suspendCount;
    if (m_hSocket != INVALID_SOCKET)
        AsyncSelect(HeldEvents());
}

void CKOClientSocket::ResumeReceive()
{
    if (m_suspendCount <= 0)
        return;
    --m_suspendCount;
    ResumeNotifications();
}

void CKOClientSocket::ResumeNotifications()
{
    if (!m_receiveOn || m_suspendCount > 0 || m_hSocket == INVALID_SOCKET)
        return;
    AsyncSelect(kAllEvents);
    // A handler that switches receiving back on runs inside a read begun here: the read loop
    // below goes on when it returns, so that a queue of held messages never nests deeper. A
    // notification swallowed meanwhile is read at once, since none follows it until a read.
    if (m_resumeReading) {
        m_resumeAgain = TRUE;
        if (!m_heldMessages.empty()) {
            // The read below may stand in a box (a notice's) that reads on: held messages come
            // from that box's loop, by a notification of the socket's own, not with the next
            // arrival and not nested in this handler. Only one that cannot be queued nests.
            if (!m_heldReadPosted)
                m_heldReadPosted = PostNotification(FD_READ);
            if (!m_heldReadPosted)
                OnReceive(0);
        } else if (m_receivePending) {
            m_receivePending = FALSE;
            OnReceive(0);
        }
        return;
    }
    m_resumeReading = TRUE;
    do {
        m_resumeAgain = FALSE;
        // What came while receiving was held is handled now, not at the next arrival.
        if (!m_heldMessages.empty() || m_receivePending || BytesAvailable() > 0) {
            m_receivePending = FALSE;
            OnReceive(0);
        }
    } while (m_resumeAgain && m_receiveOn && m_suspendCount == 0 && m_hSocket != INVALID_SOCKET);
    m_resumeReading = FALSE;
}

// --- Compression -----------------------------------------------------------------------------

BOOL CKOClientSocket::LoadZipLibrary()
{
    CDllBinding& zip = ZipLibrary();
    if (zip.Bind())
        return TRUE;
    zip.Unload();  // tried again at the next use
    return FALSE;
}

void CKOClientSocket::SetZipLibraryName(LPCSTR name)
{
    if (zipBinding)
        zipBinding->Unload();
    zipBinding.reset();
    zipLibraryName = name ? name : "KOZip.dll";
}

MsgInflated CKOClientSocket::InflateFrame(const MsgFrame& frame)
{
    if (!LoadZipLibrary())
        return {MsgInflateResult::Damaged, {}};
    return DecompressMsgFrame(frame, ZipLibrary().Export<MsgZipFn>(1));
}

MsgHeader* CKOClientSocket::DecompressMsg(const MsgHeader* message)
{
    if (!message || !IsCompressedMsgId(message->id))
        return nullptr;
    const MsgFrame copy = CopyFrame(message);
    if (copy.Empty())
        return nullptr;
    MsgInflated plain = InflateFrame(copy);
    return plain.result == MsgInflateResult::Ok ? HandOver(std::move(plain.frame)) : nullptr;
}

MsgHeader* CKOClientSocket::CompressMsg(const MsgHeader* message)
{
    if (!message || !LoadZipLibrary())
        return nullptr;
    const MsgFrame copy = CopyFrame(message);
    if (copy.Empty())
        return nullptr;
    MsgFrame packed = CompressMsgFrame(copy, ZipLibrary().Export<MsgZipFn>(0));
    return packed.Empty() ? nullptr : HandOver(std::move(packed));
}
