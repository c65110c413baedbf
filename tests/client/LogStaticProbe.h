// A floating-text static on a hidden parent of the test, attached to a session socket as its
// log static while the probe lives: the lines the socket logged are its labels' texts (those
// started, in start order) followed by the texts still waiting in its queue.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "CFloatTextStatic.h"
#include "CKOClientSocket.h"

class LogStaticProbe {
public:
    explicit LogStaticProbe(CKOClientSocket& socket) : socket_(socket)
    {
        parent_ = ::CreateWindowExA(0, "STATIC", "log parent", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr,
                                    ::GetModuleHandleA(nullptr), nullptr);
        const RECT r = {0, 0, 10, 10};
        static_.Create("", WS_CHILD, r, CWnd::FromHandle(parent_));
        socket_.AttachLogStatic(&static_);
    }
    ~LogStaticProbe()
    {
        socket_.AttachLogStatic(nullptr);
        static_.DestroyWindow();
        ::DestroyWindow(parent_);
    }
    LogStaticProbe(const LogStaticProbe&) = delete;
    LogStaticProbe& operator=(const LogStaticProbe&) = delete;

    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        for (int i = 0; i < static_.m_nextItem; ++i) lines.push_back(std::string(static_.m_items[i].m_text));
        for (int i = 0; i < CFloatTextStatic::kQueueSlots; ++i) {
            const char* slot = static_.m_queue[(static_.m_queueRead + i) % CFloatTextStatic::kQueueSlots];
            if (!slot[0])
                break;
            lines.push_back(slot);
        }
        return lines;
    }

private:
    CKOClientSocket& socket_;
    HWND parent_ = nullptr;
    CFloatTextStatic static_;
};
