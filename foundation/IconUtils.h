// Icons, cursors and small resources: animated cursors, copies of string and dialog
// resources, icons from .ico bytes, from 16-bit bitmaps and as grey copies, .ico writing and
// icon-group extraction. Stateless; rests on Win32 and the class-library layer (resource
// handle, CList). Every handle and block returned belongs to the caller.
#pragma once
#include <windows.h>

#include "Containers.h"

// The names EnumResourceNames reports: a string name as a malloc'd copy, an id as the value
// itself (IS_INTRESOURCE). FreeResourceNames releases the copies.
typedef CList<LPSTR, LPSTR> CResourceNameList;
void FreeResourceNames(CResourceNameList& names);

// The "ANICURSORS" resource id of the resource module (AfxGetResourceHandle) as a cursor;
// NULL when it is missing or invalid. The caller destroys the cursor.
HCURSOR LoadAnimatedCursor(WORD id);

// isString: *out = a 1024-byte malloc'd buffer with the string, the result its length.
// Otherwise: the RT_DIALOG resource of that name and language copied into a malloc'd block,
// the result its size. 0 with *out NULL on any failure. The caller frees *out.
DWORD LoadResourceCopy(void** out, HMODULE module, LPCSTR nameOrId, BOOL isString, WORD language);
// The RT_DIALOG resource copied into a malloc'd block; the result its size, 0 with *out
// NULL on failure. The caller frees *out.
DWORD LoadDialogResource(void** out, HMODULE module, LPCSTR name);

// The first image of .ico or .cur file bytes (the directory's type: 1 icon, 2 cursor), checked
// against size: its bytes (at least a BITMAPINFOHEADER long), and from its directory entry
// the width and height (0 for 256) and the two words that are planes and bit count in an icon
// and the hot spot's x and y in a cursor. false for anything that is not such a file.
struct IconFileImage {
    const BYTE* bytes = nullptr;
    DWORD size = 0;
    BYTE width = 0, height = 0;
    WORD word1 = 0, word2 = 0;
};
enum : WORD { kIconFileType = 1, kCursorFileType = 2 };
bool FirstIconFileImage(const BYTE* data, DWORD size, WORD type, IconFileImage* image);

// The first image of .ico file bytes; NULL for anything that is not a sound icon file.
HICON CreateIconFromIcoData(const BYTE* data, DWORD size);
// A one-image .ico file of the icon, created or truncated.
BOOL WriteIconFile(HICON icon, const char* path);
// append FALSE: WriteIconFile. append TRUE: the icon is added as a further image of the
// file (a missing file is created); the old file is replaced only once the whole new one is
// written, and is left untouched on any failure.
BOOL SaveIconToFile(HICON icon, const char* path, BOOL append);
// A copy in grey (black stays black), with the icon's own mask; NULL on failure.
HICON CreateGrayIcon(HICON icon);
// An icon of a 16-bit bitmap whose pixels of the colour at (0, 0) are transparent; NULL
// for a bitmap of another depth.
HICON CreateIconFromBitmap16(HBITMAP bitmap);
// The RT_GROUP_ICON resource of that name in the module file, with its images, as a .ico file.
BOOL ExtractIconGroupToFile(const char* modulePath, LPCSTR name, const char* outPath);
// The index-th icon group (in the order the system enumerates them) as a .ico file.
BOOL ExtractIconToFile(const char* modulePath, int index, const char* outPath);
// The EnumResourceNames callback of ExtractIconToFile; param is a CResourceNameList*.
BOOL CALLBACK CollectResourceName(HMODULE module, LPCSTR type, LPSTR name, LONG_PTR param);
