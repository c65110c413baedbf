// The fixed file version reader, and helpers of the environment that the game itself does
// not call: the game's file version,
// file-type registration, advert file names of server messages and the player icons.
#include <cstring>
#include <vector>

#include "ByteOrder.h"
#include "CWinApp.h"
#include "ClientEnv.h"
#include "DllBinding.h"

BOOL ReadFileFixedVersion(LPCSTR path, DWORD* high, DWORD* low)
{
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeA(path, &ignored);
    if (size < 6)
        return FALSE;
    std::vector<char> block(size);
    if (!::GetFileVersionInfoA(path, 0, size, block.data()))
        return FALSE;
    // The block's own header: its length and the length of its value, the fixed record. A
    // length beyond what was read, or a value too short for the record, is a broken block.
    const WORD blockLength = LoadU16(block.data()), valueLength = LoadU16(block.data() + 2);
    if (blockLength > size || valueLength < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT length = 0;
    if (!::VerQueryValueA(block.data(), "\\", reinterpret_cast<void**>(&fixed), &length) || !fixed ||
        length < sizeof(VS_FIXEDFILEINFO))
        return FALSE;
    const char* const start = reinterpret_cast<const char*>(fixed);
    if (start < block.data() || start + sizeof(VS_FIXEDFILEINFO) > block.data() + blockLength ||
        fixed->dwSignature != 0xFEEF04BDu)
        return FALSE;
    *high = fixed->dwFileVersionMS;
    *low = fixed->dwFileVersionLS;
    return TRUE;
}

namespace {

bool WriteDefault(LPCSTR key, LPCSTR value)
{
    HKEY handle = nullptr;
    if (::RegCreateKeyExA(HKEY_CLASSES_ROOT, key, 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const LONG rc =
        ::RegSetValueExA(handle, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(value), DWORD(lstrlenA(value) + 1));
    ::RegCloseKey(handle);
    return rc == ERROR_SUCCESS;
}

struct Commands {
    CString open, print, printTo;
};

BOOL WriteFileType(LPCSTR suffix, LPCSTR gameName, LPCSTR description, LPCSTR extension, int iconIndex, BOOL print,
                   BOOL printTo, const Commands& commands)
{
    CString progId, key, value;
    progId.Format("Orvandelle.%s", suffix);
    if (!WriteDefault(progId, description))
        return FALSE;
    key.Format("%s\\DefaultIcon", progId.GetString());
    value.Format("%s\\%s_Res.Dll,%d", GameFolder(gameName).GetString(), gameName, iconIndex);
    if (!WriteDefault(key, value))
        return FALSE;
    key.Format("%s\\Shell\\Open\\Command", progId.GetString());
    if (!WriteDefault(key, commands.open))
        return FALSE;
    key.Format("%s\\Shell\\Print\\Command", progId.GetString());
    if (print && !WriteDefault(key, commands.print))
        return FALSE;
    if (printTo && !WriteDefault(key, commands.printTo))
        return FALSE;
    return WriteDefault(extension, progId);
}

typedef HICON(WINAPI* GetIconFn)(int);
const char* const kPeopleExports[] = {"GetIcon"};

}  // namespace

int GetGameFileVersion(LPCSTR gameName, DWORD* high, DWORD* low, CString* text)
{
    DWORD h = 0, l = 0;
    CString path;
    path.Format("%s\\%s.exe", ApplicationFolder().GetString(), gameName);
    if (!ReadFileFixedVersion(path, &h, &l)) {
        path.Format("%s\\%s_Res.dll", ApplicationFolder().GetString(), gameName);
        if (!ReadFileFixedVersion(path, &h, &l))
            return 0;
    }
    if (high)
        *high = h;
    if (low)
        *low = l;
    if (text)
        text->Format("%d.%02d.%d.%d", int(HIWORD(h)), int(LOWORD(h)), int(HIWORD(l)), int(LOWORD(l)));
    return 1;
}

BOOL RegisterFileType(LPCSTR suffix, LPCSTR gameName, LPCSTR description, LPCSTR extension, int iconIndex, BOOL print,
                      BOOL printTo)
{
    const CString share = ShareFolder();
    Commands commands;
    // The program's path is quoted: a share folder with a blank must not split the command.
    commands.open.Format("\"%s\\run.exe\" %s \"%%1\"", share.GetString(), gameName);
    commands.print.Format("\"%s\\run.exe\" %s /p \"%%1\"", share.GetString(), gameName);
    commands.printTo.Format("\"%s\\run.exe\" %s /pt \"%%1\" \"%%2\" \"%%3\" \"%%4\"", share.GetString(), gameName);
    return WriteFileType(suffix, gameName, description, extension, iconIndex, print, printTo, commands);
}

BOOL RegisterFileTypeDirect(LPCSTR suffix, LPCSTR gameName, LPCSTR description, LPCSTR extension, int iconIndex,
                            BOOL print, BOOL printTo)
{
    const CString game = GameFolder(gameName);
    Commands commands;
    commands.open.Format("\"%s\\%s\" \"%%1\"", game.GetString(), gameName);
    commands.print.Format("\"%s\\%s\" /p \"%%1\"", game.GetString(), gameName);
    commands.printTo.Format("\"%s\\%s\" /pt \"%%1\" \"%%2\" \"%%3\" \"%%4\"", game.GetString(), gameName);
    return WriteFileType(suffix, gameName, description, extension, iconIndex, print, printTo, commands);
}

CString AdvertFileName(const void* message, int size, DWORD* outValue)
{
    if (outValue)
        *outValue = 0;
    if (!message || size < 52)
        return CString();
    const BYTE* bytes = static_cast<const BYTE*>(message);
    const DWORD id = LoadU32(bytes) & 0x3FFFFFFF;
    if (id != 517 && id != 518 && id != 519)
        return CString();
    if (id == 519 && size >= 56 && outValue)
        *outValue = LoadU32(bytes + 52);
    const DWORD fileWord = LoadU32(bytes + 48);
    if (fileWord == 0) {
        // The text between byte 8 and byte 48, terminated within the message.
        const char* text = reinterpret_cast<const char*>(bytes + 8);
        return CString(text, int(strnlen(text, 40)));
    }
    char key[24];
    wsprintfA(key, "File%lu", static_cast<unsigned long>(fileWord));
    CWinApp* app = AfxGetApp();
    if (!app)
        return CString();
    const LPCSTR saved = app->m_pszProfileName;
    const CString share("Share");
    app->m_pszProfileName = share;
    CString name = app->GetProfileString("FileAdvert", key, "");
    app->m_pszProfileName = saved;
    return name;
}

namespace {
// The icon of people.dll in the share folder, handed to use while the library is loaded; the
// library is loaded for each icon and freed after it.
template <typename Use>
void WithPlayerIcon(int index, Use use)
{
    if (index < 0)
        return;
    const CString path = ShareFolder() + "\\people.dll";
    CDllBinding people(path, kPeopleExports, 1, 0);
    if (!people.Bind())
        return;
    HICON icon = people.Export<GetIconFn>(0)(index);
    if (icon) {
        use(icon);
        ::DestroyIcon(icon);
    }
    people.Unload();
}
}  // namespace

void DrawPlayerIcon(HDC dc, int x, int y, int index)
{
    WithPlayerIcon(index, [&](HICON icon) { ::DrawIconEx(dc, x, y, icon, 32, 32, 0, nullptr, DI_NORMAL); });
}

HICON LoadPlayerIcon(int index)
{
    HICON copy = nullptr;
    WithPlayerIcon(index, [&](HICON icon) { copy = ::CopyIcon(icon); });
    return copy;
}
