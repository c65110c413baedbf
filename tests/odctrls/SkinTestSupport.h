// Shared pieces of the control library's tests: the stand-in skin beside the test program,
// scratch skin folders, a package packed by kospack, the message box recorder (so that no test
// waits on a box) and the fixture of the tests over the stand-in skin.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "MessageBoxRecorder.h"
#include "ODCtrlLib.h"
#include "RunProgram.h"
#include "TempFolder.h"
#include "TestProgram.h"

// bin\odctrls: the skin, ODCtrlRes.dll and the pictures the package is packed from.
inline std::string StandInFolder() { return TestBinFolder() + "\\odctrls"; }
inline std::string StandInSkin() { return StandInFolder() + "\\zuriz_skn.ini"; }

// The colours of the stand-in skin's scroll strip: one per cell, state row and thumb piece
// (tools/make_odctrlres_images.py draws image 140 with them).
inline COLORREF StripColour(int cell, int row, int piece = 0)
{
    return RGB(8 + 24 * cell, 40 + 80 * row, 248 - 48 * piece);
}

inline bool CopyStandIn(const std::string& name, const TempFolder& folder)
{
    return folder.CopyIn(StandInFolder() + "\\" + name, name);
}

// kospack.exe beside the program; its exit code, or -1 when it could not be run in time.
inline int RunKosPack(const std::vector<std::string>& arguments)
{
    return RunProgram(TestBinFolder() + "\\kospack.exe", arguments);
}

// The stand-in skin as a resource package: its INI as "KOTheme.ini" and every picture.
inline bool PackStandInSkin(const TempFolder& work, const std::string& package)
{
    const std::string staging = work / "staging";
    CreateDirectoryA(staging.c_str(), nullptr);
    if (!CopyFileA(StandInSkin().c_str(), (staging + "\\KOTheme.ini").c_str(), FALSE))
        return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA((StandInFolder() + "\\images\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return false;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            CopyFileA((StandInFolder() + "\\images\\" + found.cFileName).c_str(),
                      (staging + "\\" + found.cFileName).c_str(), FALSE);
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return RunKosPack({"pack", staging, package}) == 0;
}

// Ends the library after each test, whatever state the test left it in. The package of a
// package-mode test stays open until the next load, so a last load of the stand-in skin in
// DLL mode lets the test's folder go.
struct LibraryGuard {
    ~LibraryGuard()
    {
        ODExitCtrlLib();
        if (ODInitCtrlLib(StandInSkin().c_str(), 1))
            ODExitCtrlLib();
    }
};

// The library started over the stand-in skin before each test and ended after it; a fixture's
// own members go before the library ends.
class StandInSkinTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(ODInitCtrlLib(StandInSkin().c_str(), 1)); }

private:
    LibraryGuard library_;
};
