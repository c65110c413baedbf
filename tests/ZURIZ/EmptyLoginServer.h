// A game server of the tests' own that takes one connection on 127.0.0.1, answers its login as
// accepted with the player records it is given (by default none at all), and waits for the
// client to go. The stand-in server always lists the players it has, so it cannot give these
// replies.
#pragma once
#include <winsock2.h>

#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "LoginMessages.h"
#include "MsgIds.h"

class EmptyLoginServer {
public:
    explicit EmptyLoginServer(std::vector<LoginPlayerRecord> records = {}) : records_(std::move(records))
    {
        WSADATA data;
        wsaStarted_ = WSAStartup(MAKEWORD(2, 2), &data) == 0;
        listener_ = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof address;
        if (listener_ == INVALID_SOCKET ||
            bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0 || listen(listener_, 1) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~EmptyLoginServer()
    {
        closesocket(listener_);  // ends a pending accept
        if (thread_.joinable())
            thread_.join();
        if (wsaStarted_)
            WSACleanup();
    }
    EmptyLoginServer(const EmptyLoginServer&) = delete;
    EmptyLoginServer& operator=(const EmptyLoginServer&) = delete;

    // 0 when the server could not listen.
    WORD Port() const { return port_; }

private:
    void Serve()
    {
        SOCKET peer = accept(listener_, nullptr, nullptr);
        if (peer == INVALID_SOCKET)
            return;
        // Bounded: a client that never sends its login or never goes is left after 30 s.
        DWORD timeoutMs = 30000;
        setsockopt(peer, SOL_SOCKET, SO_RCVTIMEO, reinterpret_cast<const char*>(&timeoutMs), sizeof timeoutMs);
        char request[8 + sizeof(LoginRequestBody)];
        int got = 0;
        while (got < int(sizeof request)) {
            const int n = recv(peer, request + got, int(sizeof request) - got, 0);
            if (n <= 0)
                break;
            got += n;
        }
        const std::vector<BYTE> body = BuildLoginReplyBody(2, records_, "", nullptr);
        const uint32_t head[3] = {MSG_LOGIN_REPLY, uint32_t(body.size()), kLoginResultAccepted};
        std::string reply(reinterpret_cast<const char*>(head), sizeof head);
        reply.append(body.begin(), body.end());
        send(peer, reply.data(), int(reply.size()), 0);
        char rest[64];
        while (recv(peer, rest, sizeof rest, 0) > 0) {}
        closesocket(peer);
    }

    std::vector<LoginPlayerRecord> records_;
    bool wsaStarted_ = false;
    SOCKET listener_ = INVALID_SOCKET;
    WORD port_ = 0;
    std::thread thread_;
};
