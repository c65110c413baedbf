// The avatar frame (CAvatarFrameWnd.h): its windows, sizes, picture offsets and state mark.
#include "CAvatarFrameWnd.h"

#include <cstdlib>
#include <cstring>

#include "GdiObjects.h"
#include "TextUtils.h"

int CAvatarFrameWnd::s_borderWidth = 2;

namespace {

constexpr UINT kFrameIdOffset = 27000, kInnerIdOffset = 27010, kAvatarIdOffset = 27020;
constexpr int kPictureWidth = 150, kPictureHeight = 190;

// The base sizes of modes 1 to 12 (before the border is added on both sides).
struct ModeSize {
    int width, height;
    bool lessBorder;  // the base is given less the border
};
constexpr ModeSize kModeSizes[12] = {{54, 72, true},    {71, 96, true},    {60, 84, false},   {70, 98, false},
                                     {80, 112, false},  {90, 126, false},  {100, 140, false}, {110, 154, false},
                                     {120, 168, false}, {130, 182, false}, {140, 190, false}, {150, 190, false}};

}  // namespace

BEGIN_MESSAGE_MAP(CAvatarFrameWnd, CWnd)
    ON_WM_SIZE()
    ON_WM_PAINT()
END_MESSAGE_MAP()

CAvatarFrameWnd::CAvatarFrameWnd() { s_borderWidth = 2; }

UINT CAvatarFrameWnd::StateMarkBitmapId(DWORD bits)
{
    if (bits & 64)
        return 29713;
    if (bits & 4)
        return 29709;
    if (bits & (32 | 16))
        return 29712;
    if (bits & 2)
        return 29708;
    return 0;
}

int CAvatarFrameWnd::PictureOffsetY(int h)
{
    if (h < 55)
        return -(54 - h / 2);
    if (h < 79)
        return -27;
    if (h < 145)
        return -(27 + (5 * (78 - h)) / 61);
    if (h <= 190)
        return -(22 - (h - 144) / 2);
    return (h - 190) / 2;
}

BOOL CAvatarFrameWnd::MakeWindows(CWnd* parent, UINT id, int b)
{
    if (!parent || !::IsWindow(parent->m_hWnd))
        return FALSE;
    m_pFrameParent = parent;
    m_sizeMode = 3;
    s_borderWidth = b;
    m_width = 60 + 2 * b;
    m_height = 84 + 2 * b;
    LPCSTR windowClass = AfxRegisterWndClass(0);
    if (!windowClass || !CWnd::Create(windowClass, nullptr, 0, CRect(0, 0, 150, 150), parent, id + kFrameIdOffset) ||
        !m_inner.Create(windowClass, nullptr, 0, CRect(b, b, 150 - b, 150 - b), this, id + kInnerIdOffset))
        return FALSE;
    // Without a registered avatar control the frame stays, empty.
    m_avatar.CreateControl(CKOAvatar::kClassId, nullptr, WS_VISIBLE, CRect(0, 0, 2 * (75 - b), 2 * (75 - b)), &m_inner,
                           id + kAvatarIdOffset);
    return TRUE;
}

BOOL CAvatarFrameWnd::Create(LPCSTR text, long value, CWnd* parent, UINT id, int borderWidth)
{
    if (!MakeWindows(parent, id, borderWidth))
        return FALSE;
    SetAvatarData(text, value);
    if (m_avatar.m_hWnd)
        m_avatar.ShowWindow(SW_SHOW);
    m_inner.ShowWindow(SW_SHOW);
    ShowWindow(SW_SHOW);
    return TRUE;
}

BOOL CAvatarFrameWnd::CreateBare(CWnd* parent, UINT id, int borderWidth)
{
    if (!MakeWindows(parent, id, borderWidth))
        return FALSE;
    if (m_avatar.m_hWnd)
        m_avatar.ShowWindow(SW_SHOW);
    m_inner.ShowWindow(SW_SHOW);
    ShowWindow(SW_SHOW);
    return TRUE;
}

void CAvatarFrameWnd::SetAvatarData(LPCSTR text, long value)
{
    char block[kDataSize] = {};
    CopyWholeCharacters(block, sizeof block, text ? text : "");
    m_avatar.SetData(block, kDataSize);
    m_avatar.Call20(1);
    m_avatar.Call12(1);
    m_avatar.Call1(nullptr);
    m_avatar.SetValue(value);
}

void CAvatarFrameWnd::SetAvatarValue(long value) { m_avatar.SetValue(value); }

void CAvatarFrameWnd::SetSizeMode(int x, int y, int mode, int width, int height)
{
    if (mode == -1) {
        SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        return;
    }
    const int b = s_borderWidth;
    if (mode == 0) {
        m_width = width;
        m_height = height;
    } else if (mode >= 1 && mode <= 12) {
        const ModeSize& size = kModeSizes[mode - 1];
        m_width = size.width - (size.lessBorder ? 2 * b : 0) + 2 * b;
        m_height = size.height - (size.lessBorder ? 2 * b : 0) + 2 * b;
    }
    m_sizeMode = mode;
    MoveWindow(x, y, m_width, m_height);
}

void CAvatarFrameWnd::GetSize(SIZE* out) const
{
    if (!out)
        return;
    out->cx = m_width;
    out->cy = m_height;
}

void CAvatarFrameWnd::OnSize(UINT type, int cx, int cy)
{
    CWnd::OnSize(type, cx, cy);
    if (!m_inner.m_hWnd)
        return;
    if (m_sizeMode == 0) {
        m_width = cx;
        m_height = cy;
    }
    const int b = s_borderWidth;
    m_innerWidth = m_areaWidth = cx - 2 * b;
    m_innerHeight = m_areaHeight = cy - 2 * b;
    m_inner.MoveWindow(b, b, m_areaWidth, m_areaHeight);
    if (!m_avatar.m_hWnd)
        return;
    m_pictureX = (m_areaWidth - kPictureWidth) / 2;
    m_pictureY = PictureOffsetY(m_areaHeight);
    m_avatar.MoveWindow(m_pictureX, m_pictureY, kPictureWidth, kPictureHeight);
    ShowStateMark(m_stateBits);
}

void CAvatarFrameWnd::ComputePictureOffset(int width, int height)
{
    if (width == 0)
        width = 71;
    if (height == 0)
        height = 96;
    m_pictureX = (width - kPictureWidth) / 2;
    m_pictureY = PictureOffsetY(height);
}

void CAvatarFrameWnd::ShowStateMark(DWORD bits)
{
    m_stateBits = bits;
    if (!m_avatar.m_hWnd)
        return;
    const UINT bitmapId = StateMarkBitmapId(bits);
    if (bitmapId == 0) {
        m_avatar.ShowMark(0, 0, 14, 14, nullptr);
        return;
    }
    CBitmap mark;
    BITMAP info = {};
    if (!mark.LoadBitmap(bitmapId) || !mark.GetBitmap(&info))
        return;
    const int x = m_areaWidth - info.bmWidth - (m_pictureX < 0 ? m_pictureX : 0);
    const int y = m_areaHeight - info.bmHeight - (m_pictureY < 0 ? m_pictureY : 0);
    m_avatar.ShowMark(short(x), short(y), short(info.bmWidth), short(info.bmHeight), &mark);
}

void CAvatarFrameWnd::ShowPicturePart()
{
    if (m_avatar.m_hWnd)
        m_avatar.Call18(std::abs(m_pictureX), std::abs(m_pictureY), m_width, m_height);
}

void CAvatarFrameWnd::StartOnce()
{
    if (!m_avatar.m_hWnd || m_started)
        return;
    m_started = TRUE;
    m_avatar.Call19();
}

int CAvatarFrameWnd::ShowAvatar(CDC* dc, int a, int b, int width, int height)
{
    ComputePictureOffset(width, height);
    if (m_avatar.m_hWnd)
        m_avatar.Show(dc ? dc->m_hDC : nullptr, a, b, std::abs(m_pictureX), std::abs(m_pictureY), width, height, 0, 0);
    return 1;
}

int CAvatarFrameWnd::ShowAvatar2(CDC* dc, int a, int b, int width, int height)
{
    ComputePictureOffset(width, height);
    if (m_avatar.m_hWnd)
        m_avatar.Show2(dc ? dc->m_hDC : nullptr, a, b, std::abs(m_pictureX), std::abs(m_pictureY), width, height, 0, 0);
    return 1;
}

void CAvatarFrameWnd::CallAvatar38() { m_avatar.Call38(); }
void CAvatarFrameWnd::CallAvatar39(long a, long b, long c) { m_avatar.Call39(a, b, c); }
void CAvatarFrameWnd::CallAvatar40(LPCSTR a, LPCSTR b, LPCSTR c) { m_avatar.Call40(a, b, c); }

void CAvatarFrameWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    if (s_borderWidth < 1)
        client.InflateRect(3, 3);
    ::DrawEdge(dc.m_hDC, &client, EDGE_BUMP, BF_RECT);
}
