// A raw Winsock client of the stand-in game server for its tests: it frames and reads
// messages with the client's framing core, reading as the session socket does (never past a
// message boundary), and inflates compressed messages over zlib.
#pragma once
#include <winsock2.h>
#include <ws2tcpip.h>
#include <zlib.h>

#include <cstring>
#include <string>

#include "LoginMessages.h"
#include "MsgIds.h"
#include "MsgReassembler.h"

inline int TestUncompress(BYTE* dst, unsigned long* dstLength, const BYTE* src, unsigned long srcLength)
{
    return uncompress(dst, dstLength, src, srcLength);
}

class TestClient {
public:
    explicit TestClient(WORD port)
    {
        WSADATA data;
        wsaStarted = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = htons(port);
        if (s != INVALID_SOCKET && connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
            closesocket(s);
            s = INVALID_SOCKET;
        }
    }
    ~TestClient()
    {
        if (s != INVALID_SOCKET)
            closesocket(s);
        if (wsaStarted)
            WSACleanup();
    }
    TestClient(const TestClient&) = delete;
    TestClient& operator=(const TestClient&) = delete;

    bool Connected() const { return s != INVALID_SOCKET; }

    bool SendBytes(const std::string& bytes)
    {
        return s != INVALID_SOCKET && send(s, bytes.data(), int(bytes.size()), 0) == int(bytes.size());
    }
    bool Send(DWORD id, DWORD extra, const std::string& body = {})
    {
        const MsgFrame frame = BuildMsgFrame(id, extra, body.data(), body.size());
        return SendBytes(std::string(reinterpret_cast<const char*>(frame.Data()), frame.Size()));
    }
    bool Login(const char* user, uint32_t seat, const char* account = "acct")
    {
        LaunchRecord record = {};
        SetLaunchText(record.user, user);
        SetLaunchText(record.account, account);
        record.seat = seat;
        const LoginRequestBody body = MakeLoginRequestBody(record);
        return Send(MSG_LOGIN, 0, std::string(reinterpret_cast<const char*>(&body), sizeof body));
    }

    // The next whole message as it came (compressed ones still compressed), within timeoutMs
    // (0: only what is already there); empty on time-out, close or a refused length.
    MsgFrame NextRaw(DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        while (s != INVALID_SOCKET) {
            const DWORD spent = GetTickCount() - start;
            if (!Readable(spent >= timeoutMs ? 0 : timeoutMs - spent))
                return {};
            BYTE chunk[4096];
            const size_t limit = std::min(reassembler.ReadLimit(), sizeof chunk);
            const int n = recv(s, reinterpret_cast<char*>(chunk), int(limit), 0);
            if (n <= 0) {
                peerClosed = true;
                return {};
            }
            ++reads;
            const ReassemblyStatus status = reassembler.Accept(chunk, size_t(n));
            if (status == ReassemblyStatus::Complete)
                return reassembler.TakeMessage();
            if (status != ReassemblyStatus::NeedMore)
                return {};
        }
        return {};
    }
    // The same, compressed messages handed over plain.
    MsgFrame Next(DWORD timeoutMs)
    {
        MsgFrame frame = NextRaw(timeoutMs);
        if (frame.Empty() || !IsCompressedMsgId(frame.Id()))
            return frame;
        return DecompressMsgFrame(frame, TestUncompress).frame;
    }
    // True once the server has closed the connection, within timeoutMs.
    bool ClosedByPeer(DWORD timeoutMs)
    {
        const DWORD start = GetTickCount();
        while (!peerClosed && GetTickCount() - start < timeoutMs) NextRaw(timeoutMs - (GetTickCount() - start));
        return peerClosed;
    }

    int reads = 0;

private:
    bool Readable(DWORD timeoutMs)
    {
        fd_set set;
        FD_ZERO(&set);
        FD_SET(s, &set);
        timeval wait = {LONG(timeoutMs / 1000), LONG(timeoutMs % 1000 * 1000)};
        return select(0, &set, nullptr, nullptr, &wait) == 1;
    }

    bool wsaStarted = false;
    SOCKET s = INVALID_SOCKET;
    bool peerClosed = false;
    CMsgReassembler reassembler;
};
