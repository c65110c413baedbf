// The client environment: the game's resource library and its checks, the code-page
// converter, registry and profile locations, the service's language file LangRsc.ini, path
// macros, theme paths and library, skin value readers and a few helpers for file types and
// player icons. Rests on the class library (resource handle, profile, message boxes).
// User-interface thread only: the state behind these functions is process-wide.
#pragma once
#include <windows.h>

#include "CString.h"

// --- Resource library ---------------------------------------------------------------

// Loads "<program folder>\<game>_Res.dll", else the same name in the application folder.
// outPath (MAX_PATH characters, may be NULL) receives the path tried last. The caller frees
// the module, unless it hands it to the class library as the resource handle.
HMODULE LoadResourceDll(LPCSTR gameName, LPSTR outPath);
// The start-up check: the library must exist, carry version information of a library,
// be at least lowestVersion ("a,b,c,d"), and have an InternalName of the program's own
// followed by "...Resource". The library becomes the resource handle as soon as it loads.
// Each failure shows its built-in English text through ShowMessageBox and gives FALSE;
// success binds the code-page converter. lowestVersion NULL: CheckResourceDllExact.
BOOL CheckResourceDll(LPCSTR gameName, LPCSTR lowestVersion);
// The same with both file versions required equal.
BOOL CheckResourceDllExact(LPCSTR gameName);
// The library must hold the program's own text of one string id.
BOOL CheckResourceDllByString(LPCSTR gameName, UINT stringId);

// --- Code pages ---------------------------------------------------------------------

// The client code page: 936 until LoadCodePageLibrary reads string 29936.
UINT ClientCodePage();
// Binds codecvt.dll's TranCodePage, TranDatCodePage and TranStrCodePage; TRUE when all three
// are bound. FALSE (nothing bound, an earlier library unbound too, code page 936) when string
// 29936 is empty.
BOOL LoadCodePageLibrary();
void UnloadCodePageLibrary();
BOOL IsCodePageLibraryBound();
// Converts source into dest (destSize bytes, at least 1; always NUL-terminated, cut at a
// whole character when it does not fit). 1 converted, 0 copied (no converter bound).
int ConvertText(LPSTR dest, int destSize, LPCSTR source, UINT destCodePage, UINT sourceCodePage,
                WORD replacement = 0x5F5F);

// --- Registry and profile -----------------------------------------------------------

// The service's registry root under HKEY_CURRENT_USER: "Software\Orvandelle\Game". Tests
// point it at a key of their own.
LPCSTR ClientRegistryBase();
void SetClientRegistryBase(LPCSTR base);
// A REG_SZ value of an HKCU subkey, or the default.
CString RegReadString(LPCSTR subkey, LPCSTR valueName, LPCSTR defaultValue);
// <base>\share, value Path.
CString ShareFolder();
// <base>\<game>, value Path.
CString GameFolder(LPCSTR gameName);
// Path at the top of the application's profile, with the profile name "Share" for the read.
CString ShareProfileFolder();
// Path at the top of the application's own profile.
CString ApplicationFolder();

// --- Language file LangRsc.ini -------------------------------------------------------

CString LangRscString(int id);
CString LangRscUrl(LPCSTR key);
// The port to use in place of port, from [P80Port]; 0 for none.
int LookupP80Port(int port);

// Expands the first path macro found (%system%, %Windows%, %Room%, %game%, %advert%,
// %LRC...%) in place; path holds MAX_PATH characters. 1 replaced, 0 not (path unchanged).
int ExpandPathMacros(LPSTR path);

// --- Theme --------------------------------------------------------------------------

// TRUE once InitThemePaths has run: the skinned dialogs are wanted.
BOOL SkinFlag();
struct RoomInfo {
    char path[MAX_PATH];
};
int InitThemePaths(LPCSTR gameName, BOOL useShareTheme, const RoomInfo* room);
CString ThemeFolder();
CString ThemeFile();
CString ProgramFolder();
// The running program's file name without its folder.
CString ProgramFileName();
int LoadThemeLibrary(LPCSTR gameName);
void FreeThemeLibrary();
HMODULE ThemeLibrary();
COLORREF ReadSkinColor(LPCSTR section, LPCSTR key, COLORREF defaultColour, LPCSTR iniPath);
void ReadSkinPair(LPCSTR section, LPCSTR key, int* first, int* second, LPCSTR iniPath);
// The text, or its longest whole-character prefix with "..." that fits width - margin.
CString FitTextWithEllipsis(HDC dc, LPCSTR text, int width, int margin);

BOOL IsMainWindowVisible();
// Sends WM_CLOSE to the current thread's main window, when it has one and no WM_CLOSE waits in
// its queue already.
void CloseMainWindow();

// The fixed file version of a file's version resource: major << 16 | minor into high,
// build << 16 | revision into low. FALSE, outputs untouched, without a version resource or
// when its block is broken (lengths beyond the block, a fixed record too short or unsigned).
BOOL ReadFileFixedVersion(LPCSTR path, DWORD* high, DWORD* low);

// --- Helpers the game does not use --------------------------------------------------

// Version of "<application folder>\<game>.exe", else of its "<game>_Res.dll"; text
// "%d.%02d.%d.%d". 0 when neither carries version information.
int GetGameFileVersion(LPCSTR gameName, DWORD* high, DWORD* low, CString* text);
BOOL RegisterFileType(LPCSTR progIdSuffix, LPCSTR gameName, LPCSTR description, LPCSTR extension, int iconIndex,
                      BOOL print, BOOL printTo);
BOOL RegisterFileTypeDirect(LPCSTR progIdSuffix, LPCSTR gameName, LPCSTR description, LPCSTR extension, int iconIndex,
                            BOOL print, BOOL printTo);
// The advert file of a server message of id 517, 518 or 519; size is the message's length.
CString AdvertFileName(const void* message, int size, DWORD* outValue);
void DrawPlayerIcon(HDC dc, int x, int y, int index);
// A copy of the icon; the caller destroys it.
HICON LoadPlayerIcon(int index);
