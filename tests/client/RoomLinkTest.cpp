// The room link with the test as the lobby: the test makes the shared record "KO_ROOM_REC"
// and a room window of its own, and looks at what the window was posted and sent.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "MessagePump.h"
#include "RoomLink.h"

namespace {

// The tag and data are filled only for WM_COPYDATA, and lParam only for the notify message.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    ULONG_PTR tag = 0;
    std::string data;
};
// Filled by RoomProc, which runs on the thread that made the window. Where messages are expected
// that is the test's own thread, so there is no lock.
std::vector<Received> received;

LRESULT CALLBACK RoomProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kRoomNotifyMessage) {
        received.push_back({message, wParam, lParam, 0, {}});
        return 0;
    }
    if (message == WM_COPYDATA) {
        const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        // The block behind lParam is valid only while the message is being handled, so its bytes
        // are copied and lParam is recorded as 0 instead of a pointer that would go stale.
        received.push_back(
            {message, wParam, 0, copy->dwData, std::string(static_cast<const char*>(copy->lpData), copy->cbData)});
        return TRUE;
    }
    return ::DefWindowProcA(hwnd, message, wParam, lParam);
}

// Registering the class succeeds only the first time; later calls fail because it exists already,
// which does no harm as the window is then made from the existing class. The window is never
// shown, and it belongs to the calling thread, which alone can take its messages.
HWND MakeRoomWindow()
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RoomProc;
    wc.hInstance = ::GetModuleHandleA(nullptr);
    wc.lpszClassName = "RoomLinkTestRoom";
    ::RegisterClassA(&wc);
    return ::CreateWindowExA(0, wc.lpszClassName, "room", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, wc.hInstance,
                             nullptr);
}

// The lobby's shared record, with the room window's handle at its place.
class Lobby {
public:
    explicit Lobby(HWND room, DWORD size = sizeof(RoomRecord))
    {
        // The mapping is backed by the page file and is found by its name. The name lasts only
        // while something holds the mapping open, so a test without a Lobby finds no record.
        mapping_ = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, size, kRoomRecordName);
        view_ = static_cast<BYTE*>(::MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, size));
        // A record made too small on purpose has no room for the handle, as its place lies beyond
        // the end.
        if (view_ && size >= sizeof(RoomRecord))
            SetRoom(room);
    }
    ~Lobby()
    {
        if (view_)
            ::UnmapViewOfFile(view_);
        if (mapping_)
            ::CloseHandle(mapping_);
    }
    void SetRoom(HWND room)
    {
        // Window handles have only 32 significant bits, even in a 64-bit process, so the record's
        // 4 bytes hold one in full. The view must exist before this is called.
        const uint32_t handle = uint32_t(reinterpret_cast<ULONG_PTR>(room));
        std::memcpy(view_ + 13036, &handle, 4);
    }
    bool Ready() const { return view_ != nullptr; }

private:
    HANDLE mapping_ = nullptr;
    BYTE* view_ = nullptr;
};

// Builds the expected 40-byte block: the text from offset 0 padded with zeros, the value at offset
// 32, and zeros in the last 4 bytes. Comparing all of it also catches stray bytes after the text.
std::string Block(const std::string& text, uint32_t value)
{
    std::string block(40, '\0');
    std::memcpy(&block[0], text.data(), text.size());
    std::memcpy(&block[32], &value, 4);
    return block;
}

class RoomLink : public testing::Test {
protected:
    void SetUp() override
    {
        received.clear();
        room_ = MakeRoomWindow();
    }
    void TearDown() override
    {
        // Runs after a failed assertion too, so a link left open by one test does not reach the
        // next.
        CloseRoomLink();
        ::DestroyWindow(room_);
    }
    HWND room_ = nullptr;
};

}  // namespace

TEST_F(RoomLink, WithoutALobbyNothingOpens)
{
    EXPECT_EQ(OpenRoomLink(), 0);
    EXPECT_EQ(SendRoomCopyData("hello", 1, 0), 0);
    EXPECT_FALSE(IsRoomLinkOpen());
    NotifyRoomWindow();
    // A posted message would show up only once messages are pumped, so the test gives it time
    // before claiming that none came.
    PumpFor(50);
    EXPECT_TRUE(received.empty());
}

TEST_F(RoomLink, NotifyPostsMessage1166WithWParam4)
{
    Lobby lobby(room_);
    ASSERT_TRUE(lobby.Ready());
    NotifyRoomWindow();  // the link is closed: nothing
    ASSERT_EQ(OpenRoomLink(), 1);
    NotifyRoomWindow();
    // The notification is posted, not sent, so nothing has arrived when NotifyRoomWindow returns.
    ASSERT_TRUE(PumpUntil([] { return !received.empty(); }));
    EXPECT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].message, kRoomNotifyMessage);
    EXPECT_EQ(received[0].wParam, WPARAM(4));
    EXPECT_EQ(received[0].lParam, 0);
}

TEST_F(RoomLink, CopyDataArrivesByteForByte)
{
    Lobby lobby(room_);
    ASSERT_TRUE(lobby.Ready());
    const std::string gbk = "\xC4\xE3\xBA\xC3";  // two double-byte characters
    // The text field takes 31 bytes and a closing null. With 30 letters before it, a pair would
    // fill bytes 31 and 32, so it is dropped whole and 30 letters remain; with 27 letters both
    // pairs end exactly at byte 31.
    struct Case {
        const char* name;
        std::string text;
        std::string arrives;
    } cases[] = {
        {"short text", "hello", "hello"},
        {"40 characters: the first 31", std::string(40, 'a'), std::string(31, 'a')},
        {"a double-byte character across the cut is left out", std::string(30, 'b') + gbk, std::string(30, 'b')},
        {"double-byte characters that fit", std::string(27, 'c') + gbk, std::string(27, 'c') + gbk},
        {"empty", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        EXPECT_EQ(SendRoomCopyData(c.text.c_str(), 0x01020304, 9), 1);
        // No pumping is needed: WM_COPYDATA is sent, so RoomProc has already run by the time the
        // call returns.
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].message, UINT(WM_COPYDATA));
        EXPECT_EQ(received[0].wParam, WPARAM(9));
        EXPECT_EQ(received[0].tag, ULONG_PTR(0xFFF03001));
        EXPECT_EQ(received[0].data, Block(c.arrives, 0x01020304));
        EXPECT_FALSE(IsRoomLinkOpen());  // opened for the call and closed again
    }
    // With the link opened beforehand, the send must use it and not close it, unlike the calls
    // above.
    ASSERT_EQ(OpenRoomLink(), 1);
    EXPECT_EQ(SendRoomCopyData("open", 5, 0), 1);
    EXPECT_TRUE(IsRoomLinkOpen());  // left open as it was
}

TEST_F(RoomLink, NoRoomWindowNothingIsSent)
{
    Lobby lobby(nullptr);
    ASSERT_TRUE(lobby.Ready());
    ASSERT_EQ(OpenRoomLink(), 1);
    EXPECT_EQ(SendRoomCopyData("x", 1, 0), 0);
    // A handle that was real but whose window is gone: it is not null, so a check for null alone
    // would let it through.
    const HWND closed = MakeRoomWindow();
    ::DestroyWindow(closed);
    lobby.SetRoom(closed);
    EXPECT_EQ(SendRoomCopyData("x", 1, 0), 0);
    NotifyRoomWindow();
    PumpFor(50);
    EXPECT_TRUE(received.empty());
}

// The send has to give up by itself, because the room thread is released only after the answer has
// been checked. A send without a time limit would hold the test until the thread's own 60-second
// wait ran out.
TEST_F(RoomLink, AHungRoomWindowAnswers0)
{
    // The room window lives on a thread that stops taking messages until the test is done.
    HANDLE release = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE made = ::CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HWND hung = nullptr;
    std::thread room([&] {
        hung = MakeRoomWindow();
        ::SetEvent(made);
        ::WaitForSingleObject(release, 60000);
        ::DestroyWindow(hung);
    });
    // Waiting for this event also makes it certain that the other thread has written the window
    // handle before it is read here.
    ASSERT_EQ(::WaitForSingleObject(made, 10000), WAIT_OBJECT_0);
    {
        Lobby lobby(hung);
        ASSERT_TRUE(lobby.Ready());
        EXPECT_EQ(SendRoomCopyData("anyone?", 1, 0), 0);
    }
    ::SetEvent(release);
    // The thread must be finished before the handles are closed, since it waits on one of them and
    // its lambda refers to this function's variables.
    room.join();
    ::CloseHandle(release);
    ::CloseHandle(made);
}

TEST_F(RoomLink, ARecordTooSmallDoesNotOpen)
{
    // The name is right, but 100 bytes take up a single page, far short of the handle's place at
    // offset 13036. Opening must therefore fail rather than read past the record.
    Lobby lobby(room_, 100);
    ASSERT_TRUE(lobby.Ready());
    EXPECT_EQ(OpenRoomLink(), 0);
    EXPECT_FALSE(IsRoomLinkOpen());
    EXPECT_EQ(SendRoomCopyData("x", 1, 0), 0);
}
