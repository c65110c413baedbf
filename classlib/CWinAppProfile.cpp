// The application's registry profile: values under HKCU\Software\<key>\<profile>\<section>.
#include "CWinApp.h"

namespace {

// The section's key, opened (or created for writing); NULL without a registry key or profile.
HKEY OpenSectionKey(const CWinApp& app, LPCSTR section, bool forWriting)
{
    if (!app.m_pszRegistryKey || !*app.m_pszRegistryKey || !app.m_pszProfileName)
        return nullptr;
    CString path;
    path.Format("Software\\%s\\%s", app.m_pszRegistryKey, app.m_pszProfileName);
    if (section && *section) {
        path += "\\";
        path += section;
    }
    HKEY key = nullptr;
    const LONG rc = forWriting
                        ? ::RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr)
                        : ::RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &key);
    return rc == ERROR_SUCCESS ? key : nullptr;
}

struct KeyCloser {
    HKEY key;
    ~KeyCloser()
    {
        if (key)
            ::RegCloseKey(key);
    }
};

}  // namespace

CString CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const
{
    const CString fallback(defaultValue ? defaultValue : "");
    KeyCloser key{OpenSectionKey(*this, section, false)};
    if (!key.key)
        return fallback;
    DWORD type = 0;
    DWORD size = 0;
    if (::RegQueryValueExA(key.key, entry, nullptr, &type, nullptr, &size) != ERROR_SUCCESS || type != REG_SZ)
        return fallback;
    // A stored text need not end in a NUL: the buffer has room for one of ours.
    CString value;
    char* buffer = value.GetBufferSetLength(int(size));
    if (::RegQueryValueExA(key.key, entry, nullptr, &type, reinterpret_cast<BYTE*>(buffer), &size) != ERROR_SUCCESS)
        return fallback;
    buffer[size] = 0;
    value.ReleaseBuffer(-1);
    return value;
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const
{
    KeyCloser key{OpenSectionKey(*this, section, false)};
    if (!key.key)
        return UINT(defaultValue);
    DWORD type = 0;
    DWORD value = 0;
    DWORD size = sizeof value;
    if (::RegQueryValueExA(key.key, entry, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS ||
        type != REG_DWORD || size != sizeof value)
        return UINT(defaultValue);
    return value;
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    KeyCloser key{OpenSectionKey(*this, section, true)};
    if (!key.key)
        return FALSE;
    if (!value)
        return ::RegDeleteValueA(key.key, entry) == ERROR_SUCCESS;
    return ::RegSetValueExA(key.key, entry, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                            DWORD(lstrlenA(value) + 1)) == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    KeyCloser key{OpenSectionKey(*this, section, true)};
    if (!key.key)
        return FALSE;
    const DWORD word = DWORD(value);
    return ::RegSetValueExA(key.key, entry, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&word), sizeof word) ==
           ERROR_SUCCESS;
}
