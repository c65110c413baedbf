// komusic.exe: the stand-in music player. One hidden top-level window takes the game's
// WM_COPYDATA commands and appends each to komusic.log beside the program; it plays nothing.
// It ends once the client window of its last command is gone.
#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "ByteOrder.h"
#include "KOMusicStandIn.h"

namespace {

const UINT_PTR kWatchTimer = 1;
const UINT kWatchMs = 200;
// A copy that never gets a command (its game is gone before its first one) ends after this.
const DWORD kIdleEndMs = 60000;

std::string g_logPath;
HWND g_lastClient = nullptr;
DWORD g_startTick = 0;

bool ClientGone()
{
    if (g_lastClient)
        return !IsWindow(g_lastClient);
    return GetTickCount() - g_startTick > kIdleEndMs;
}

void AppendLog(const std::string& line)
{
    FILE* file = fopen(g_logPath.c_str(), "ab");
    if (!file)
        return;
    fwrite(line.data(), 1, line.size(), file);
    fputc('\n', file);
    fclose(file);
}

bool CarriesPath(ULONG_PTR word) { return word == 0x10001 || word == 0x00001 || word == 0x20001; }
bool CarriesWindowOnly(ULONG_PTR word) { return word == 0x80000 || word == 0x60001; }

// TRUE when the record is a command in its form: the u32 client window, then for a file
// command the path whose NUL is the record's last byte.
BOOL TakeCommand(const COPYDATASTRUCT& record)
{
    const auto* data = static_cast<const char*>(record.lpData);
    const DWORD size = record.cbData;
    if (!data || size < 4)
        return FALSE;
    if (CarriesPath(record.dwData)) {
        if (size < 5 || data[size - 1] != '\0' || strlen(data + 4) != size - 5)
            return FALSE;
    } else if (!CarriesWindowOnly(record.dwData) || size != 4) {
        return FALSE;
    }
    const uint32_t client = LoadU32(data);
    char head[32];
    snprintf(head, sizeof head, "%08lX %08lX", static_cast<unsigned long>(record.dwData),
             static_cast<unsigned long>(client));
    std::string line = head;
    if (CarriesPath(record.dwData))
        line.append(" ").append(data + 4, size - 5);
    AppendLog(line);
    // Window handles are 32-bit values, sign-extended on 64-bit Windows.
    g_lastClient = reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(client)));
    return TRUE;
}

LRESULT CALLBACK PlayerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COPYDATA: return TakeCommand(*reinterpret_cast<const COPYDATASTRUCT*>(lParam));
    case WM_TIMER:
        if (wParam == kWatchTimer && ClientGone())
            DestroyWindow(window);
        return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProcA(window, message, wParam, lParam);
    }
}

std::string LogPathBesideProgram()
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    std::string folder(path, n < MAX_PATH ? n : 0);
    return folder.substr(0, folder.find_last_of('\\') + 1) + KOMUSIC_LOG_NAME;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int)
{
    g_logPath = LogPathBesideProgram();
    HANDLE running = CreateMutexA(nullptr, FALSE, KOMUSIC_RUNNING_MUTEX);
    if (!running || GetLastError() == ERROR_ALREADY_EXISTS) {
        // Let go of the mutex first: once the line is there, this copy holds nothing.
        if (running)
            CloseHandle(running);
        AppendLog("second start");
        return 0;
    }
    AppendLog("started");
    g_startTick = GetTickCount();

    WNDCLASSA windowClass = {};
    windowClass.lpfnWndProc = PlayerProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = "KOMusicStandIn";
    RegisterClassA(&windowClass);
    HWND window = CreateWindowA(windowClass.lpszClassName, KOMUSIC_WINDOW_TITLE, WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                nullptr, instance, nullptr);
    if (!window)
        return 1;
    SetTimer(window, kWatchTimer, kWatchMs, nullptr);
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    CloseHandle(running);
    return 0;
}
