// zuriz_skin_child: loads the game skin beside itself (skin\stand.kor) as the main dialog does,
// without a window, for the tests of broken packages. Every box goes to box.txt beside it
// (text, a line break, caption) and is answered OK. Exit code: 0 when the skin loaded, 1 when
// the loader gave FALSE, or the game's own code when it ended the program. With the argument
// --display-switched it starts as a game whose start-up switched the display to 800 x 600 and
// the colour depth from 1024 x 768 x 24, and writes the display calls that reach the system
// to display.txt beside it ("restore", or "mode W H BITS"), none of which switches a display.
#include <windows.h>

#include <cstdio>
#include <string>

#include "MessageBox.h"
#include "SystemHelpers.h"
#include "TestProgram.h"
#include "Zuriz.h"
#include "ZurizDlg.h"

namespace {

int RecordBox(HWND, LPCSTR text, LPCSTR caption, UINT)
{
    if (FILE* f = std::fopen((TestBinFolder() + "\\box.txt").c_str(), "ab")) {
        std::fprintf(f, "%s\n%s\n", text ? text : "", caption ? caption : "");
        std::fclose(f);
    }
    return IDOK;
}

void RecordDisplay(const char* line)
{
    if (FILE* f = std::fopen((TestBinFolder() + "\\display.txt").c_str(), "ab")) {
        std::fprintf(f, "%s\n", line);
        std::fclose(f);
    }
}

LONG RecordRestore(DEVMODEA* mode, DWORD)
{
    RecordDisplay(mode ? "switch" : "restore");
    return DISP_CHANGE_SUCCESSFUL;
}

BOOL WINAPI CurrentMode(LPCSTR, DWORD, DEVMODEA* mode)
{
    mode->dmPelsWidth = 800;
    mode->dmPelsHeight = 600;
    mode->dmBitsPerPel = 16;
    return TRUE;
}

LONG WINAPI RecordChange(DEVMODEA* mode, DWORD)
{
    char line[64];
    std::snprintf(line, sizeof line, "mode %lu %lu %lu", mode->dmPelsWidth, mode->dmPelsHeight, mode->dmBitsPerPel);
    RecordDisplay(line);
    return DISP_CHANGE_SUCCESSFUL;
}

}  // namespace

int main(int argc, char** argv)
{
    SetMessageBoxHandler(&RecordBox);
    if (argc > 1 && std::string(argv[1]) == "--display-switched") {
        SetDisplaySettingsCall(RecordRestore);
        SetDisplaySettingsCalls({CurrentMode, RecordChange});
        theApp.m_displaySwitched = 1;
        theApp.m_depthSwitched = 1;
        theApp.m_screenWidth = 1024;
        theApp.m_screenHeight = 768;
        theApp.m_screenDepth = 24;
    }
    HMODULE res = LoadLibraryExA((TestBinFolder() + "\\Zuriz_Res.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!res)
        return 2;
    AfxSetResourceHandle(res);
    CZurizDlg dialog(nullptr);
    return dialog.LoadSkin() ? 0 : 1;
}
