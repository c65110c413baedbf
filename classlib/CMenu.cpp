// CMenu over the Win32 menu functions.
#include "CMenu.h"

#include "CWnd.h"
#include "ModuleState.h"

#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CMenu, CObject)

BOOL CMenu::Attach(HMENU menu)
{
    if (!menu) return FALSE;
    DestroyMenu();
    m_hMenu = menu;
    m_bOwned = true;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    m_hMenu = nullptr;
    return menu;
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!menu) return nullptr;
    thread_local std::map<HMENU, std::unique_ptr<CMenu>> wrappers;
    std::unique_ptr<CMenu>& slot = wrappers[menu];
    if (!slot) {
        slot = std::make_unique<CMenu>();
        slot->m_hMenu = menu;
        slot->m_bOwned = false;
    }
    return slot.get();
}

BOOL CMenu::LoadMenu(UINT id) { return Attach(::LoadMenuA(AfxGetResourceHandle(), MAKEINTRESOURCEA(id))); }

BOOL CMenu::DestroyMenu()
{
    HMENU menu = Detach();
    if (!menu) return FALSE;
    return m_bOwned ? ::DestroyMenu(menu) : TRUE;
}

int CMenu::GetMenuString(UINT item, CString& out, UINT flags) const
{
    int length = ::GetMenuStringA(m_hMenu, item, nullptr, 0, flags);
    if (length <= 0) {
        out.Empty();
        return 0;
    }
    char* buffer = out.GetBufferSetLength(length);
    ::GetMenuStringA(m_hMenu, item, buffer, length + 1, flags);
    out.ReleaseBuffer();
    return out.GetLength();
}

BOOL CMenu::TrackPopupMenu(UINT flags, int x, int y, CWnd* owner, const RECT* rect)
{
    return ::TrackPopupMenu(m_hMenu, flags, x, y, 0, owner ? owner->m_hWnd : nullptr, rect);
}
