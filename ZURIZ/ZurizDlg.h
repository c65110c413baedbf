// CZurizDlg: the game's one window, dialog template 103 of the resource library, run modally
// by the application as its main window. 800 x 600 without a caption; everything is composed
// in one 16-bit back buffer and copied to the window from there only. This form shows the
// table's four seats at their display positions and keeps the session alive; the boards,
// buttons, chat panel and item bar join it later.
#pragma once
#include "ClassLib.h"
#include "KOMemBitmap.h"
#include "MsgFrame.h"

class CZurizDlg : public CDialog {
    DECLARE_DYNAMIC(CZurizDlg)
public:
    enum { kTemplateId = 103, kIconId = 128 };
    enum { kTimerKeepAlive = 4 };
    enum { kKeepAliveMs = 60000 };

    explicit CZurizDlg(CWnd* parent = nullptr);
    ~CZurizDlg() override;

    // Composes the frame in the back buffer and copies it to the window.
    void Redraw();
    void MoveToSavedPos();
    void SetTagAnimation(int code);
    void SetHelpOverlay(BOOL on);
    void ApplyPropType();
    // The item bar's queue, when it exists.
    void PushPropItem(BYTE item);
    BOOL SendGameMsg(MsgHeader* message);

    const CKOMemBitmap& BackBuffer() const { return m_backBuffer; }
    // Where the seat shown at a display position is drawn.
    static RECT SeatBox(int displayPos);

protected:
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnTimer(UINT_PTR id);
    void OnClose();
    void OnMove(int x, int y);
    void OnLButtonDown(UINT flags, CPoint point);
    LRESULT OnQueryDragIcon(WPARAM, LPARAM) { return LRESULT(m_icon); }
    LRESULT OnGameMessage(WPARAM, LPARAM) { return 0; }
    DECLARE_MESSAGE_MAP()

private:
    void ComposeSeats();

    HICON m_icon = nullptr;
    int m_titleHeight = 20;
    CKOMemBitmap m_backBuffer;
    BYTE m_mySeat = 0;
    int m_movingAllowed = 0;
};
