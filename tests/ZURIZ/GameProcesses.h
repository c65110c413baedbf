// What the end-to-end tests share: the main window's title, quoting, the resource library's
// texts, and ending by process id every game or lobby that a failed run left showing a window.
#pragma once
#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

#include "GameWindows.h"
#include "TestProgram.h"

constexpr char kGameTitle[] = "Zomvara";  // string 57787, the main window's text

inline std::string Quoted(const std::string& text)
{
    std::string quoted(1, '"');
    quoted += text;
    quoted += '"';
    return quoted;
}

inline std::string ResourceText(UINT id)
{
    static HMODULE res =
        LoadLibraryExA((TestBinFolder() + "\\Zuriz_Res.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    char text[512] = {};
    LoadStringA(res, id, text, sizeof text);
    return text;
}

// The full path of the process's program, empty when it cannot be read.
inline std::string ProcessImagePath(HANDLE process)
{
    char path[MAX_PATH] = {};
    DWORD size = sizeof path;
    if (!QueryFullProcessImageNameA(process, 0, path, &size))
        return {};
    return std::string(path, size);
}

// Whether the process is a game or a lobby (not another test program showing a box).
inline bool IsGameOrLobby(HANDLE process)
{
    const std::string path = ProcessImagePath(process);
    const size_t slash = path.find_last_of('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return lstrcmpiA(name.c_str(), "Zuriz.exe") == 0 || lstrcmpiA(name.c_str(), "lobby.exe") == 0;
}

// Ends by process id a game or lobby; false for any other process.
inline bool EndGameProcess(DWORD pid)
{
    bool ended = false;
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid)) {
        if (IsGameOrLobby(p)) {
            ended = TerminateProcess(p, 1) != FALSE;
            WaitForSingleObject(p, 5000);
        }
        CloseHandle(p);
    }
    return ended;
}

// Ends, by process id, every game or lobby that still shows a game window or a box.
inline void EndLeftovers()
{
    std::vector<HWND> windows = FindTopWindows(kGameTitle, 0, 0);
    for (HWND dialog : FindDialogs()) windows.push_back(dialog);
    const DWORD self = GetCurrentProcessId();
    for (HWND w : windows) {
        DWORD pid = 0;
        GetWindowThreadProcessId(w, &pid);
        if (pid && pid != self)
            EndGameProcess(pid);
    }
}
