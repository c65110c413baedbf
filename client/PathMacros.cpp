// Path macros: %system%, %Windows%, %Room%, %game%, %advert% and the world paths %LRC...%.
#include <string>

#include "ClientEnv.h"
#include "EnvText.h"

namespace {

// The replacement of a folder macro; false when the folder cannot be had.
bool FolderOf(int macro, std::string& folder)
{
    char buffer[MAX_PATH] = {};
    UINT n = 0;
    switch (macro) {
    case 0: n = ::GetSystemDirectoryA(buffer, MAX_PATH); break;
    case 1: n = ::GetWindowsDirectoryA(buffer, MAX_PATH); break;
    case 2: folder = ShareProfileFolder().str(); return true;
    case 3: folder = ApplicationFolder().str(); return true;
    default: folder = ShareProfileFolder().str() + "\\Advert"; return true;
    }
    if (n == 0 || n >= 256)
        return false;
    folder.assign(buffer, n);
    return true;
}

// A path beginning with "%LRC<name>%": the marker becomes [WorldPath] <name> of the Share
// profile's LangRsc.ini.
bool ExpandWorldPath(std::string& path)
{
    if (StrIndexOfNoCase(path, "%LRC") != 0)
        return false;
    const size_t close = path.find('%', 1);
    if (close == std::string::npos || close > 63)
        return false;
    const std::string name = path.substr(1, close - 1);
    std::string value;
    const CString folder = ShareProfileFolder();
    if (!folder.IsEmpty()) {
        char buffer[256] = {};
        const DWORD n = ::GetPrivateProfileStringA("WorldPath", name.c_str(), "", buffer, sizeof buffer,
                                                   (folder + "\\LangRsc.ini").GetString());
        value.assign(buffer, n);
    }
    path = value + path.substr(close + 1);
    return true;
}

}  // namespace

int ExpandPathMacros(LPSTR path)
{
    if (!path)
        return 0;
    static const char* const kFolderMacros[] = {"%system%", "%Windows%", "%Room%", "%game%", "%advert%"};
    std::string text(path);
    bool expanded = false;
    bool found = false;
    for (int i = 0; i < 5 && !found; ++i) {
        if (StrIndexOfNoCase(text, kFolderMacros[i]) < 0)
            continue;
        found = true;
        std::string folder;
        expanded = FolderOf(i, folder) && StrReplaceAllNoCase(text, kFolderMacros[i], folder);
    }
    if (!found && StrIndexOfNoCase(text, "%LRC") >= 0)
        expanded = ExpandWorldPath(text);
    // A result that would not fit the caller's buffer leaves the path as it was.
    if (!expanded || text.size() >= MAX_PATH)
        return 0;
    lstrcpynA(path, text.c_str(), MAX_PATH);
    return 1;
}
