// The display mode and screen queries over EnumDisplaySettings, ChangeDisplaySettings and
// GetDeviceCaps.
#include "SystemHelpers.h"

#include "GdiHandles.h"
#include "MessageBox.h"

#include <commctrl.h>
#include <psapi.h>
#include <shellapi.h>

#include <cstring>
#include <string>

namespace {

// The calls that ChangeDisplayMode goes through. They start as the real Win32 functions, and
// SetDisplaySettingsCalls swaps both at once, so a replacement has to supply the two together.
DisplaySettingsCalls displayCalls = {EnumDisplaySettingsA, ChangeDisplaySettingsA};

constexpr DWORD kRegistryText = 256;  // bytes of the mail keys' values

// The default value of HKEY_LOCAL_MACHINE\subkey as text; FALSE when it cannot be read whole.
BOOL ReadMachineDefault(const char* subkey, char* out)
{
    HKEY key;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, subkey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return FALSE;
    DWORD type = 0;
    // At most 255 bytes are read. A longer value makes the query fail, so the caller gets FALSE
    // and not a shortened text.
    DWORD size = kRegistryText - 1;  // room for a terminator the value may lack
    const LONG read = RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(out), &size);
    RegCloseKey(key);
    if (read != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ))
        return FALSE;
    // After the query, size holds the bytes stored, at most 255, so this index stays inside the
    // 256 bytes that out must have.
    out[size] = 0;
    return TRUE;
}

}  // namespace

DisplaySettingsCalls SetDisplaySettingsCalls(DisplaySettingsCalls calls)
{
    // The old pair is handed back so that the caller can put it in place again with a second call.
    const DisplaySettingsCalls previous = displayCalls;
    displayCalls = calls;
    return previous;
}

BOOL ChangeDisplayMode(int width, int height, int bitsPerPixel)
{
    DEVMODEA mode = {};
    mode.dmSize = sizeof mode;
    // Reading the current mode first fills in dmDisplayFrequency. The three assignments below
    // leave that member alone, and DM_DISPLAYFREQUENCY in dmFields then asks for the same rate
    // again.
    if (!displayCalls.enumSettings(nullptr, ENUM_CURRENT_SETTINGS, &mode))
        return FALSE;
    mode.dmBitsPerPel = DWORD(bitsPerPixel);
    mode.dmPelsWidth = DWORD(width);
    mode.dmPelsHeight = DWORD(height);
    mode.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT | DM_DISPLAYFREQUENCY;
    // Flags 0: the new mode takes effect at once and is not written to the registry.
    return displayCalls.changeSettings(&mode, 0) == DISP_CHANGE_SUCCESSFUL;
}

int GetScreenBitsPerPixel()
{
    const ScreenDC screen;
    return screen ? GetDeviceCaps(screen, BITSPIXEL) : 0;
}

void GetScreenSize(int* width, int* height)
{
    const ScreenDC screen;
    if (!screen)
        return;
    if (width)
        *width = GetDeviceCaps(screen, HORZRES);
    if (height)
        *height = GetDeviceCaps(screen, VERTRES);
}

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT style, UINT iconId, HINSTANCE instance)
{
    // Without an icon the style goes on unchanged to the four-argument overload.
    if (iconId == 0)
        return ShowMessageBox(owner, text, caption, style);
    style |= MB_USERICON;
    // A redirected box gets the style with MB_USERICON set, but neither iconId nor instance, which
    // that overload has no parameters for.
    if (IsMessageBoxRedirected())
        return ShowMessageBox(owner, text, caption, style);
    MSGBOXPARAMSA box = {};
    box.cbSize = sizeof box;
    box.hwndOwner = owner;
    // GetModuleHandleA(nullptr) is the module of the running executable, where the icon is looked
    // up when no instance is given.
    box.hInstance = instance ? instance : GetModuleHandleA(nullptr);
    box.lpszText = text;
    box.lpszCaption = caption;
    box.dwStyle = style;
    box.lpszIcon = MAKEINTRESOURCEA(iconId);
    return MessageBoxIndirectA(&box);
}

// Works in two lookups: the default value of the Mail key names a client, and that client's own
// subkey holds the command line. The command is then expanded, split into program and parameters,
// and handed to the shell. A failure at any step gives FALSE before anything is started.
BOOL OpenMailClient()
{
    char name[kRegistryText];
    if (!ReadMachineDefault("SOFTWARE\\Clients\\Mail", name))
        return FALSE;
    const std::string commandKey = std::string("SOFTWARE\\Clients\\Mail\\") + name + "\\shell\\open\\command";
    char command[kRegistryText];
    if (!ReadMachineDefault(commandKey.c_str(), command))
        return FALSE;
    char expanded[kRegistryText];
    const DWORD n = ExpandEnvironmentStringsA(command, expanded, kRegistryText);
    // The count returned includes the terminator. A count above the buffer size means that the
    // expanded text did not fit.
    if (n == 0 || n > kRegistryText)
        return FALSE;
    // The program: the quoted text at the start, or the text up to the first blank; the
    // parameters: what follows it, as the command gives them.
    const char* p = expanded;
    while (*p == ' ') ++p;
    std::string program;
    // With "C:\A B\m.exe" /x, quotes included, program becomes C:\A B\m.exe and parameters /x. An
    // opening quote without a closing one is refused.
    if (*p == '"') {
        const char* close = std::strchr(p + 1, '"');
        if (!close)
            return FALSE;
        program.assign(p + 1, size_t(close - p - 1));
        p = close + 1;
    } else {
        const char* blank = std::strchr(p, ' ');
        const size_t length = blank ? size_t(blank - p) : std::strlen(p);
        program.assign(p, length);
        p += length;
    }
    while (*p == ' ') ++p;
    // Reached with nothing for a blank command or an empty pair of quotes.
    if (program.empty())
        return FALSE;
    const std::string parameters = p;
    const HINSTANCE started =
        ShellExecuteA(nullptr, "open", program.c_str(), parameters.c_str(), nullptr, SW_SHOWNORMAL);
    // ShellExecuteA reports success as a value above 32; the values up to 32 are error codes.
    return INT_PTR(started) > 32;
}

HIMAGELIST GetSystemImageList(BOOL small)
{
    SHFILEINFOA info = {};
    const UINT flags = SHGFI_SYSICONINDEX | (small ? SHGFI_SMALLICON : SHGFI_LARGEICON);
    // With SHGFI_SYSICONINDEX the return value is the image list itself, which belongs to the
    // system, so callers must not destroy it.
    return reinterpret_cast<HIMAGELIST>(SHGetFileInfoA("C:\\", 0, &info, sizeof info, flags));
}

BOOL RegSetDword(HKEY root, LPCSTR subkey, LPCSTR valueName, DWORD value)
{
    HKEY key;
    // Opens the key when it exists already and creates it otherwise, asking only for the right to
    // set values.
    if (RegCreateKeyExA(root, subkey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return FALSE;
    const LONG stored =
        RegSetValueExA(key, valueName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
    return stored == ERROR_SUCCESS;
}

BOOL GetProcessMemory(SIZE_T* workingSet, SIZE_T* peakWorkingSet)
{
    const HANDLE process = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId());
    if (!process)
        return FALSE;
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    const BOOL queried = GetProcessMemoryInfo(process, &counters, sizeof counters);
    // The two outputs are written only on success and without a NULL check, so both pointers must
    // be valid.
    if (queried) {
        *workingSet = counters.WorkingSetSize;
        *peakWorkingSet = counters.PeakWorkingSetSize;
    }
    CloseHandle(process);
    return queried;
}
