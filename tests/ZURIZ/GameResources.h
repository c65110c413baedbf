// The game's resource library beside the test program as the resource module, for the tests
// that make the main dialog from its template, and the skin package the build made there.
#pragma once
#include <windows.h>

#include <string>

#include "ClassLib.h"
#include "TestProgram.h"

inline bool UseGameResources()
{
    static HMODULE res =
        LoadLibraryExA((TestBinFolder() + "\\Zuriz_Res.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (res)
        AfxSetResourceHandle(res);
    return res != nullptr;
}

// String id of the game's resource library (after UseGameResources).
inline std::string GameText(UINT id)
{
    char text[512] = {};
    LoadStringA(AfxGetResourceHandle(), id, text, sizeof text);
    return text;
}

inline std::string BuiltPackage() { return TestBinFolder() + "\\skin\\stand.kor"; }
