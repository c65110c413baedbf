// CAvatarFrameWnd: a framed child window (the outer window, this object) holding an inner
// window with one avatar control, which it sizes and whose picture it places by the area's
// height; it also shows the corner mark of the player's state and draws the avatar's picture
// into a device context. The border width is one for the whole process.
// Thread: the user-interface thread.
#pragma once
#include "CKOAvatar.h"
#include "CWnd.h"

class CAvatarFrameWnd : public CWnd {
public:
    CAvatarFrameWnd();

    // The frame (id + 27000), its inner window (id + 27010) and the avatar control
    // (id + 27020) in parent, with the avatar's data calls; b becomes the process-wide border
    // width. FALSE when the parent has no window or the frame's windows cannot be made.
    BOOL Create(LPCSTR text, long value, CWnd* parent, UINT id, int borderWidth);
    // The same windows, without any call to the control.
    BOOL CreateBare(CWnd* parent, UINT id, int borderWidth);
    void SetAvatarData(LPCSTR text, long value);
    void SetAvatarValue(long value);
    // Mode -1 moves the frame to (x, y); 0 takes width x height; 1 to 12 fixed sizes (border
    // added); any other mode keeps the size. The mode is kept, -1 excepted.
    void SetSizeMode(int x, int y, int mode, int width, int height);
    void GetSize(SIZE* out) const;
    // The corner mark of the first state bit set of 64, 4, 32 or 16, 2.
    void ShowStateMark(DWORD bits);
    void ShowPicturePart();
    void StartOnce();
    void ComputePictureOffset(int width, int height);
    // Draws the avatar's current picture part into dc at (a, b); 1.
    int ShowAvatar(CDC* dc, int a, int b, int width, int height);
    int ShowAvatar2(CDC* dc, int a, int b, int width, int height);
    void CallAvatar38();
    void CallAvatar39(long a, long b, long c);
    void CallAvatar40(LPCSTR a, LPCSTR b, LPCSTR c);

    // The bitmap of the corner mark for these state bits; 0 when no bit of the mark is set.
    static UINT StateMarkBitmapId(DWORD bits);
    // The picture's y offset for an area of height h.
    static int PictureOffsetY(int h);
    static int BorderWidth() { return s_borderWidth; }

    static constexpr int kDataSize = 116;  // the avatar's data block

    CWnd* m_pFrameParent = nullptr;  // the window the frame lives in
    CWnd m_inner;
    CKOAvatar m_avatar;
    int m_sizeMode = 0;
    int m_width = 150, m_height = 150;
    BOOL m_started = FALSE;
    int m_pictureX = 0, m_pictureY = 0;
    int m_innerWidth = 0, m_innerHeight = 0;
    DWORD m_stateBits = 14;
    int m_areaWidth = 0, m_areaHeight = 0;

protected:
    void OnSize(UINT type, int cx, int cy);
    void OnPaint();
    DECLARE_MESSAGE_MAP()

private:
    BOOL MakeWindows(CWnd* parent, UINT id, int borderWidth);
    static int s_borderWidth;
};
