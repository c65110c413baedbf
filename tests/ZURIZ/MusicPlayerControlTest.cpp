// The music player control against the stand-in komusic.exe, copied into a shared folder whose
// name has a blank, and against windows of the test's own that only carry a player's title.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "KOMusicStandIn.h"
#include "MusicPlayer.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestLog.h"
#include "TestProgram.h"

namespace {

std::vector<std::string> LogLines(const TempFolder& folder)
{
    std::vector<std::string> lines;
    const std::string text = ReadFileText(folder / KOMUSIC_LOG_NAME);
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

std::string Hex8(uintptr_t value)
{
    char text[16];
    snprintf(text, sizeof text, "%08lX", static_cast<unsigned long>(uint32_t(value)));
    return text;
}

std::string Command(ULONG_PTR word, HWND client, const std::string& path = {})
{
    std::string line = Hex8(word) + " " + Hex8(reinterpret_cast<uintptr_t>(client));
    if (!path.empty())
        line += " " + path;
    return line;
}

// Polls for at most ten seconds.
template <class Condition>
bool Eventually(Condition condition)
{
    for (int i = 0; i < 200; ++i) {
        if (condition())
            return true;
        Sleep(50);
    }
    return condition();
}

// A top-level window of the test with a title of choice; it keeps the copy-data records it gets.
struct TitledWindow {
    explicit TitledWindow(const char* title)
    {
        static const ATOM kClass = [] {
            WNDCLASSA c = {};
            c.lpfnWndProc = Proc;
            c.hInstance = GetModuleHandleA(nullptr);
            c.lpszClassName = "MusicTestWindow";
            return RegisterClassA(&c);
        }();
        (void)kClass;
        window = CreateWindowA("MusicTestWindow", title, WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                               GetModuleHandleA(nullptr), this);
    }
    ~TitledWindow() { Destroy(); }
    void Destroy()
    {
        if (window)
            DestroyWindow(window);
        window = nullptr;
    }
    static LRESULT CALLBACK Proc(HWND w, UINT m, WPARAM wp, LPARAM lp)
    {
        if (m == WM_NCCREATE)
            SetWindowLongPtrA(w, GWLP_USERDATA, LONG_PTR(reinterpret_cast<CREATESTRUCTA*>(lp)->lpCreateParams));
        auto* self = reinterpret_cast<TitledWindow*>(GetWindowLongPtrA(w, GWLP_USERDATA));
        if (m == WM_COPYDATA && self) {
            const auto* record = reinterpret_cast<const COPYDATASTRUCT*>(lp);
            const auto* bytes = static_cast<const char*>(record->lpData);
            self->received.push_back({record->dwData, std::string(bytes, bytes + record->cbData)});
            return TRUE;
        }
        return DefWindowProcA(w, m, wp, lp);
    }
    struct Record {
        ULONG_PTR word;
        std::string data;
    };
    HWND window = nullptr;
    std::vector<Record> received;
};

LRESULT SendRecord(HWND to, ULONG_PTR word, const std::string& data)
{
    COPYDATASTRUCT record = {word, DWORD(data.size()), const_cast<char*>(data.data())};
    return SendMessageA(to, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
}

std::string WindowBytes(HWND window)
{
    const uint32_t value = uint32_t(reinterpret_cast<uintptr_t>(window));
    return std::string(reinterpret_cast<const char*>(&value), 4);
}

}  // namespace

TEST(MusicPlayerControl, StartsPlaysStopsAndClosesTheStandInPlayer)
{
    const TempFolder shared("shared music");
    ASSERT_TRUE(shared.CopyIn(TestBinFolder() + "\\komusic.exe", "komusic.exe"));
    TitledWindow client("music client");
    ASSERT_TRUE(client.window);
    const std::string song = shared.path + "\\Sound\\back ground.wav";

    // While a copy "runs" (the test holds its mutex), the launch and the restart of a play
    // before any player window exists both end at once, and nothing is sent.
    HANDLE running = CreateMutexA(nullptr, FALSE, KOMUSIC_RUNNING_MUTEX);
    ASSERT_TRUE(running);
    ASSERT_TRUE(LaunchMusicPlayer(shared.path.c_str(), client.window));
    MusicPlayerPlay(song.c_str(), 1);
    EXPECT_TRUE(Eventually([&] { return LogLines(shared).size() >= 2; }));
    EXPECT_EQ(LogLines(shared), (std::vector<std::string>{"second start", "second start"}));
    CloseHandle(running);

    // The next play starts it for real; the music begins with the play after its window exists.
    MusicPlayerPlay(song.c_str(), 1);
    ASSERT_TRUE(Eventually([] { return FindWindowA(nullptr, KOMUSIC_WINDOW_TITLE) != nullptr; }));
    const HWND player = FindWindowA(nullptr, KOMUSIC_WINDOW_TITLE);
    DWORD playerId = 0;
    GetWindowThreadProcessId(player, &playerId);
    HANDLE playerProcess = OpenProcess(SYNCHRONIZE, FALSE, playerId);
    ASSERT_TRUE(playerProcess);

    const std::string longest(kMusicMaxPath - 1, 'p');  // with its NUL it just fits
    MusicPlayerPlay(song.c_str(), 1);
    MusicPlayerPlay(song.c_str(), 0);
    MusicPlayerPlay(longest.c_str(), 1);
    const LogWatch log;
    MusicPlayerPlay((longest + "q").c_str(), 1);  // one byte too long: not sent, but logged
    EXPECT_NE(log.Text().find("\xCE\xC4\xBC\xFE: MusicPlayer\r\n"), std::string::npos) << log.Text();  // 文件
    EXPECT_NE(log.Text().find("\xCB\xB5\xC3\xF7: DG_ERROR\r\n"), std::string::npos) << log.Text();     // 说明
    EXPECT_EQ(MusicPlayerStop(), TRUE);
    // The stand-in takes only its commands in their form.
    const std::string w = WindowBytes(client.window);
    const struct {
        ULONG_PTR word;
        std::string data;
        BOOL taken;
    } records[] = {
        {0x20001, w + "x" + std::string(1, '\0'), TRUE},
        {0x60001, w, TRUE},
        {0x30001, w + "x" + std::string(1, '\0'), FALSE},  // unknown word
        {0x10001, w + "x", FALSE},                         // no NUL
        {0x10001, w + "x" + std::string(2, '\0'), FALSE},  // longer than its path claims
        {0x80000, w.substr(0, 3), FALSE},                  // short of its window
        {0x10001, w, FALSE},                               // no path at all
    };
    for (const auto& r : records) EXPECT_EQ(SendRecord(player, r.word, r.data), r.taken) << std::hex << r.word;
    MusicPlayerClose();

    const std::vector<std::string> expected = {
        "second start",
        "second start",
        "started",
        Command(kMusicPlayLooped, client.window, song),
        Command(kMusicPlayOnce, client.window, song),
        Command(kMusicPlayLooped, client.window, longest),
        Command(kMusicStop, client.window),
        Command(0x20001, client.window, "x"),
        Command(0x60001, client.window),
        Command(kMusicStop, client.window),
    };
    EXPECT_EQ(LogLines(shared), expected);

    // It ends itself once the client window of its last command is gone.
    client.Destroy();
    EXPECT_EQ(WaitForSingleObject(playerProcess, 10000), WAIT_OBJECT_0);
    CloseHandle(playerProcess);
}

TEST(MusicPlayerControl, ClosedControlSearchesAgainByCaseSensitiveTitlePrefix)
{
    // No client window after the close: with no player window nothing is started or sent.
    MusicPlayerClose();
    TitledWindow otherCase("komusic player");
    MusicPlayerPlay("C:\\a.wav", 1);
    EXPECT_TRUE(otherCase.received.empty());
    EXPECT_EQ(FindMusicPlayerWindow(), nullptr);

    TitledWindow prefixed("KOMusicBox 2");
    EXPECT_EQ(FindMusicPlayerWindow(), prefixed.window);
    MusicPlayerPlay("C:\\a.wav", 0);
    ASSERT_EQ(prefixed.received.size(), 1u);
    EXPECT_EQ(prefixed.received[0].word, kMusicPlayOnce);
    EXPECT_EQ(prefixed.received[0].data, std::string(4, '\0') + "C:\\a.wav" + std::string(1, '\0'));
    EXPECT_TRUE(otherCase.received.empty());
    MusicPlayerClose();
}
