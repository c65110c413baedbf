// What the tests of the framework's own messages share: a main window of the test that stands
// for the game's dialog, a logged-in session with receiving on, and the notices and questions
// that they send.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SessionFixture.h"

// A visible top-level window that counts the WM_CLOSE it is sent (and runs onClose for each), as
// the application's main window while it lives.
class MainWindow {
public:
    explicit MainWindow(CWinApp& app) : app_(app)
    {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = ::GetModuleHandleA(nullptr);
        wc.lpszClassName = "SessionTestMain";
        ::RegisterClassA(&wc);
        hwnd_ = ::CreateWindowExA(0, "SessionTestMain", "main", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                  wc.hInstance, nullptr);
        wnd_.Attach(hwnd_);
        app_.m_pMainWnd = &wnd_;
        closes = 0;
        onClose = nullptr;
    }
    ~MainWindow()
    {
        onClose = nullptr;
        app_.m_pMainWnd = nullptr;
        wnd_.Detach();
        ::DestroyWindow(hwnd_);
    }
    inline static int closes = 0;
    inline static std::function<void()> onClose;

private:
    static LRESULT CALLBACK Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        if (message == WM_CLOSE) {
            ++closes;
            if (onClose)
                onClose();
            return 0;
        }
        return ::DefWindowProcA(hwnd, message, wParam, lParam);
    }
    CWinApp& app_;
    HWND hwnd_ = nullptr;
    CWnd wnd_;
};
class SessionMessages : public SessionTest {
protected:
    void SetUp() override
    {
        SessionTest::SetUp();
        main_ = std::make_unique<MainWindow>(registry_.App());
    }
    void TearDown() override
    {
        SessionTest::TearDown();
        main_.reset();
    }
    // A logged-in session with receiving on, nothing of a case before it recorded.
    void Start()
    {
        ASSERT_TRUE(StartAndLogin());
        client_.EnableReceive();
        SessionRecord::Clear();
        client_.closes.clear();
        client_.closeReasons.clear();
        client_.closeNotifications = 0;
        client_.serverQuits.clear();
        client_.m_closeReason = CKOClientSocket::kCloseNone;
        MainWindow::closes = 0;
    }
    static const char* EndName(ConnectionEnd end) { return end == ConnectionEnd::HalfClose ? "half-close" : "reset"; }
    // One message from the server, dispatched: the framework dispatcher's result.
    BOOL Send(DWORD id, DWORD extra, const Bytes& body)
    {
        const size_t before = client_.dispatched.size();
        EXPECT_TRUE(Deliver({{id, extra, AsString(body)}}));
        if (client_.dispatched.size() != before + 1) {
            ADD_FAILURE() << "not dispatched: " << std::hex << id;
            return FALSE;
        }
        return client_.dispatched.back().handled;
    }
    static CString Formatted(UINT id, const char* text)
    {
        CString format, out;
        format.LoadString(id);
        out.Format(format, text);
        return out;
    }
    // The frames pushed at once; the first box stands until every one has been dispatched or
    // the session is over. Whether it was over while that box stood.
    bool DeliverBehindTheFirstBox(std::vector<ServerFrame> frames)
    {
        const size_t want = client_.dispatched.size() + frames.size();
        bool overInTheBox = false;
        SessionRecord::duringNextBox = [&] {
            PumpUntil([&] { return client_.dispatched.size() >= want || client_.m_hSocket == INVALID_SOCKET; });
            overInTheBox = client_.m_hSocket == INVALID_SOCKET;
        };
        EXPECT_TRUE(Deliver(std::move(frames)));
        return overInTheBox;
    }
    // Each box as the player reads it: its text, or its string id's.
    static std::vector<std::string> ShownTexts()
    {
        std::vector<std::string> texts;
        for (const ShownBox& box : SessionRecord::shown) texts.push_back(box.id ? IdText(box.id) : box.text);
        return texts;
    }
    // Fails on an id that the resource module does not hold, whose text would read empty.
    static std::string IdText(UINT id)
    {
        CString text;
        EXPECT_TRUE(text.LoadString(id)) << "string " << id << " is not in the resource module";
        return std::string(text);
    }
    std::unique_ptr<MainWindow> main_;
};

// A notice with the text "notice <n>" in an OK box, and its close and quit flags.
inline ServerFrame BoxNotice(int n, uint32_t closeFlag = 0, uint32_t quitFlag = 0)
{
    const std::string text = "notice " + std::to_string(n);
    return {MSG_NOTICE, 0, AsString(NoticeBytes(0, MB_OK, IDOK, -1, closeFlag, quitFlag, 100, TextBytes(text)))};
}

// A notice that opens no box.
inline ServerFrame BareNotice(uint32_t closeFlag, uint32_t quitFlag)
{
    return {MSG_NOTICE, 0, AsString(NoticeBytes(-1, 0, 0, -1, closeFlag, quitFlag, 0, {}))};
}

// A question whose box would answer No by itself.
inline ServerFrame NoByDefault(uint32_t questionId)
{
    return {MSG_QUESTION, 0, AsString(Concat(Words({questionId, MB_YESNO | MB_DEFBUTTON2, 0, 0}), TextBytes("stay?")))};
}

// Box notices 0 and then from first to last, with one more message in the second place.
inline std::vector<ServerFrame> StandingBoxThen(ServerFrame second, int first, int last)
{
    std::vector<ServerFrame> frames = {BoxNotice(0), std::move(second)};
    for (int n = first; n <= last; ++n) frames.push_back(BoxNotice(n));
    return frames;
}

inline std::vector<std::string> NoticeTexts(std::initializer_list<int> numbers)
{
    std::vector<std::string> texts;
    for (int n : numbers) texts.push_back("notice " + std::to_string(n));
    return texts;
}
