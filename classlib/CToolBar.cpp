// CToolBar: the hidden toolbar window, its resource reader and AfxLoadSysColorBitmap.
#include "CToolBar.h"

#include <cstdint>
#include <cstring>

#include "ModuleState.h"

namespace {

const LPCSTR kToolBarType = MAKEINTRESOURCEA(241);

// The resource's bytes and size, or NULL.
const BYTE* ResourceBytes(HINSTANCE module, HRSRC resource, DWORD* size)
{
    HGLOBAL loaded = resource ? LoadResource(module, resource) : nullptr;
    *size = resource ? SizeofResource(module, resource) : 0;
    return loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
}

// classlib sits below foundation and cannot include its ByteOrder.h: the one load it needs.
WORD ReadWord(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }

}  // namespace

HBITMAP AfxLoadSysColorBitmap(HINSTANCE module, HRSRC resource, BOOL mono)
{
    DWORD size = 0;
    const BYTE* data = ResourceBytes(module, resource, &size);
    if (!data || size < sizeof(BITMAPINFOHEADER))
        return nullptr;
    BITMAPINFOHEADER header;
    std::memcpy(&header, data, sizeof header);
    if (header.biSize < sizeof header || header.biSize > size)
        return nullptr;
    if (header.biCompression != BI_RGB || header.biWidth <= 0 || header.biHeight == 0 || header.biPlanes != 1)
        return nullptr;
    const DWORD colours = header.biBitCount <= 8 ? (header.biClrUsed ? header.biClrUsed : 1u << header.biBitCount) : 0;
    if (colours > 256)
        return nullptr;
    const DWORD tableEnd = header.biSize + colours * 4;
    // The pixels the header announces must all be inside the resource.
    const uint64_t stride = (uint64_t(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const uint64_t rows = header.biHeight < 0 ? uint64_t(-int64_t(header.biHeight)) : uint64_t(header.biHeight);
    if (tableEnd > size || stride * rows > size - tableEnd)
        return nullptr;
    std::vector<BYTE> copy(data, data + size);
    // The standard colours of a toolbar picture become the system's.
    static const struct {
        COLORREF from;
        int to;
    } kMap[] = {{RGB(0, 0, 0), COLOR_BTNTEXT},
                {RGB(128, 128, 128), COLOR_BTNSHADOW},
                {RGB(192, 192, 192), COLOR_BTNFACE},
                {RGB(255, 255, 255), COLOR_BTNHIGHLIGHT}};
    auto* table = reinterpret_cast<RGBQUAD*>(copy.data() + header.biSize);
    for (DWORD i = 0; i < colours; ++i) {
        const COLORREF c = RGB(table[i].rgbRed, table[i].rgbGreen, table[i].rgbBlue);
        for (const auto& m : kMap) {
            if (c == m.from) {
                const COLORREF to =
                    mono ? (m.to == COLOR_BTNTEXT ? RGB(0, 0, 0) : RGB(255, 255, 255)) : GetSysColor(m.to);
                table[i] = RGBQUAD{GetBValue(to), GetGValue(to), GetRValue(to), 0};
                break;
            }
        }
    }
    const BYTE* bits = copy.data() + tableEnd;
    HDC screen = GetDC(nullptr);
    HBITMAP made =
        CreateDIBitmap(screen, &header, CBM_INIT, bits, reinterpret_cast<BITMAPINFO*>(copy.data()), DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return made;
}

CToolBar::~CToolBar()
{
    if (m_hWnd)
        DestroyWindow();
    if (bitmap)
        DeleteObject(bitmap);
}

BOOL CToolBar::Create(CWnd* parent, DWORD, UINT id)
{
    return CreateEx(0, nullptr, nullptr, WS_CHILD, 0, 0, 0, 0, parent ? parent->GetSafeHwnd() : ::GetDesktopWindow(),
                    reinterpret_cast<HMENU>(UINT_PTR(id)));
}

BOOL CToolBar::LoadToolBar(LPCSTR name)
{
    HINSTANCE from = AfxFindResourceHandle(name, kToolBarType);
    DWORD size = 0;
    const BYTE* data = ResourceBytes(from, FindResourceA(from, name, kToolBarType), &size);
    if (!data || size < 8)
        return FALSE;
    const WORD width = ReadWord(data + 2), height = ReadWord(data + 4), count = ReadWord(data + 6);
    // Only the ids inside the resource are read.
    const DWORD whole = (size - 8) / 2;
    const DWORD n = count < whole ? count : whole;
    std::vector<UINT> ids(n);
    for (DWORD i = 0; i < n; ++i) ids[i] = ReadWord(data + 8 + 2 * i);
    if (!SetButtons(ids.data(), int(n)))
        return FALSE;
    SetSizes(SIZE{width + 7, height + 7}, SIZE{width, height});
    return LoadBitmap(name) && n == count;
}

BOOL CToolBar::LoadBitmap(LPCSTR name)
{
    HINSTANCE from = AfxFindResourceHandle(name, RT_BITMAP);
    HRSRC resource = FindResourceA(from, name, RT_BITMAP);
    HBITMAP loaded = AfxLoadSysColorBitmap(from, resource);
    if (!loaded)
        return FALSE;
    if (bitmap)
        DeleteObject(bitmap);
    bitmap = loaded;
    module = from;
    bitmapResource = resource;
    return TRUE;
}

BOOL CToolBar::SetButtons(const UINT* ids, int count)
{
    if (count < 0)
        return FALSE;
    buttons.clear();
    int image = 0;
    for (int i = 0; i < count; ++i) {
        const UINT id = ids ? ids[i] : 0;
        if (id == 0)
            buttons.push_back(Button{0, TBBS_SEPARATOR, 0});
        else
            buttons.push_back(Button{id, TBBS_BUTTON, image++});
    }
    return TRUE;
}

void CToolBar::SetSizes(SIZE button, SIZE image)
{
    buttonSize = button;
    imageSize = image;
}

void CToolBar::GetButtonInfo(int index, UINT& id, UINT& style, int& image) const
{
    if (index < 0 || index >= GetCount()) {
        id = 0, style = 0, image = 0;
        return;
    }
    const Button& b = buttons[size_t(index)];
    id = b.id, style = b.style, image = b.image;
}

int CToolBar::CommandToIndex(UINT id) const
{
    for (int i = 0; i < GetCount(); ++i)
        if (buttons[size_t(i)].id == id)
            return i;
    return -1;
}
