// CKOClientSocket: sending with the ten reply waiters and the login lock, the receive
// notification over the framing core's reassembler (never a read past a message boundary),
// the receive switches, KOZip.dll and the stream-transform message.
// Thread: the user-interface thread only; OnReceive runs inside any wait step of any wait.
#include "CKOClientSocket.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "DllBinding.h"

int theChatListValue = 2;

namespace {

// One read per notification takes at most this much; the rest comes with the next one.
constexpr size_t kReadChunk = 16 * 1024;

const char* const kZipExports[] = {"compress", "uncompress"};
std::string zipLibraryName = "KOZip.dll";
std::unique_ptr<CDllBinding> zipBinding;  // made for zipLibraryName on first use

CDllBinding& ZipLibrary()
{
    if (!zipBinding) zipBinding = std::make_unique<CDllBinding>(zipLibraryName.c_str(), kZipExports, 2, 0);
    return *zipBinding;
}

// A message block handed over as a MsgHeader (freed with free()).
MsgHeader* HandOver(MsgFrame frame) { return reinterpret_cast<MsgHeader*>(frame.Release()); }

MsgFrame CopyFrame(const MsgHeader* message)
{
    if (!message || message->length > kMaxMsgBodyLength) return {};
    return BuildMsgFrame(message->id, (message->id & MSG_REPLY_FLAG) ? message->extra : 0, MsgBody(message),
                         message->length);
}

}  // namespace

// --- Sending ---------------------------------------------------------------------------------

BOOL CKOClientSocket::SendMsg(MsgHeader* message, INT_PTR wait, uint32_t replyId)
{
    if (m_hSocket == INVALID_SOCKET || m_loginLock) return FALSE;
    if (!message && replyId == 0) return FALSE;
    // A socket error is no send: the caller must not wait for a reply that cannot come.
    if (message && !SendAll(message, int(MsgHeaderSize(message->id) + message->length))) return FALSE;
    if (wait == kNoWait) return TRUE;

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
    if (lockSet) m_loginLock = TRUE;
    return WaitForReply(*waiter, wait, lockSet);
}

BOOL CKOClientSocket::SendAll(const void* bytes, int length)
{
    const int sent = Send(bytes, length);
    return sent != 0 && sent != SOCKET_ERROR;
}

// The wait of SendMsg; the login lock that it set is cleared on every way out.
BOOL CKOClientSocket::WaitForReply(ReplyWaiter& waiter, INT_PTR wait, BOOL lockSet)
{
    const DWORD start = ::GetTickCount();
    ++m_waitNesting;
    auto leave = [&](BOOL result) {
        if (lockSet) m_loginLock = FALSE;
        if (m_waitNesting > 0) --m_waitNesting;  // a close meanwhile has reset it
        return result;
    };
    while (!waiter.done) {
        // Closed meanwhile: the reset has freed every waiter.
        if (m_hSocket == INVALID_SOCKET) return leave(FALSE);
        if (!WaitStep(start, TRUE)) {
            std::free(waiter.reply);
            waiter = ReplyWaiter{};
            if (wait != kWaitDispatched) OnClose(m_lastError);
            ::WSASetLastError(kErrorReplyWait);
            return leave(FALSE);
        }
    }
    MsgHeader* reply = waiter.reply;
    waiter = ReplyWaiter{};
    if (wait != kWaitDispatched && wait != kNoWait) *reinterpret_cast<MsgHeader**>(wait) = reply;
    else std::free(reply);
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
    OnClose(kErrorBrokenStream);
}

// --- Receiving -----------------------------------------------------------------------------

void CKOClientSocket::OnReceive(int error)
{
    m_lastError = error;
    if (error != 0) {
        OnClose(error);
        return;
    }
    if (!m_receiveOn || m_suspendCount > 0) {
        m_receivePending = TRUE;
        return;
    }
    ReadOnce();
}

void CKOClientSocket::ReadOnce()
{
    size_t n = size_t(BytesAvailable());
    if (n == 0) {
        AsyncSelect(0);
        AsyncSelect(kAllEvents);
        return;
    }
    const size_t limit = m_reassembler.ReadLimit();
    if (limit == 0) {  // a refused stream is never read on
        OnClose(kErrorBrokenStream);
        return;
    }
    if (n > limit) n = limit;
    if (n > kReadChunk) n = kReadChunk;
    // Shared by nested reads: each is done with it before it dispatches.
    static BYTE chunk[kReadChunk];
    const int got = Receive(chunk, int(n));
    if (got == 0) {
        OnClose(0);
        return;
    }
    if (got == SOCKET_ERROR) {
        const int why = ::WSAGetLastError();
        if (why != WSAEWOULDBLOCK && why != WSAEINPROGRESS) OnClose(why);
        return;
    }
    switch (m_reassembler.Accept(chunk, size_t(got))) {
    case ReassemblyStatus::NeedMore: return;
    case ReassemblyStatus::Complete: HandleComplete(m_reassembler.TakeMessage()); return;
    case ReassemblyStatus::OutOfMemory: OnClose(m_lastError); return;
    default: OnClose(kErrorBrokenStream); return;  // a lying length, refused before allocating
    }
}

void CKOClientSocket::HandleComplete(MsgFrame frame)
{
    m_lastHeader[0] = frame.Id();
    m_lastHeader[1] = frame.BodyLength();
    m_lastHeader[2] = frame.Extra();
    if (IsCompressedMsgId(frame.Id())) {
        if (!LoadZipLibrary()) {
            OnClose(kErrorBrokenStream);
            return;
        }
        MsgInflated plain = DecompressMsgFrame(frame, ZipLibrary().Export<MsgZipFn>(1));
        if (plain.result != MsgInflateResult::Ok) {
            OnClose(plain.result == MsgInflateResult::OutOfMemory ? m_lastError : int(kErrorBrokenStream));
            return;
        }
        frame = std::move(plain.frame);
        m_lastHeader[0] = frame.Id();
        m_lastHeader[1] = frame.BodyLength();
    }
    for (ReplyWaiter& waiter : m_waiters) {
        if (!waiter.inUse || waiter.done || waiter.expectedId != frame.Id()) continue;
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
    try {
        OnMessage(reinterpret_cast<MsgHeader*>(frame.Data()));
    } catch (...) {
        // A handler that failed this way has left the session in no known state.
        ::ExitProcess(kDispatchFailureExitCode);
    }
}

int CKOClientSocket::BytesAvailable()
{
    if (m_hSocket == INVALID_SOCKET) return 0;
    DWORD n = 0;
    return IOCtl(FIONREAD, &n) ? int(n) : 0;
}

BOOL CKOClientSocket::GetReceiveProgress(int* buffered, int* fullSize) const
{
    const size_t full = m_reassembler.FullSize();
    if (buffered) *buffered = int(m_reassembler.Buffered());
    if (fullSize) *fullSize = int(full);
    return full != 0;
}

// --- Receive control -------------------------------------------------------------------------

void CKOClientSocket::DisableReceive()
{
    m_receiveOn = FALSE;
    if (m_hSocket != INVALID_SOCKET) AsyncSelect(0);
}

void CKOClientSocket::EnableReceive()
{
    if (m_receiveOn) return;
    m_receiveOn = TRUE;
    if (m_hSocket != INVALID_SOCKET) ResumeNotifications();
}

void CKOClientSocket::SuspendReceive()
{
    ++m_suspendCount;
    if (m_hSocket != INVALID_SOCKET) AsyncSelect(0);
}

void CKOClientSocket::ResumeReceive()
{
    if (m_suspendCount <= 0) return;
    --m_suspendCount;
    ResumeNotifications();
}

void CKOClientSocket::ResumeNotifications()
{
    if (!m_receiveOn || m_suspendCount > 0 || m_hSocket == INVALID_SOCKET) return;
    AsyncSelect(kAllEvents);
    // A handler that switches receiving back on runs inside a read begun here: the read loop
    // below goes on when it returns, so that a queue of held messages never nests deeper. A
    // notification swallowed meanwhile is read at once, since none follows it until a read.
    if (m_resumeReading) {
        m_resumeAgain = TRUE;
        if (m_receivePending) {
            m_receivePending = FALSE;
            OnReceive(0);
        }
        return;
    }
    m_resumeReading = TRUE;
    do {
        m_resumeAgain = FALSE;
        // Data that came while the notifications were off is read now, not at the next arrival.
        if (m_receivePending || BytesAvailable() > 0) {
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
    if (zip.Bind()) return TRUE;
    zip.Unload();  // tried again at the next use
    return FALSE;
}

void CKOClientSocket::SetZipLibraryName(LPCSTR name)
{
    if (zipBinding) zipBinding->Unload();
    zipBinding.reset();
    zipLibraryName = name ? name : "KOZip.dll";
}

MsgHeader* CKOClientSocket::DecompressMsg(const MsgHeader* message)
{
    if (!message || !IsCompressedMsgId(message->id) || !LoadZipLibrary()) return nullptr;
    const MsgFrame copy = CopyFrame(message);
    if (copy.Empty()) return nullptr;
    MsgInflated plain = DecompressMsgFrame(copy, ZipLibrary().Export<MsgZipFn>(1));
    return plain.result == MsgInflateResult::Ok ? HandOver(std::move(plain.frame)) : nullptr;
}

MsgHeader* CKOClientSocket::CompressMsg(const MsgHeader* message)
{
    if (!message || !LoadZipLibrary()) return nullptr;
    const MsgFrame copy = CopyFrame(message);
    if (copy.Empty()) return nullptr;
    MsgFrame packed = CompressMsgFrame(copy, ZipLibrary().Export<MsgZipFn>(0));
    return packed.Empty() ? nullptr : HandOver(std::move(packed));
}
