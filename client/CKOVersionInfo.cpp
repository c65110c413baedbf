// The version record of a control file (CKOVersionInfo.h).
#include "CKOVersionInfo.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "ClientEnv.h"
#include "TextUtils.h"

namespace {

// Reads the version of a file on disk and compares it with a wanted version given as text. Locate
// takes the folder from the registry, joins the file name and hands the path to ReadVersion, which
// fills the four version words, the text and the path, and keeps the raw version block.
// GetVersionString looks up further texts in that block, so its results last only until the next
// ReadVersion or Free. IsAtLeast and IsEqual parse the wanted text into four words and compare
// them in order.
constexpr size_t kLongestPath = MAX_PATH - 1;  // 259 bytes and the terminator
constexpr size_t kLongestVersionText = 63;

int CompareWords(const WORD a[4], const WORD b[4])
{
    for (int i = 0; i < 4; ++i)
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    return 0;
}

}  // namespace

void CKOVersionInfo::Init()
{
    m_block = nullptr;
    Clear();
}

// Leaves m_block alone, so ReadVersion calls Free before it.
void CKOVersionInfo::Clear()
{
    std::memset(m_path, 0, sizeof m_path);
    m_major = m_minor = m_release = m_build = 0;
    std::memset(m_versionText, 0, sizeof m_versionText);
}

void CKOVersionInfo::Free()
{
    std::free(m_block);
    // Makes a second Free, or the destructor after Free, do nothing. The version words and the
    // path stay as they were.
    m_block = nullptr;
}

BOOL CKOVersionInfo::RegGamePath(LPCSTR subkey, LPSTR folder)
{
    if (!folder)
        return FALSE;
    // Emptied first, so a failure leaves an empty string.
    folder[0] = '\0';
    char key[MAX_PATH + 64];
    std::snprintf(key, sizeof key, "%s\\%s", ClientRegistryBase(), subkey ? subkey : "");
    HKEY handle = nullptr;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    DWORD size = MAX_PATH - 1;  // the stored text need not end in a NUL: room for ours
    const LONG rc = ::RegQueryValueExA(handle, "path", nullptr, &type, reinterpret_cast<BYTE*>(folder), &size);
    ::RegCloseKey(handle);
    // A value longer than the 259 bytes offered fails with ERROR_MORE_DATA and counts as missing.
    if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) {
        folder[0] = '\0';
        return FALSE;
    }
    // size is now the number of bytes stored. Seven characters without a NUL give 7, and the
    // terminator goes to folder[7].
    folder[size < MAX_PATH ? size : MAX_PATH - 1] = '\0';
    return TRUE;
}

// When the folder is missing or the path too long, it returns before ReadVersion, and the record
// keeps what it held.
int CKOVersionInfo::Locate(LPCSTR file, LPCSTR subkey)
{
    char folder[MAX_PATH];
    if (!RegGamePath(subkey && *subkey ? subkey : "Share", folder))
        return 0;
    char path[MAX_PATH];
    // snprintf returns the length the whole text needs, even when it cuts it, so a result of 300
    // reveals the cut.
    const int length = std::snprintf(path, sizeof path, "%s\\%s", folder, file ? file : "");
    // A path that does not fit is no path of the file: it is never cut into another one.
    if (length < 0 || size_t(length) > kLongestPath)
        return 0;
    return ReadVersion(path);
}

int CKOVersionInfo::ReadVersion(LPCSTR path)
{
    // The old record goes before the new file is looked at. path must therefore not point to
    // m_path, which Clear empties.
    Free();
    Clear();
    char own[MAX_PATH];
    if (!path) {
        const DWORD n = ::GetModuleFileNameA(ThisModuleHandle(), own, sizeof own);
        // A return equal to the buffer size means that the module's name was cut.
        if (n == 0 || n >= sizeof own)
            return 0;
        path = own;
    }
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
    if (size == 0)
        return 0;
    void* block = std::malloc(size);
    if (!block)
        return 0;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::GetFileVersionInfoA(path, 0, size, block) ||
        !::VerQueryValueA(block, "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO) || fixed->dwSignature != VS_FFI_SIGNATURE) {
        std::free(block);
        return 0;
    }
    // The record takes ownership only after all the checks; until then the failure path frees the
    // local block.
    m_block = block;
    // Each DWORD holds two numbers, the high word first: 0x00020005 gives major 2 and minor 5.
    m_major = HIWORD(fixed->dwFileVersionMS);
    m_minor = LOWORD(fixed->dwFileVersionMS);
    m_release = HIWORD(fixed->dwFileVersionLS);
    m_build = LOWORD(fixed->dwFileVersionLS);
    // Four words of at most 65535 and three dots make at most 23 characters.
    std::snprintf(m_versionText, kLongestVersionText + 1, "%d.%d.%d.%d", m_major, m_minor, m_release, m_build);
    CopyWholeCharacters(m_path, sizeof m_path, path);
    return 1;
}

LPCSTR CKOVersionInfo::GetVersionString(LPCSTR name, UINT language, UINT codePage) const
{
    if (!m_block || !name)
        return nullptr;
    if (language >= 0xFFFF || codePage >= 0xFFFF) {
        WORD* translation = nullptr;
        UINT length = 0;
        if (!::VerQueryValueA(m_block, "\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &length) ||
            !translation || length < 2 * sizeof(WORD))
            return nullptr;
        language = translation[0];
        codePage = translation[1];
    }
    char query[320];
    // Both numbers go in as four hex digits: language 0x0409 and code page 1200 give "040904b0".
    const int n = std::snprintf(query, sizeof query, "\\StringFileInfo\\%04x%04x\\%s", language, codePage, name);
    if (n < 0 || size_t(n) >= sizeof query)
        return nullptr;
    char* value = nullptr;
    UINT length = 0;
    if (!::VerQueryValueA(m_block, query, reinterpret_cast<void**>(&value), &length) || !value)
        return nullptr;
    return value;
}

void CKOVersionInfo::ParseVersionText(LPCSTR text, WORD out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0;
    if (!text)
        return;
    char copy[kLongestVersionText + 1];
    const size_t n = strnlen(text, kLongestVersionText);
    std::memcpy(copy, text, n);
    copy[n] = '\0';
    const char separator = std::strchr(copy, '.') ? '.' : ',';
    const char* p = copy;
    for (int i = 0; i < 4 && p; ++i) {
        // atoi skips leading spaces and stops at the separator, so "1, 2, 3, 4" reads as 1, 2, 3,
        // 4. "6.1" sets two words and then finds no further separator, which leaves 6, 1, 0, 0.
        // WORD keeps the low 16 bits: 65537 becomes 1.
        out[i] = WORD(std::atoi(p));
        p = std::strchr(p, separator);
        if (p)
            ++p;
    }
}

BOOL CKOVersionInfo::IsAtLeast(LPCSTR versionText) const
{
    WORD wanted[4];
    ParseVersionText(versionText, wanted);
    const WORD mine[4] = {m_major, m_minor, m_release, m_build};
    return CompareWords(mine, wanted) >= 0;
}

BOOL CKOVersionInfo::IsEqual(LPCSTR versionText) const
{
    WORD wanted[4];
    ParseVersionText(versionText, wanted);
    const WORD mine[4] = {m_major, m_minor, m_release, m_build};
    return CompareWords(mine, wanted) == 0;
}

// Finds the module that contains this function's address, which may be a DLL and not the program.
// The reference count is left unchanged, so the caller must not free the handle.
HMODULE CKOVersionInfo::ThisModuleHandle()
{
    HMODULE module = nullptr;
    ::GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                         reinterpret_cast<LPCSTR>(&CKOVersionInfo::ThisModuleHandle), &module);
    return module;
}
