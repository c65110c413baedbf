// CDC and the scoped device contexts.
#include "DeviceContexts.h"

#include "CWnd.h"

#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {
int SlotOf(DWORD type)
{
    switch (type) {
    case OBJ_PEN: return 0;
    case OBJ_BRUSH: return 1;
    case OBJ_FONT: return 2;
    case OBJ_BITMAP: return 3;
    default: return -1;
    }
}
}  // namespace

CDC::~CDC() { DeleteDC(); }

BOOL CDC::Attach(HDC dc)
{
    if (!dc)
        return FALSE;
    DeleteDC();
    m_hDC = m_hAttribDC = dc;
    m_release = Release::None;
    return TRUE;
}

HDC CDC::Detach()
{
    HDC dc = m_hDC;
    m_hDC = m_hAttribDC = nullptr;
    m_bPrinting = FALSE;
    m_release = Release::None;
    for (HGDIOBJ& o : m_original) o = nullptr;
    return dc;
}

BOOL CDC::CreateCompatibleDC(CDC* dc)
{
    HDC made = ::CreateCompatibleDC(dc ? dc->m_hDC : nullptr);
    if (!Attach(made))
        return FALSE;
    m_release = Release::Delete;
    return TRUE;
}

BOOL CDC::CreateDC(const char* driver, const char* device, const char* output, const DEVMODEA* mode)
{
    if (!Attach(::CreateDCA(driver, device, output, mode)))
        return FALSE;
    m_release = Release::Delete;
    return TRUE;
}

void CDC::RestoreSelections()
{
    for (HGDIOBJ& o : m_original) {
        if (o && m_hDC)
            ::SelectObject(m_hDC, o);
        o = nullptr;
    }
}

BOOL CDC::DeleteDC()
{
    if (!m_hDC)
        return FALSE;
    RestoreSelections();
    Release how = m_release;
    HDC dc = Detach();
    switch (how) {
    case Release::Delete: return ::DeleteDC(dc);
    case Release::ReleaseDC: return ::ReleaseDC(m_hReleaseWnd, dc);
    default: return TRUE;  // borrowed, or ended by the paint DC's own destructor
    }
}

CDC* CDC::FromHandle(HDC dc)
{
    if (!dc)
        return nullptr;
    // Borrowed wrappers are kept for the thread's life (see CGdiObject::FromHandle).
    thread_local std::map<HDC, std::unique_ptr<CDC>> wrappers;
    std::unique_ptr<CDC>& slot = wrappers[dc];
    if (!slot) {
        slot = std::make_unique<CDC>();
        slot->m_hDC = slot->m_hAttribDC = dc;
    }
    return slot.get();
}

void CDC::Remember(DWORD type, HGDIOBJ previous)
{
    int slot = SlotOf(type);
    if (slot >= 0 && !m_original[slot])
        m_original[slot] = previous;
}

CGdiObject* CDC::Select(CGdiObject* object, DWORD type)
{
    if (!object || !object->m_hObject)
        return nullptr;
    HGDIOBJ previous = ::SelectObject(m_hDC, object->m_hObject);
    if (!previous || previous == HGDI_ERROR)
        return nullptr;
    Remember(type, previous);
    switch (type) {
    case OBJ_PEN: return CPen::FromHandle(HPEN(previous));
    case OBJ_BRUSH: return CBrush::FromHandle(HBRUSH(previous));
    case OBJ_FONT: return CFont::FromHandle(HFONT(previous));
    case OBJ_BITMAP: return CBitmap::FromHandle(HBITMAP(previous));
    default: return CGdiObject::FromHandle(previous);
    }
}

CGdiObject* CDC::SelectObject(CGdiObject* object)
{
    if (!object || !object->m_hObject)
        return nullptr;
    return Select(object, ::GetObjectType(object->m_hObject));
}

CGdiObject* CDC::SelectStockObject(int index)
{
    HGDIOBJ stock = ::GetStockObject(index);
    if (!stock)
        return nullptr;
    return Select(CGdiObject::FromHandle(stock), ::GetObjectType(stock));
}

void CDC::FillSolidRect(const RECT* r, COLORREF colour)
{
    COLORREF old = ::SetBkColor(m_hDC, colour);
    ::ExtTextOutA(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
    ::SetBkColor(m_hDC, old);
}

void CDC::FillSolidRect(int x, int y, int w, int h, COLORREF colour)
{
    RECT r = {x, y, x + w, y + h};
    FillSolidRect(&r, colour);
}

void CDC::Draw3dRect(const RECT* r, COLORREF topLeft, COLORREF bottomRight)
{
    int w = r->right - r->left, h = r->bottom - r->top;
    FillSolidRect(r->left, r->top, w - 1, 1, topLeft);
    FillSolidRect(r->left, r->top, 1, h - 1, topLeft);
    FillSolidRect(r->right - 1, r->top, 1, h, bottomRight);
    FillSolidRect(r->left, r->bottom - 1, w, 1, bottomRight);
}

CPoint CDC::MoveTo(int x, int y)
{
    POINT old = {};
    ::MoveToEx(m_hDC, x, y, &old);
    return old;
}

CSize CDC::GetTextExtent(const char* text, int length) const
{
    SIZE s = {};
    ::GetTextExtentPoint32A(m_hDC, text, length, &s);
    return s;
}

CPoint CDC::SetViewportOrg(int x, int y)
{
    POINT old = {};
    ::SetViewportOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetViewportOrg() const
{
    POINT p = {};
    ::GetViewportOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::SetWindowOrg(int x, int y)
{
    POINT old = {};
    ::SetWindowOrgEx(m_hDC, x, y, &old);
    return old;
}

CPoint CDC::GetWindowOrg() const
{
    POINT p = {};
    ::GetWindowOrgEx(m_hDC, &p);
    return p;
}

CPoint CDC::SetBrushOrg(int x, int y)
{
    POINT old = {};
    ::SetBrushOrgEx(m_hDC, x, y, &old);
    return old;
}

CPaintDC::CPaintDC(CWnd* wnd)
{
    m_hReleaseWnd = wnd->GetSafeHwnd();
    m_hDC = m_hAttribDC = ::BeginPaint(m_hReleaseWnd, &m_ps);
    m_release = Release::EndPaint;
}

CPaintDC::~CPaintDC()
{
    RestoreSelections();
    if (m_hDC)
        ::EndPaint(m_hReleaseWnd, &m_ps);
    Detach();
}

CClientDC::CClientDC(CWnd* wnd)
{
    m_hReleaseWnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    m_hDC = m_hAttribDC = ::GetDC(m_hReleaseWnd);
    m_release = Release::ReleaseDC;
}

CClientDC::~CClientDC() { DeleteDC(); }

CWindowDC::CWindowDC(CWnd* wnd)
{
    m_hReleaseWnd = wnd ? wnd->GetSafeHwnd() : nullptr;
    m_hDC = m_hAttribDC = ::GetWindowDC(m_hReleaseWnd);
    m_release = Release::ReleaseDC;
}

CWindowDC::~CWindowDC() { DeleteDC(); }
