// The music player program's control (MusicPlayer.h): the player's window is looked up while
// it is unknown, and once found used for every command until MusicPlayerClose.
#include "MusicPlayer.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "ByteOrder.h"
#include "GameLog.h"

namespace {

const char kTitlePrefix[] = "KOMusic";
const size_t kTitlePrefixLength = sizeof kTitlePrefix - 1;
const int kTitleRead = 256;

std::string g_playerPath;
HWND g_playerWindow = nullptr;
HWND g_clientWindow = nullptr;

// The path is quoted, so that a blank in the shared folder's name cannot make another program
// of the command line.
BOOL StartPlayer()
{
    if (g_playerPath.empty())
        return FALSE;
    std::string commandLine = "\"" + g_playerPath + "\"";
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOW;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(g_playerPath.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process))
        return FALSE;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return TRUE;
}

BOOL CALLBACK TakeFirstPlayerWindow(HWND window, LPARAM found)
{
    char title[kTitleRead + 1] = {};
    GetWindowTextA(window, title, sizeof title);
    if (strncmp(title, kTitlePrefix, kTitlePrefixLength) != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

bool KnowPlayerWindow()
{
    if (!g_playerWindow)
        g_playerWindow = FindMusicPlayerWindow();
    return g_playerWindow != nullptr;
}

// The client window as the player reads it: its handle's low 32 bits (window handles fit in
// them on 64-bit Windows too), then the path with its NUL when there is one.
LRESULT SendCommand(ULONG_PTR word, LPCSTR path)
{
    const size_t pathBytes = path ? strlen(path) + 1 : 0;
    std::vector<uint8_t> data(4 + pathBytes);
    StoreU32(data.data(), uint32_t(reinterpret_cast<uintptr_t>(g_clientWindow)));
    if (path)
        memcpy(data.data() + 4, path, pathBytes);
    COPYDATASTRUCT record = {};
    record.dwData = word;
    record.cbData = DWORD(data.size());
    record.lpData = data.data();
    return SendMessageA(g_playerWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&record));
}

}  // namespace

HWND FindMusicPlayerWindow()
{
    HWND found = nullptr;
    EnumWindows(TakeFirstPlayerWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

BOOL LaunchMusicPlayer(LPCSTR sharedFolder, HWND clientWindow)
{
    g_clientWindow = clientWindow;
    g_playerPath = std::string(sharedFolder ? sharedFolder : "") + "\\komusic.exe";
    return StartPlayer();
}

void MusicPlayerPlay(LPCSTR path, int loop)
{
    if (!KnowPlayerWindow()) {
        if (g_clientWindow)
            StartPlayer();
        return;
    }
    // Cut to the player's limit it would name another file; no music is the lesser fault.
    if (!path)
        return;
    if (strlen(path) + 1 > kMusicMaxPath) {
        WriteErrorLog("DG_ERROR", "MusicPlayer", __LINE__, "MusicPlayerPlay: path too long");
        return;
    }
    SendCommand(loop ? kMusicPlayLooped : kMusicPlayOnce, path);
}

LRESULT MusicPlayerStop()
{
    if (!KnowPlayerWindow())
        return 0;
    return SendCommand(kMusicStop, nullptr);
}

void MusicPlayerClose()
{
    MusicPlayerStop();
    g_playerWindow = nullptr;
    g_clientWindow = nullptr;
}
