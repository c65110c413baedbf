// A program that deletes a bitmap while it is still selected into a memory DC, or only after
// selecting it out, for tests/tools/gdi_check_test.sh: never a CTest test of its own.
// Usage: gdi_check_fixture (selected | deselected) [EXIT-CODE], wine, or child PROGRAM ARGS...
// "wine" only calls Wine's functions that delete such bitmaps of their own.
// Around the deletion it writes to its standard error one line whole and one in two pieces,
// with the GDI calls (and so Wine's trace of them) between the pieces. "child" runs PROGRAM (a
// copy of this one) with ARGS, as a test program runs the game, and ends with its exit code.
#include "RunProgram.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Straight to the handle: the C runtime can hold a part line back until its line end.
void WriteError(const char* text)
{
    DWORD written = 0;
    ::WriteFile(::GetStdHandle(STD_ERROR_HANDLE), text, DWORD(std::strlen(text)), &written, nullptr);
}

void DeleteBitmap(bool selectedOut)
{
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateBitmap(8, 8, 1, 1, nullptr);
    HGDIOBJ previous = ::SelectObject(dc, bitmap);
    if (selectedOut)
        ::SelectObject(dc, previous);
    ::DeleteObject(bitmap);
    ::DeleteDC(dc);
}

// Wine's own CreateCursor and image list release delete bitmaps that their DCs still hold.
void CallWineThatDeletesSelected()
{
    const BYTE and_[128] = {}, xor_[128] = {};
    ::DestroyCursor(::CreateCursor(::GetModuleHandleA(nullptr), 0, 0, 32, 32, and_, xor_));
    HIMAGELIST list = ::ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    HBITMAP image = ::CreateBitmap(16, 16, 1, 32, nullptr);
    ::ImageList_Add(list, image, nullptr);
    ::DeleteObject(image);
    ::ImageList_Destroy(list);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "child") == 0)
        return RunProgram(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (argc == 2 && std::strcmp(argv[1], "wine") == 0) {
        CallWineThatDeletesSelected();
        return 0;
    }
    const bool selectedOut = argc > 1 && std::strcmp(argv[1], "deselected") == 0;
    if (argc < 2 || (!selectedOut && std::strcmp(argv[1], "selected") != 0))
        return 2;
    WriteError("fixture: a whole line\n");
    WriteError("fixture: a line ");
    DeleteBitmap(selectedOut);
    WriteError("in two parts\n");
    return argc > 2 ? std::atoi(argv[2]) : 0;
}
