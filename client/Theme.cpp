// Theme paths and theme library of the skinned dialogs, skin value readers and the
// ellipsis fit of texts; also the program folder that the other environment parts use.
#include <cstring>
#include <string>

#include "CWinApp.h"
#include "CWnd.h"
#include "ClientEnv.h"
#include "EnvText.h"
#include "FileHelpers.h"
#include "ModuleState.h"

namespace {

// Finds where the theme lives and keeps the answer in one shared state. InitThemePaths has to
// succeed before LoadThemeLibrary, which reads its mode from the theme file and builds the
// library's path from the program folder stored there. The skin readers take their ini path from
// the caller and leave the parsing of the text to other helpers. The ellipsis fit and the main
// window calls use none of this state.
struct ThemeState {
    BOOL skinFlag = FALSE;
    CString programFolder;
    CString themeFolder;
    CString themeFile;
    // 0 means no library, 1 a library from the program folder, anything else the resource module.
    // The value is also the default of the next read, so a missing key keeps the previous mode.
    int libraryMode = 0;
    HMODULE library = nullptr;
};
ThemeState theme;

CString IniText(LPCSTR section, LPCSTR key, LPCSTR iniPath)
{
    // Values are cut to 63 characters here.
    char buffer[64] = {};
    const DWORD n = ::GetPrivateProfileStringA(section, key, "", buffer, sizeof buffer, iniPath ? iniPath : "");
    return CString(buffer, int(n));
}

}  // namespace

CString ProgramFolder()
{
    char path[MAX_PATH];
    GetModuleDir(path);
    return CString(path);
}

CString ProgramFileName()
{
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    // A result of MAX_PATH means the path was cut, so its last part could be a wrong name.
    if (n == 0 || n >= MAX_PATH)
        return CString();
    const char* slash = std::strrchr(path, '\\');
    return CString(slash ? slash + 1 : path);
}

BOOL SkinFlag() { return theme.skinFlag; }
CString ThemeFolder() { return theme.themeFolder; }
CString ThemeFile() { return theme.themeFile; }
HMODULE ThemeLibrary() { return theme.library; }

int InitThemePaths(LPCSTR gameName, BOOL useShareTheme, const RoomInfo* room)
{
    const CString folder = ProgramFolder();
    if (folder.IsEmpty())
        return 0;
    theme.programFolder = folder;
    if (useShareTheme) {
        // The service's tree: ...\game\<name>\ beside ...\Game\Share\Theme.
        CString lower = folder + "\\";
        lower.MakeLower();
        CString marker;
        marker.Format("game\\%s", gameName);
        marker.MakeLower();
        const int at = lower.Find(marker);
        // The position found in the lowered copy is applied to the original spelling. With
        // C:\Hall\game\chess and the name chess, at is 8 and the base becomes C:\Hall\Game\Share\.
        // Without a match the tree is taken to lie under the program folder.
        const CString base = (at >= 0 ? folder.Left(at) : folder + "\\") + "Game\\Share\\";
        theme.themeFolder.Format("%sTheme\\share\\", base.GetString());
        theme.themeFile.Format("%sTheme\\%s.thm", base.GetString(), gameName);
    } else {
        const CString root = (room && room->path[0]) ? CString(room->path) : folder;
        theme.themeFolder.Format("%s\\Theme\\", root.GetString());
        theme.themeFile.Format("%s\\%s.thm", root.GetString(), gameName);
    }
    theme.skinFlag = TRUE;
    return 1;
}

int LoadThemeLibrary(LPCSTR gameName)
{
    theme.libraryMode = int(::GetPrivateProfileIntA("Settings", "UseThemeResDll", theme.libraryMode, theme.themeFile));
    if (theme.libraryMode == 0)
        return 1;
    if (theme.libraryMode == 1) {
        CString path;
        path.Format("%s\\%s_thm.dll", theme.programFolder.GetString(), gameName);
        theme.library = ::LoadLibraryA(path);
    } else {
        // This handle is borrowed, which is why FreeThemeLibrary calls FreeLibrary in mode 1
        // alone.
        theme.library = AfxGetResourceHandle();
    }
    return theme.library ? 1 : 0;
}

void FreeThemeLibrary()
{
    if (theme.libraryMode == 1 && theme.library)
        ::FreeLibrary(theme.library);
    // Clearing the handle in the other modes too sends SkinFromLibrary back to files.
    theme.library = nullptr;
}

COLORREF ReadSkinColor(LPCSTR section, LPCSTR key, COLORREF defaultColour, LPCSTR iniPath)
{
    return COLORREF(ParseSkinColor(IniText(section, key, iniPath), uint32_t(defaultColour)));
}

void ReadSkinPair(LPCSTR section, LPCSTR key, int* first, int* second, LPCSTR iniPath)
{
    ParseSkinPair(IniText(section, key, iniPath), first, second);
}

CString FitTextWithEllipsis(HDC dc, LPCSTR text, int width, int margin)
{
    if (!text)
        return CString();
    const int length = lstrlenA(text);
    SIZE size = {};
    ::GetTextExtentPoint32A(dc, text, length, &size);
    if (size.cx + margin <= width)
        return CString(text);
    SIZE dots = {};
    ::GetTextExtentPoint32A(dc, "...", 3, &dots);
    int n = length;
    // Drops one byte at a time until text, dots and margin fit. At n = 0 only the dots are left,
    // however narrow the width is.
    while (n > 0) {
        ::GetTextExtentPoint32A(dc, text, n, &size);
        if (size.cx + dots.cx + margin <= width) {
            // Never end between the two bytes of a double-byte character.
            int highBytes = 0;
            while (highBytes < n && (BYTE(text[n - 1 - highBytes]) & 0x80)) ++highBytes;
            // An odd run of high bytes before the cut, say 3, loses one more byte and ends at 2.
            if (highBytes % 2 == 0)
                break;
        }
        --n;
    }
    return CString(text, n) + "...";
}

BOOL IsMainWindowVisible()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->GetSafeHwnd() && (main->GetStyle() & WS_VISIBLE);
}

void CloseMainWindow()
{
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd())
        return;
    // A close request that waits already (the game's close notification posts one) closes it:
    // the window is asked once.
    MSG waiting;
    if (::PeekMessageA(&waiting, main->GetSafeHwnd(), WM_CLOSE, WM_CLOSE, PM_NOREMOVE))
        return;
    ::SendMessageA(main->GetSafeHwnd(), WM_CLOSE, 0, 0);
}
