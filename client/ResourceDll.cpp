// Loading and checking the game's resource library "<game>_Res.dll" against the program's
// own version information; the failure texts are built in, in English, since the library
// that would hold translated ones is the thing that failed.
#include <cstdio>
#include <vector>

#include "ClientEnv.h"
#include "MessageBox.h"
#include "ModuleState.h"

namespace {

const char kNotFound[] = "%s_Res.dll not found !";
const char kNotValid[] = "%s_Res.dll is not a valid resource file !";
const char kOutOfMemory[] = "Out off memory when version compare!";
const char kTooOld[] = "Too old version of %s_Res.dll !";
const char kIncorrect[] = "Incorrect version of %s_Res.dll !";

BOOL Fail(const char* format, LPCSTR gameName)
{
    CString text;
    text.Format(format, gameName);
    AfxMessageBox(text, MB_OK | MB_ICONSTOP);
    return FALSE;
}

struct FileVersion {
    DWORD fileType = 0;
    DWORD high = 0;  // major << 16 | minor
    DWORD low = 0;   // build << 16 | revision
    char internalName[60] = {};
    unsigned long long Value() const { return (static_cast<unsigned long long>(high) << 32) | low; }
};

enum class VersionRead { Ok, None, NoMemory };

VersionRead ReadFileVersion(LPCSTR path, FileVersion& out)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0)
        return VersionRead::None;
    std::vector<char> block;
    try {
        block.resize(size);
    } catch (const std::bad_alloc&) {
        return VersionRead::NoMemory;
    }
    if (!::GetFileVersionInfoA(path, 0, size, block.data()))
        return VersionRead::None;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO))
        return VersionRead::None;
    out.fileType = fixed->dwFileType;
    out.high = fixed->dwFileVersionMS;
    out.low = fixed->dwFileVersionLS;
    WORD* translation = nullptr;
    if (::VerQueryValueA(block.data(), "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) &&
        translation && length >= 4) {
        char query[64];
        std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\InternalName", translation[0], translation[1]);
        char* name = nullptr;
        if (::VerQueryValueA(block.data(), query, reinterpret_cast<void**>(&name), &length) && name && length > 0)
            lstrcpynA(out.internalName, name, int(sizeof out.internalName));
    }
    return VersionRead::Ok;
}

// "a,b,c,d" (commas or blanks) as ((a*65536 + b)*65536 + c)*65536 + d; missing parts are 0.
unsigned long long ParseVersionText(LPCSTR text)
{
    unsigned long long value = 0;
    const char* p = text;
    for (int part = 0; part < 4; ++part) {
        while (*p == ',' || *p == ' ' || *p == '\t') ++p;
        unsigned long number = 0;
        while (*p >= '0' && *p <= '9') number = number * 10 + unsigned(*p++ - '0');
        value = (value << 16) | (number & 0xFFFF);
    }
    return value;
}

CString ProgramPath()
{
    char path[MAX_PATH] = {};
    const DWORD n = ::GetModuleFileNameA(nullptr, path, MAX_PATH);
    return n > 0 && n < MAX_PATH ? CString(path) : CString();
}

// The program's name must begin the library's, and the library's must end in "Resource".
bool InternalNamesMatch(const FileVersion& program, const FileVersion& library)
{
    const int programLength = lstrlenA(program.internalName);
    const int libraryLength = lstrlenA(library.internalName);
    if (programLength == 0 || libraryLength < 8)
        return false;
    if (CString(library.internalName).Left(programLength) != program.internalName)
        return false;
    return lstrcmpA(library.internalName + libraryLength - 8, "Resource") == 0;
}

// Loads the library (making it the resource handle) and reads both version blocks.
BOOL LoadAndReadVersions(LPCSTR gameName, FileVersion& program, FileVersion& library)
{
    char libraryPath[MAX_PATH] = {};
    HMODULE module = LoadResourceDll(gameName, libraryPath);
    if (!module)
        return Fail(kNotFound, gameName);
    AfxSetResourceHandle(module);
    const VersionRead programRead = ReadFileVersion(ProgramPath(), program);
    const VersionRead libraryRead = ReadFileVersion(libraryPath, library);
    if (programRead == VersionRead::NoMemory || libraryRead == VersionRead::NoMemory) {
        AfxMessageBox(kOutOfMemory, MB_OK | MB_ICONSTOP);
        return FALSE;
    }
    if (programRead != VersionRead::Ok || libraryRead != VersionRead::Ok)
        return Fail(kNotValid, gameName);
    if (program.fileType != VFT_APP || library.fileType != VFT_DLL)
        return Fail(kNotValid, gameName);
    return TRUE;
}

BOOL FinishCheck(LPCSTR gameName, const FileVersion& program, const FileVersion& library)
{
    if (!InternalNamesMatch(program, library))
        return Fail(kIncorrect, gameName);
    LoadCodePageLibrary();
    return TRUE;
}

}  // namespace

HMODULE LoadResourceDll(LPCSTR gameName, LPSTR outPath)
{
    char path[MAX_PATH] = {};
    std::snprintf(path, sizeof path, "%s\\%s_Res.dll", ProgramFolder().GetString(), gameName);
    HMODULE module = ::LoadLibraryA(path);
    if (!module) {
        std::snprintf(path, sizeof path, "%s\\%s_Res.dll", ApplicationFolder().GetString(), gameName);
        module = ::LoadLibraryA(path);
    }
    if (outPath)
        lstrcpynA(outPath, path, MAX_PATH);
    return module;
}

BOOL CheckResourceDll(LPCSTR gameName, LPCSTR lowestVersion)
{
    if (!lowestVersion)
        return CheckResourceDllExact(gameName);
    FileVersion program, library;
    if (!LoadAndReadVersions(gameName, program, library))
        return FALSE;
    if (library.Value() < ParseVersionText(lowestVersion))
        return Fail(kTooOld, gameName);
    return FinishCheck(gameName, program, library);
}

BOOL CheckResourceDllExact(LPCSTR gameName)
{
    FileVersion program, library;
    if (!LoadAndReadVersions(gameName, program, library))
        return FALSE;
    if (library.Value() != program.Value())
        return Fail(kIncorrect, gameName);
    return FinishCheck(gameName, program, library);
}

BOOL CheckResourceDllByString(LPCSTR gameName, UINT stringId)
{
    HMODULE module = LoadResourceDll(gameName, nullptr);
    if (!module)
        return Fail(kNotFound, gameName);
    AfxSetResourceHandle(module);
    CString own, theirs;
    own.LoadString(AfxGetInstanceHandle(), stringId);
    if (!theirs.LoadString(module, stringId) || theirs.IsEmpty())
        return Fail(kNotValid, gameName);
    if (own != theirs)
        return Fail(kIncorrect, gameName);
    LoadCodePageLibrary();
    return TRUE;
}
