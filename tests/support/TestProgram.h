// The running test program's own path and folder: every program and DLL of the build lies in
// that folder beside it.
#pragma once
#include <windows.h>

#include <string>

inline std::string TestProgramPath()
{
    char path[MAX_PATH];
    const DWORD n = GetModuleFileNameA(nullptr, path, MAX_PATH);
    return std::string(path, n < MAX_PATH ? n : 0);
}

// Without a trailing backslash.
inline std::string TestBinFolder()
{
    const std::string program = TestProgramPath();
    return program.substr(0, program.find_last_of('\\'));
}
