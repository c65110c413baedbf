// The game's resource library beside the test program as the resource handle, so that dialog
// templates and texts load as the program finds them.
#pragma once
#include <windows.h>

#include "ClassLib.h"
#include "TestProgram.h"

inline bool UseGameResources()
{
    static HMODULE res = LoadLibraryExA((TestBinFolder() + "\\Zuriz_Res.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (res) AfxSetResourceHandle(res);
    return res != nullptr;
}
