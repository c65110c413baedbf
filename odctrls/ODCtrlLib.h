// The control library's start-up and shut-down, its theme message and theme window, the
// window-property convention of owner-drawn controls, the class skin loaders' fixed order and
// small shared services. Rests on CODSkinRes and the class-library layer.
#pragma once
#include <windows.h>

class CDataExchange;
class CWnd;

// mode nonzero: path is the control skin INI (with its resource library); 0: a resource package.
BOOL ODInitCtrlLib(LPCSTR path, int mode);
BOOL ODExitCtrlLib();
// Reloads the skin from the stored path and mode, then runs every class skin loader in order.
BOOL ODReloadTheme();
BOOL ODIsCtrlLibInitialised();

// The registered "ChangeThemeMsg" identifier.
UINT ODRegisterThemeMsg();

// Window properties: every owner-drawn window carries "ODCtrl" = kODCtrlCode and a property
// named after its class with its class code.
constexpr UINT kODCtrlCode = 0x1000;
constexpr UINT kODThemeWndCode = 0x1000;
constexpr UINT kODEditCode = 0x1001;
constexpr UINT kODProgressCtrlCode = 0x1002;
constexpr UINT kODStaticCode = 0x1003;
constexpr UINT kODDialogCode = 0x1004;
constexpr UINT kODButtonCode = 0x1005;
constexpr UINT kODListBoxCode = 0x1006;
constexpr UINT kODNcMgrWndCode = 0x1007;
constexpr UINT kODToolTipCode = 0x1008;
constexpr UINT kODListCtrlCode = 0x1009;
constexpr UINT kODComboBoxCode = 0x100A;
constexpr UINT kODTabCtrlCode = 0x100B;
constexpr UINT kODHeaderCtrlCode = 0x100C;
constexpr UINT kSBContainerCode = 0x100D;
constexpr UINT kScrollBarExCode = 0x100E;
// Registers a control window class (the system's default procedure, the arrow cursor, the
// button face unless another background is given) unless GetClassInfo finds it; a failed
// registration throws the layer's resource exception.
void ODRegisterControlClass(LPCSTR name, UINT classStyle, HBRUSH background = HBRUSH(COLOR_BTNFACE + 1));
// Sets "ODCtrl" and the class property on a window.
BOOL ODMarkControlWindow(HWND hwnd, LPCSTR classProperty, UINT code);

// The eighteen class skin loaders in the order the reload runs them. A control class that is
// built later puts its loader into its place (ODSetSkinLoader); an empty place is skipped.
enum ODSkinLoaderSlot {
    kLoadODEdit,
    kLoadODProgressCtrl,
    kLoadODStatic,
    kLoadODDialog,
    kLoadODMsgDlg,
    kLoadODWaitDlg,
    kLoadODPopupMenu,
    kLoadODNcMgrWnd,
    kLoadODButton,
    kLoadODListBox,
    kLoadODTooltip,
    kLoadODListCtrl,
    kLoadODComboBox,
    kLoadSBContainerWnd,
    kLoadODHeaderCtrl,
    kLoadODTabCtrl,
    kLoadODScrollBarCtrl,
    kLoadODComboList,
    kODSkinLoaderCount
};
using ODSkinLoader = void (*)();
// Returns the loader that held the place before.
ODSkinLoader ODSetSkinLoader(ODSkinLoaderSlot slot, ODSkinLoader loader);
// Told of each place as the reload reaches it, loader or not; NULL stops the reports.
using ODSkinLoaderObserver = void (*)(ODSkinLoaderSlot slot, const char* className);
ODSkinLoaderObserver ODSetSkinLoaderObserver(ODSkinLoaderObserver observer);

// The module of the controls' built-in resources; until one is set, the application's
// instance, which is then kept.
HINSTANCE ODSetResourceInstance(HINSTANCE instance);
HINSTANCE ODGetResourceInstance();

// Control sounds (a button's hover and click): PlaySound's arguments. Tests put their own
// player in place; NULL restores PlaySound.
using ODSoundPlayer = BOOL (*)(LPCSTR sound, HMODULE module, DWORD flags);
ODSoundPlayer ODSetSoundPlayer(ODSoundPlayer player);
BOOL ODPlaySound(LPCSTR sound, HMODULE module, DWORD flags);

// A control that builds its own window in place of a dialog's placeholder item (the edit and
// the two combo boxes).
class IODDlgItemReplacer {
public:
    virtual BOOL ReplaceDlgItem(HWND placeholder) = 0;

protected:
    ~IODDlgItemReplacer() = default;
};
// For a control without a window of class CODEdit, CODComboBox or CODComboList, or of a class
// derived from one of them (a key field, say): it replaces the dialog's item nIDC; a failed replacement throws the
// layer's not-supported exception.
void DDX_ODControl(CDataExchange* pDX, int nIDC, CWnd* control);

// One output of ODSplitString: a buffer and its size in bytes.
struct ODSplitField {
    char* buffer;
    int size;
};
// Splits text at each separator; field i goes into fields[i] when i < maxFields, cut to
// fields[i].size - 1 characters and NUL-terminated. Returns the number of fields (separators
// + 1), also beyond maxFields; maxFields 0 returns 0 and touches nothing.
int ODSplitString(char separator, LPCSTR text, int maxFields, ODSplitField* fields);
// Drops a lead byte left at the end of text without its trail byte (a double-byte character
// cut in the middle), so the text ends on a whole character.
void ODCutToWholeCharacters(char* text);

// The broadcast record: what the broadcast callbacks send (send nonzero) or post.
struct ODBroadcastRecord {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    BOOL send;
};
// The record that announces a theme change by posting "ChangeThemeMsg".
ODBroadcastRecord* ODThemeChangeRecord();
// Enumeration callbacks (lParam: an ODBroadcastRecord*) for windows carrying "ODCtrl": the
// top-level one for EnumWindows also walks the window's descendants.
BOOL CALLBACK ODBroadcastMessage(HWND hwnd, LPARAM record);
BOOL CALLBACK ODBroadcastChildMessage(HWND hwnd, LPARAM record);
// The same for any property and code: what each class's broadcast pair runs.
BOOL ODBroadcastToMarked(HWND hwnd, const ODBroadcastRecord* record, LPCSTR property, UINT code, BOOL withChildren);
