// CImageList over the common controls' image lists.
#include "CImageList.h"

#include "DeviceContexts.h"
#include "GdiObjects.h"

IMPLEMENT_DYNAMIC(CImageList, CObject)

BOOL CImageList::Attach(HIMAGELIST list)
{
    if (!list)
        return FALSE;
    DeleteImageList();
    m_hImageList = list;
    return TRUE;
}

HIMAGELIST CImageList::Detach()
{
    HIMAGELIST list = m_hImageList;
    m_hImageList = nullptr;
    return list;
}

BOOL CImageList::DeleteImageList()
{
    HIMAGELIST list = Detach();
    return list ? ImageList_Destroy(list) : FALSE;
}

BOOL CImageList::Create(int cx, int cy, UINT flags, int initial, int grow)
{
    return Attach(ImageList_Create(cx, cy, flags, initial, grow));
}

int CImageList::Add(CBitmap* image, CBitmap* mask)
{
    return ImageList_Add(m_hImageList, image ? HBITMAP(*image) : nullptr, mask ? HBITMAP(*mask) : nullptr);
}

int CImageList::Add(CBitmap* image, COLORREF maskColour)
{
    return ImageList_AddMasked(m_hImageList, image ? HBITMAP(*image) : nullptr, maskColour);
}

CSize CImageList::GetIconSize() const
{
    int cx = 0, cy = 0;
    ImageList_GetIconSize(m_hImageList, &cx, &cy);
    return CSize(cx, cy);
}

BOOL CImageList::Draw(CDC* dc, int index, POINT at, UINT style)
{
    return ImageList_Draw(m_hImageList, index, dc->GetSafeHdc(), at.x, at.y, style);
}
