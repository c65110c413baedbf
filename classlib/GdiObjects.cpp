// The GDI object wrappers and their borrowed-handle registry.
#include "GdiObjects.h"

#include "DeviceContexts.h"
#include "ModuleState.h"

#include <map>
#include <memory>

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

BOOL CGdiObject::Attach(HGDIOBJ handle)
{
    if (!handle)
        return FALSE;
    DeleteObject();
    m_hObject = handle;
    m_bOwned = true;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach()
{
    HGDIOBJ h = m_hObject;
    m_hObject = nullptr;
    return h;
}

BOOL CGdiObject::DeleteObject()
{
    HGDIOBJ h = Detach();
    if (!h)
        return FALSE;
    return m_bOwned ? ::DeleteObject(h) : TRUE;
}

BOOL CGdiObject::CreateStockObject(int index)
{
    if (!Attach(::GetStockObject(index)))
        return FALSE;
    m_bOwned = false;  // stock objects are never deleted
    return TRUE;
}

// One borrowed wrapper per handle value and kind, kept for the thread's life: code may
// hold the pointer as long as it likes, and a handle value that comes back later simply
// finds its wrapper again.
template <class T>
T* CGdiObject::BorrowedWrapper(HGDIOBJ handle)
{
    if (!handle)
        return nullptr;
    thread_local std::map<HGDIOBJ, std::unique_ptr<T>> wrappers;
    std::unique_ptr<T>& slot = wrappers[handle];
    if (!slot) {
        slot = std::make_unique<T>();
        slot->m_hObject = handle;
        slot->m_bOwned = false;
    }
    return slot.get();
}

CGdiObject* CGdiObject::FromHandle(HGDIOBJ handle) { return BorrowedWrapper<CGdiObject>(handle); }
CPen* CPen::FromHandle(HPEN handle) { return BorrowedWrapper<CPen>(handle); }
CBrush* CBrush::FromHandle(HBRUSH handle) { return BorrowedWrapper<CBrush>(handle); }
CFont* CFont::FromHandle(HFONT handle) { return BorrowedWrapper<CFont>(handle); }
CBitmap* CBitmap::FromHandle(HBITMAP handle) { return BorrowedWrapper<CBitmap>(handle); }
CRgn* CRgn::FromHandle(HRGN handle) { return BorrowedWrapper<CRgn>(handle); }

BOOL CFont::CreatePointFont(int tenthsOfPoint, const char* face)
{
    LOGFONTA lf = {};
    HDC screen = ::GetDC(nullptr);
    lf.lfHeight = -MulDiv(tenthsOfPoint, GetDeviceCaps(screen, LOGPIXELSY), 720);
    ::ReleaseDC(nullptr, screen);
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = DEFAULT_CHARSET;
    lstrcpynA(lf.lfFaceName, face ? face : "", LF_FACESIZE);
    return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height)
{
    return Attach(::CreateCompatibleBitmap(dc->GetSafeHdc(), width, height));
}

BOOL CBitmap::LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }
BOOL CBitmap::LoadBitmap(const char* name) { return Attach(::LoadBitmapA(AfxGetResourceHandle(), name)); }

CSize CBitmap::GetSize() const
{
    BITMAP bm = {};
    if (!GetBitmap(&bm))
        return CSize();
    return CSize(bm.bmWidth, bm.bmHeight);
}

int CRgn::CombineRgn(const CRgn* a, const CRgn* b, int mode)
{
    return ::CombineRgn(*this, a ? HRGN(*a) : nullptr, b ? HRGN(*b) : nullptr, mode);
}
