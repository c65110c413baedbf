// Registry and profile locations of the client and the service's language file LangRsc.ini.
#include <cstdlib>
#include <vector>

#include "CWinApp.h"
#include "ClientEnv.h"
#include "EnvText.h"

namespace {

char registryBase[MAX_PATH] = "Software\\Orvandelle\\Game";

CString IniValue(LPCSTR iniPath, LPCSTR section, LPCSTR key, int maxLength)
{
    if (!iniPath || !*iniPath)
        return CString();
    std::vector<char> buffer(size_t(maxLength) + 1);
    const DWORD n = ::GetPrivateProfileStringA(section, key, "", buffer.data(), DWORD(buffer.size()), iniPath);
    return CString(buffer.data(), int(n));
}

CString LangRscIn(const CString& folder) { return folder.IsEmpty() ? CString() : folder + "\\LangRsc.ini"; }

bool FileIsThere(LPCSTR path)
{
    const DWORD attributes = ::GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

LPCSTR ClientRegistryBase() { return registryBase; }
void SetClientRegistryBase(LPCSTR base) { lstrcpynA(registryBase, base ? base : "", MAX_PATH); }

CString RegReadString(LPCSTR subkey, LPCSTR valueName, LPCSTR defaultValue)
{
    const CString fallback(defaultValue ? defaultValue : "");
    HKEY key = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return fallback;
    char buffer[1024];
    DWORD type = 0;
    DWORD size = sizeof buffer - 1;  // room for our own terminator
    const LONG rc = ::RegQueryValueExA(key, valueName, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size);
    ::RegCloseKey(key);
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return fallback;
    // The stored bytes need not end in a NUL.
    buffer[size] = 0;
    return CString(buffer);
}

CString ShareFolder()
{
    CString key;
    key.Format("%s\\share", registryBase);
    return RegReadString(key, "Path", "");
}

CString GameFolder(LPCSTR gameName)
{
    CString key;
    key.Format("%s\\%s", registryBase, gameName);
    return RegReadString(key, "Path", "");
}

CString ShareProfileFolder()
{
    CWinApp* app = AfxGetApp();
    if (!app)
        return CString();
    // The profile name is borrowed for this one read and put back on every path.
    const LPCSTR saved = app->m_pszProfileName;
    const CString share("Share");
    app->m_pszProfileName = share;
    CString folder = app->GetProfileString("", "Path", "");
    app->m_pszProfileName = saved;
    return folder;
}

CString ApplicationFolder()
{
    CWinApp* app = AfxGetApp();
    return app ? app->GetProfileString("", "Path", "") : CString();
}

CString LangRscString(int id)
{
    char key[16];
    wsprintfA(key, "%d", id);
    return IniValue(LangRscIn(ShareFolder()), "String", key, 1023);
}

CString LangRscUrl(LPCSTR key) { return IniValue(LangRscIn(ShareProfileFolder()), "URL", key, 255); }

int LookupP80Port(int port)
{
    // Beside a program in ...\share\<game> the file is ...\Share\LangRsc.ini; otherwise the
    // program's sibling folder Share holds it.
    CString path(ProgramLangRscPath(ProgramFolder().str()));
    if (!FileIsThere(path)) {
        path = LangRscIn(ShareFolder());
        if (path.IsEmpty() || !FileIsThere(path))
            return 0;
    }
    char key[16];
    wsprintfA(key, "%d", port);
    const CString value = IniValue(path, "P80Port", key, 63);
    return value.IsEmpty() ? 0 : ParseIntSaturating(value);
}
