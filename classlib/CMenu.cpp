// CMenu over the Win32 menu functions.
#include "CMenu.h"

#include "CWnd.h"
#include "ModuleState.h"

#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CMenu, CObject)

namespace {
std::map<HMENU, CMenu*>& AttachedMenus()
{
    thread_local std::map<HMENU, CMenu*> menus;
    return menus;
}
}  // namespace

BOOL CMenu::Attach(HMENU menu)
{
    if (!menu)
        return FALSE;
    DestroyMenu();
    m_hMenu = menu;
    m_bOwned = true;
    AttachedMenus()[menu] = this;
    return TRUE;
}

HMENU CMenu::Detach()
{
    HMENU menu = m_hMenu;
    if (menu && m_bOwned) {
        auto it = AttachedMenus().find(menu);
        if (it != AttachedMenus().end() && it->second == this)
            AttachedMenus().erase(it);
    }
    m_hMenu = nullptr;
    return menu;
}

CMenu* CMenu::FromHandlePermanent(HMENU menu)
{
    auto it = AttachedMenus().find(menu);
    return it == AttachedMenus().end() ? nullptr : it->second;
}

CMenu* CMenu::FindMenuOfCommand(UINT id)
{
    for (const auto& [menu, object] : AttachedMenus())
        if (::GetMenuState(menu, id, MF_BYCOMMAND) != UINT(-1))
            return object;
    return nullptr;
}

CMenu* CMenu::FromHandle(HMENU menu)
{
    if (!menu)
        return nullptr;
    if (CMenu* attached = FromHandlePermanent(menu))
        return attached;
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
    if (!menu)
        return FALSE;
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
