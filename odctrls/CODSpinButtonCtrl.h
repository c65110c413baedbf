// CODSpinButtonCtrl: a system up-down control with a skinnable face: two CODButton children
// (ids 100 and 101) cover its halves, and a click on either is handed to the up-down control
// at the same point. It keeps its own copy of position and range and refuses position changes
// that would not move. No skin section of its own. User-interface thread only.
#pragma once
#include <windows.h>

#include "CODButton.h"
#include "Controls.h"

class CODSpinButtonCtrl : public CSpinButtonCtrl {
public:
    enum { kFirstButtonId = 100, kSecondButtonId = 101 };
    // Limit states.
    enum { kInside = 0, kAtUpper = 1, kAtLower = 2, kAtBoth = 3 };

    CODSpinButtonCtrl() = default;
    ~CODSpinButtonCtrl() override;

    using CSpinButtonCtrl::Create;
    BOOL Create(LPCSTR className, LPCSTR text, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // 0 the first arrow, 1 the second; NULL for any other index.
    CODButton* GetButton(int index);
    // Returns the previous value; 0 lets every change through without bookkeeping.
    BYTE SetTracking(BYTE tracking);
    // Reads buddy, style, range and position from the up-down control again.
    virtual void Refresh();

    BYTE GetTracking() const { return tracking; }
    BOOL IsBuddyEdit() const { return buddyIsEdit; }
    BOOL IsRangeInverted() const { return rangeInverted; }
    BOOL IsVertical() const { return vertical; }
    int GetAlignment() const { return alignment; }
    int GetPosition() const { return position; }
    int GetLower() const { return lower; }
    int GetUpper() const { return upper; }
    int GetLimitState() const { return limitState; }

protected:
    void PreSubclassWindow() override;
    void OnDeltaPos(NMHDR* header, LRESULT* result);
    void OnLButtonDown(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnLButtonUp(UINT flags, CPoint point);
    void OnDestroy();
    void OnPaint();
    void OnMove(int x, int y);
    void OnArrowClicked();
    DECLARE_MESSAGE_MAP()

private:
    void SetUp();
    // The two halves of the client area: across for UDS_HORZ, along it otherwise.
    void Halves(RECT* first, RECT* second) const;

    CODButton buttons[2];
    HWND buddy = nullptr;
    BYTE tracking = 1;
    BYTE buddyIsEdit = 0;
    BYTE rangeInverted = 1;
    BYTE vertical = 1;
    int alignment = 0;
    int position = 0, lower = 0, upper = 0;
    int limitState = kInside;
    BOOL creating = FALSE;
};
