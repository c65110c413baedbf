// The library's start-up, reload, shut-down and the services every control shares: the
// loader table, window properties, broadcasts, the resource instance, DDX_ODControl and the
// string splitter. Everything runs on the user-interface thread.
#include "ODCtrlLib.h"

#include <mmsystem.h>

#include <cstring>
#include <string>

#include "CDataExchange.h"
#include "CODEdit.h"
#include "CODPopupMenu.h"
#include "CODProgressCtrl.h"
#include "CODNcMgrWnd.h"
#include "CODScrollBarCtrl.h"
#include "CODButton.h"
#include "CODListBox.h"
#include "CODComboBox.h"
#include "CODComboList.h"
#include "CODHeaderCtrl.h"
#include "CODTabCtrl.h"
#include "CODDialog.h"
#include "CODMsgDlg.h"
#include "CODSkinRes.h"
#include "CODStatic.h"
#include "CODThemeWnd.h"
#include "CODTooltip.h"
#include "CString.h"
#include "CSBContainerWnd.h"
#include "CODWaitDlg.h"
#include "Exceptions.h"
#include "CODListCtrl.h"
#include "ModuleState.h"

namespace {

// initialised turns TRUE only at the end of a successful ODReloadTheme, so it also tells whether a
// skin has ever loaded since the last exit.
struct LibraryState {
    CString skinPath;
    int mode = 1;
    CODThemeWnd themeWindow;
    BOOL initialised = FALSE;
    HINSTANCE resourceInstance = nullptr;
};

// A function-local static is built on the first call, so the string and theme window inside it do
// not depend on the construction order of globals in other source files.
LibraryState& State()
{
    static LibraryState state;
    return state;
}

struct LoaderPlace {
    const char* className;
    ODSkinLoader loader;
};

// The fixed order of the reload. The list controls' loaders are here from the start; the
// other classes fill their places when they are built.
LoaderPlace g_loaders[kODSkinLoaderCount] = {
    {"CODEdit", &CODEdit::LoadSkin},
    {"CODProgressCtrl", &CODProgressCtrl::LoadSkin},
    {"CODStatic", &CODStatic::LoadSkin},
    {"CODDialog", &CODDialog::LoadSkin},
    {"CODMsgDlg", &CODMsgDlg::LoadSkin},
    {"CODWaitDlg", &CODWaitDlg::LoadSkin},
    {"CODPopupMenu", &CODPopupMenu::LoadSkin},
    {"CODNcMgrWnd", &CODNcMgrWnd::LoadSkin},
    {"CODButton", &CODButton::LoadSkin},
    {"CODListBox", &CODListBox::LoadSkin},
    {"CODTooltip", &CODTooltip::LoadSkin},
    {"CODListCtrl", &CODListCtrl::LoadSkin},
    {"CODComboBox", &CODComboBox::LoadSkin},
    {"CSBContainerWnd", &CSBContainerWnd::LoadSkin},
    {"CODHeaderCtrl", &CODHeaderCtrl::LoadSkin},
    {"CODTabCtrl", &CODTabCtrl::LoadSkin},
    {"CODScrollBarCtrl", &CODScrollBarCtrl::LoadSkin},
    {"CODComboList", &CODComboList::LoadSkin},
};

// When set, it is told of each slot before that slot's loader runs, including slots whose loader
// is null.
ODSkinLoaderObserver g_observer = nullptr;

BOOL SystemPlaySound(LPCSTR sound, HMODULE module, DWORD flags) { return PlaySoundA(sound, module, flags); }
ODSoundPlayer g_soundPlayer = SystemPlaySound;

// The property's handle value is itself the code, not a pointer. GetPropA gives null for a missing
// property, which reads as 0, so a code must be nonzero to tell a marked window from an unmarked
// one.
BOOL HasMark(HWND hwnd, LPCSTR property, UINT code)
{
    return UINT(reinterpret_cast<UINT_PTR>(GetPropA(hwnd, property))) == code;
}

// A sent message is handled before this returns; a posted one waits in the queue, so its
// parameters must not point at data that may be gone by then.
void Deliver(HWND hwnd, const ODBroadcastRecord* record)
{
    if (record->send)
        SendMessageA(hwnd, record->msg, record->wParam, record->lParam);
    else
        PostMessageA(hwnd, record->msg, record->wParam, record->lParam);
}

struct ChildWalk {
    const ODBroadcastRecord* record;
    LPCSTR property;
    UINT code;
};

BOOL CALLBACK DeliverToMarkedChild(HWND hwnd, LPARAM param)
{
    const ChildWalk* walk = reinterpret_cast<const ChildWalk*>(param);
    if (HasMark(hwnd, walk->property, walk->code))
        Deliver(hwnd, walk->record);
    // Returning FALSE would end the enumeration, so unmarked children must return TRUE as well.
    return TRUE;
}

}  // namespace

UINT ODRegisterThemeMsg()
{
    static const UINT id = RegisterWindowMessageA("ChangeThemeMsg");
    return id;
}

// Once initialised, a further call returns TRUE and ignores its path and mode. After a failed load
// the flag stays FALSE, so the caller may try again with another path; the theme window from the
// first attempt is then reused, which is why its handle is tested before Create.
BOOL ODInitCtrlLib(LPCSTR path, int mode)
{
    LibraryState& state = State();
    if (state.initialised)
        return TRUE;
    state.skinPath = path ? path : "";
    state.mode = mode;
    if (!state.themeWindow.GetSafeHwnd())
        state.themeWindow.Create();
    return ODReloadTheme();
}

BOOL ODExitCtrlLib()
{
    LibraryState& state = State();
    if (!state.initialised)
        return FALSE;
    state.initialised = FALSE;
    state.themeWindow.DestroyWindow();
    ODSkinRes().Unload();
    return TRUE;
}

// The skin resources must load before any loader runs. If they fail, no loader is called and the
// initialised flag keeps its earlier value. An empty stored path is passed on as null.
BOOL ODReloadTheme()
{
    LibraryState& state = State();
    if (!ODSkinRes().Load(state.skinPath.IsEmpty() ? nullptr : LPCSTR(state.skinPath), state.mode))
        return FALSE;
    for (int i = 0; i < kODSkinLoaderCount; ++i) {
        if (g_observer)
            g_observer(ODSkinLoaderSlot(i), g_loaders[i].className);
        if (g_loaders[i].loader)
            g_loaders[i].loader();
    }
    state.initialised = TRUE;
    return TRUE;
}

void ODRegisterControlClass(LPCSTR name, UINT classStyle, HBRUSH background)
{
    WNDCLASSA wc = {};
    // Registering the same name twice would fail, so a known class is left alone; the style and
    // background of the first registration stay in force.
    if (::GetClassInfoA(AfxGetInstanceHandle(), name, &wc))
        return;
    wc.style = classStyle;
    wc.lpfnWndProc = ::DefWindowProcA;
    wc.hInstance = AfxGetInstanceHandle();
    wc.hCursor = ::LoadCursor(nullptr, IDC_ARROW);
    wc.hbrBackground = background;
    wc.lpszClassName = name;
    if (!::RegisterClassA(&wc))
        AfxThrowResourceException();
}

BOOL ODIsCtrlLibInitialised() { return State().initialised; }

// A null loader empties the slot, and the reload then skips it. A null result can therefore mean
// either an empty slot or a slot out of range.
ODSkinLoader ODSetSkinLoader(ODSkinLoaderSlot slot, ODSkinLoader loader)
{
    if (slot < 0 || slot >= kODSkinLoaderCount)
        return nullptr;
    const ODSkinLoader previous = g_loaders[slot].loader;
    g_loaders[slot].loader = loader;
    return previous;
}

ODSkinLoaderObserver ODSetSkinLoaderObserver(ODSkinLoaderObserver observer)
{
    const ODSkinLoaderObserver previous = g_observer;
    g_observer = observer;
    return previous;
}

// Sets two marks: the common one that the broadcasts below look for, and one particular to the
// control's class. The second is tried only if the first succeeds.
BOOL ODMarkControlWindow(HWND hwnd, LPCSTR classProperty, UINT code)
{
    const BOOL common = SetPropA(hwnd, "ODCtrl", reinterpret_cast<HANDLE>(UINT_PTR(kODCtrlCode)));
    return common && SetPropA(hwnd, classProperty, reinterpret_cast<HANDLE>(UINT_PTR(code)));
}

ODSoundPlayer ODSetSoundPlayer(ODSoundPlayer player)
{
    const ODSoundPlayer previous = g_soundPlayer;
    // Null restores the system player, so the pointer is never null and ODPlaySound can call it
    // without a test.
    g_soundPlayer = player ? player : SystemPlaySound;
    return previous;
}

BOOL ODPlaySound(LPCSTR sound, HMODULE module, DWORD flags) { return g_soundPlayer(sound, module, flags); }

HINSTANCE ODSetResourceInstance(HINSTANCE instance)
{
    const HINSTANCE previous = State().resourceInstance;
    State().resourceInstance = instance;
    return previous;
}

HINSTANCE ODGetResourceInstance()
{
    LibraryState& state = State();
    // The module's own instance is looked up on first use and then kept. Setting null through
    // ODSetResourceInstance brings this fallback back.
    if (!state.resourceInstance)
        state.resourceInstance = AfxGetInstanceHandle();
    return state.resourceInstance;
}

namespace {

// The library's replaceable classes and the classes derived from them, known by name.
bool IsReplaceableControl(const CRuntimeClass* cls)
{
    // Climbs from the object's own class to its bases, so a class derived from CODEdit matches on
    // a later step, provided it has MFC runtime class information.
    for (; cls; cls = cls->m_pBaseClass) {
        const char* name = cls->m_lpszClassName;
        if (strcmp(name, "CODEdit") == 0 || strcmp(name, "CODComboBox") == 0 || strcmp(name, "CODComboList") == 0)
            return true;
    }
    return false;
}

}  // namespace

void DDX_ODControl(CDataExchange* pDX, int nIDC, CWnd* control)
{
    // A control that already has a window was attached by an earlier exchange, so later passes do
    // nothing here.
    if (!pDX || !control || control->GetSafeHwnd())
        return;
    const HWND placeholder = pDX->PrepareCtrl(nIDC);
    if (!IsReplaceableControl(control->GetRuntimeClass()))
        return;
    // The interface is not part of CWnd, so the cast is resolved from the object's real type; a
    // null result or a failed replacement ends in an exception.
    IODDlgItemReplacer* replacer = dynamic_cast<IODDlgItemReplacer*>(control);
    if (!replacer || !replacer->ReplaceDlgItem(placeholder))
        AfxThrowNotSupportedException();
}

// Returns the number of fields in the text, which may exceed maxFields; surplus fields are counted
// but not stored. With ',' and maxFields 2, "a,b,,c" stores "a" and "b" and returns 4, since the
// empty field counts. Empty text gives 1.
int ODSplitString(char separator, LPCSTR text, int maxFields, ODSplitField* fields)
{
    if (maxFields <= 0 || !text)
        return 0;
    int count = 0;
    const char* start = text;
    for (;;) {
        const char* end = strchr(start, separator);
        const size_t length = end ? size_t(end - start) : strlen(start);
        if (count < maxFields && fields && fields[count].buffer && fields[count].size > 0) {
            // One byte is kept for the terminator: a size of 4 turns "abcdef" into "abc". The cut
            // is made by bytes, so it can split a double-byte character.
            const size_t copied = length < size_t(fields[count].size - 1) ? length : size_t(fields[count].size - 1);
            memcpy(fields[count].buffer, start, copied);
            fields[count].buffer[copied] = '\0';
        }
        ++count;
        if (!end)
            return count;
        start = end + 1;
    }
}

// Removes a lead byte left alone at the end. The scan must start at the beginning, because a trail
// byte may have the value of a lead byte. In code page 932 the bytes 41 83 become 41, while 83 41
// stays whole.
void ODCutToWholeCharacters(char* text)
{
    if (!text)
        return;
    for (char* p = text; *p; ++p) {
        if (!IsDBCSLeadByte(BYTE(*p)))
            continue;
        if (!p[1]) {
            *p = '\0';
            return;
        }
        ++p;
    }
}

// All callers share this one static record, so none may free it. Its FALSE send flag means the
// theme message is posted.
ODBroadcastRecord* ODThemeChangeRecord()
{
    static ODBroadcastRecord record = {ODRegisterThemeMsg(), 0, 0, FALSE};
    return &record;
}

// The result is TRUE even for a null record, so a window enumeration using the callbacks below
// goes on to the next window.
BOOL ODBroadcastToMarked(HWND hwnd, const ODBroadcastRecord* record, LPCSTR property, UINT code, BOOL withChildren)
{
    if (!record)
        return TRUE;
    if (HasMark(hwnd, property, code))
        Deliver(hwnd, record);
    if (withChildren) {
        ChildWalk walk = {record, property, code};
        EnumChildWindows(hwnd, DeliverToMarkedChild, reinterpret_cast<LPARAM>(&walk));
    }
    return TRUE;
}

BOOL CALLBACK ODBroadcastMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODCtrl", kODCtrlCode, TRUE);
}

// Leaves out the children, which suits EnumChildWindows: that call already visits nested
// descendants, and walking them again would deliver the message more than once.
BOOL CALLBACK ODBroadcastChildMessage(HWND hwnd, LPARAM record)
{
    return ODBroadcastToMarked(hwnd, reinterpret_cast<const ODBroadcastRecord*>(record), "ODCtrl", kODCtrlCode, FALSE);
}
