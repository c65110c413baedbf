// What the end-to-end tests share: the main window's title, quoting, the resource library's
// texts, telling a test's own game by its folder, and ending by process id the games and lobbies
// of a test's own folders that a failed run left running.
#pragma once
#include <windows.h>
#include <tlhelp32.h>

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

// The full path of the program of process pid, empty when it cannot be read.
inline std::string ProcessImagePathOf(DWORD pid)
{
    HANDLE p = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!p)
        return {};
    const std::string path = ProcessImagePath(p);
    CloseHandle(p);
    return path;
}

// Whether the program is a game or a lobby (not another test program showing a box).
inline bool IsGameOrLobbyPath(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    return lstrcmpiA(name.c_str(), "Zuriz.exe") == 0 || lstrcmpiA(name.c_str(), "lobby.exe") == 0;
}

// Whether the program is a game or a lobby that lies in one of the folders: each test's game has a
// folder of its own, while other tests' games, of this build or of the other build that shares
// the prefix, may run beside it.
inline bool IsGameOrLobbyIn(const std::string& path, const std::vector<std::string>& folders)
{
    if (!IsGameOrLobbyPath(path))
        return false;
    const std::string folder = path.substr(0, path.find_last_of('\\'));
    for (const std::string& own : folders)
        if (lstrcmpiA(folder.c_str(), own.c_str()) == 0)
            return true;
    return false;
}

// Whether the process runs the game copied into the folder.
inline bool RunsGameIn(DWORD pid, const std::string& folder)
{
    return lstrcmpiA(ProcessImagePathOf(pid).c_str(), (folder + "\\Zuriz.exe").c_str()) == 0;
}

// The main windows of the game that runs in the folder.
inline std::vector<HWND> FindGameMainWindows(const std::string& folder)
{
    std::vector<HWND> found;
    for (HWND w : FindTopWindows(kGameTitle, 800, 600))
        if (RunsGameIn(WindowProcessId(w), folder))
            found.push_back(w);
    return found;
}

// Waits for the main window of the game that runs in the folder; NULL on time-out.
inline HWND WaitForGameMainWindow(DWORD timeoutMs, const std::string& folder)
{
    const DWORD start = GetTickCount();
    for (;;) {
        const std::vector<HWND> found = FindGameMainWindows(folder);
        if (!found.empty())
            return found.front();
        if (GetTickCount() - start >= timeoutMs)
            return nullptr;
        Sleep(50);
    }
}

// Ends by process id a game or lobby of the folders, the full path of its program read on the
// very handle that ends it (a process id may have been taken again meanwhile); false for any
// other process.
inline bool EndGameProcess(DWORD pid, const std::vector<std::string>& folders)
{
    bool ended = false;
    if (HANDLE p = OpenProcess(PROCESS_TERMINATE | PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, pid)) {
        if (IsGameOrLobbyIn(ProcessImagePath(p), folders)) {
            ended = TerminateProcess(p, 1) != FALSE;
            WaitForSingleObject(p, 5000);
        }
        CloseHandle(p);
    }
    return ended;
}

// Ends, by process id, every game or lobby of the folders that a failed run left running, whether
// or not it shows a window: a game stopped before its first box shows, or behind a box that never
// became visible, would hold the test runner's output until the test times out. Games of other
// folders are left alone.
inline void EndLeftovers(const std::vector<std::string>& folders)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return;
    const DWORD self = GetCurrentProcessId();
    PROCESSENTRY32 entry = {};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry))
        if (entry.th32ProcessID != self)
            EndGameProcess(entry.th32ProcessID, folders);
    CloseHandle(snapshot);
}
