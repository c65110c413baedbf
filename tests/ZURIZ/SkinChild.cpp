// zuriz_skin_child: loads the game skin beside itself (skin\stand.kor) as the main dialog does,
// without a window, for the tests of broken packages. Every box goes to box.txt beside it
// (text, a line break, caption) and is answered OK. Exit code: 0 when the skin loaded, 1 when
// the loader gave FALSE, or the game's own code when it ended the program.
#include <windows.h>

#include <cstdio>
#include <string>

#include "MessageBox.h"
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

}  // namespace

int main()
{
    SetMessageBoxHandler(&RecordBox);
    HMODULE res = LoadLibraryExA((TestBinFolder() + "\\Zuriz_Res.dll").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!res) return 2;
    AfxSetResourceHandle(res);
    CZurizDlg dialog(nullptr);
    return dialog.LoadSkin() ? 0 : 1;
}
