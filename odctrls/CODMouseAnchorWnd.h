// CODMouseAnchorWnd: the round marker window of middle-button panning: a 32 x 32 pop-up over
// the anchor point that holds the mouse until a key or button ends it (or the capture goes),
// then closes itself on its next timer tick. A CODScrollCtrl owner closes an open one at its next middle press.
// User-interface thread only.
#pragma once
#include <windows.h>

#include "CWnd.h"

class CODMouseAnchorWnd : public CWnd {
public:
    static constexpr UINT_PTR kTimerId = 0xE000;

    // anchor: in the owner's client coordinates.
    explicit CODMouseAnchorWnd(POINT anchor);
    void SetCursorId(UINT id);
    BOOL Create(CWnd* owner);
    BOOL PreTranslateMessage(MSG* msg) override;
    BOOL IsQuitting() const { return quit; }

protected:
    void OnPaint();
    void OnTimer(UINT_PTR id);
    void OnCaptureChanged(CWnd* wnd);
    void OnCancelMode();
    DECLARE_MESSAGE_MAP()

private:
    RECT dragRect = {0, 0, 0, 0};
    POINT anchorPoint;
    BOOL quit = FALSE;
    UINT cursorId = 0;
    HCURSOR cursor = nullptr;
    HWND owner = nullptr;
};
