// The process's current folder, kept for a test that changes it: put back at the end of the
// scope, also when a failed assertion ends the test early, and before a TempFolder declared
// ahead of it is removed (a folder that is current cannot be removed).
#pragma once
#include <windows.h>

#include <string>

class CurrentFolderKeeper {
public:
    CurrentFolderKeeper()
    {
        const DWORD size = GetCurrentDirectoryA(0, nullptr);  // with the terminator
        saved.resize(size);
        const DWORD length = size ? GetCurrentDirectoryA(size, &saved[0]) : 0;
        saved.resize(length < size ? length : 0);
    }
    ~CurrentFolderKeeper()
    {
        if (!saved.empty())
            SetCurrentDirectoryA(saved.c_str());
    }
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

private:
    std::string saved;
};
