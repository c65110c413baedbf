// CODListTipCtrl: a borderless pop-up over a list cell whose text is cut, showing the whole
// text; it fades in where the system offers layered windows. Keys and clicks on it go on to the
// window beneath (the list). ODLoadLayeredApi looks the layered-window functions up once.
#pragma once
#include <windows.h>

#include "CWnd.h"

class CFont;
class CODListCtrl;

// TRUE when UpdateLayeredWindow exists; SetLayeredWindowAttributes is looked up with it.
BOOL ODLoadLayeredApi();

class CODListTipCtrl : public CWnd {
public:
    static constexpr UINT_PTR kFadeTimer = 1;

    CODListTipCtrl();
    BOOL Create(CODListCtrl* list);
    // Shows text over the cell (list client coordinates) when it does not fit there; font NULL
    // takes the list's. The same cell asked for twice running hides the tip.
    BOOL Show(RECT cell, LPCSTR text, CFont* font);
    void Hide();
    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    // The window under a point of the tip's client area (the list when it is the tip itself),
    // its hit code for the point and the point in screen coordinates.
    HWND TargetAt(POINT client, LRESULT* hit, POINT* screen);
    void SetOpacity();

    CODListCtrl* list = nullptr;
    BOOL layered = FALSE;
    int alpha = 0;
    RECT lastRect = {};
    RECT hoverRect = {};
    DWORD lastClick = 0xFFFFFFFF;
    UINT doubleClickTime = 0;
};
