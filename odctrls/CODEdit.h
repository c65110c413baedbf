// CODEdit: the library's owner-drawn single-line edit, a window of its own class "ODEDIT"
// (not a system edit): it keeps its text, caret and selection in an ODEditCore and paints
// everything itself: a background (colour, tiled image or the parent's pixels), the text or
// one password character or image per byte, the selection, a blinking R2_NOT caret and the
// CODBorder frame. Its context menu is a CODPopupMenu with cut, copy, paste, delete and select
// all (commands 9001 to 9005). Dialogs bind it over a placeholder edit with DDX_ODControl.
// Skin section "ODEdit". User-interface thread only; timers 9001 (caret), 9002 (password
// image) and 9003 (background image).
#pragma once
#include <windows.h>

#include "CODBkSnapshot.h"
#include "CODBorder.h"
#include "CODImage.h"
#include "CODPopupMenu.h"
#include "CODTooltip.h"
#include "CString.h"
#include "CWnd.h"
#include "ODCtrlLib.h"
#include "ODEditCore.h"

struct ODBroadcastRecord;

// The "ODEdit" values, in the skin's order; CaretColor and CaretWidth are not read.
struct CODEditValues {
    COLORREF disableTextColor = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF textColor = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF disableBkgndColor = GetSysColor(COLOR_GRAYTEXT);
    COLORREF bkgndColor = GetSysColor(COLOR_WINDOW);
    COLORREF selTextColor = GetSysColor(COLOR_WINDOW);
    COLORREF selBkgndColor = GetSysColor(COLOR_HIGHLIGHT);
    COLORREF caretColor = GetSysColor(COLOR_WINDOWTEXT);
    COLORREF borderColor = GetSysColor(COLOR_WINDOWTEXT);
    int caretWidth = 1;
    int borderWidth = 1;
    int usePwdImg = 0;
    int bkMode = 0;  // 0 colour, 1 background image, 2 the parent's pixels
    char pwdChar[2] = "*";
    char textFont[128] = "";
    char bkImg[128] = "";
    char pwdImg[128] = "";
    char menuCut[128] = "剪切";
    char menuCopy[128] = "复制";
    char menuPaste[128] = "粘贴";
    char menuClear[128] = "删除";
    char menuSelAll[128] = "全选";
};

class CODEdit : public CWnd, public CODBorder, public IODDlgItemReplacer {
    DECLARE_DYNCREATE(CODEdit)
public:
    enum : UINT { kCaretTimer = 9001, kPasswordImageTimer = 9002, kBackgroundImageTimer = 9003 };
    enum : UINT { kCut = 9001, kCopy = 9002, kPaste = 9003, kDelete = 9004, kSelectAll = 9005 };

    CODEdit();
    ~CODEdit() override;

    static BOOL RegisterWindowClass();
    BOOL Create(LPCSTR className, LPCSTR windowName, DWORD style, const RECT& rect, CWnd* parent, UINT id,
                CCreateContext* context = nullptr) override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    virtual BOOL CreateFromDlgItem(DWORD style, UINT id, CWnd* parent);
    BOOL ReplaceDlgItem(HWND placeholder) override;
    virtual void NotifyChange();
    virtual void ApplySkin();

    static void LoadSkin();
    static CODEditValues classValues;

    // Setters; each repaints when the window exists.
    BOOL SetUsePwdImg(BOOL use);
    int SetBkMode(int mode);
    // width below 0 and colour 0xFFFFFFFF keep the value.
    void SetBorder(int width, COLORREF colour);
    void SetLogFont(const LOGFONTA* font, BOOL redraw);
    void GetLogFont(LOGFONTA* out) const { *out = font; }
    void SetReadOnly(BOOL readOnly);
    BOOL SetNotify(BOOL value);
    BOOL GetNotify() const { return notify; }
    CString SetTooltipText(LPCSTR text);
    BOOL CaptureBackground(CDC* parentDC);
    void StopTimers();
    const CODEditValues& GetValues() const { return values; }
    DWORD GetStoredStyle() const { return storedStyle; }
    CODPopupMenu& GetMenu() { return menu; }
    CODImage& GetPasswordImage() { return passwordImage; }
    CODImage& GetBackgroundImage() { return backgroundImage; }
    int GetScroll() const { return core.GetScroll(); }
    int GetTextInset() const { return textInset; }
    BOOL IsCaretShown() const { return caretVisible && focused; }

    // Text and selection.
    void SetText(LPCSTR text);
    CString GetText() const { return CString(core.Text().c_str()); }
    void SetSel(int start, int end, BOOL unused = FALSE);
    void GetSel(int* start, int* end) const { core.GetSel(start, end); }
    int GetSelText(CString& out) const;
    void SelectAll() { SetSel(0, -1); }
    int InsertText(const CString& s, int pos);
    void CancelDrag() { core.EndDrag(); }
    int GetCaret() const { return core.Caret(); }

    void Clear();
    void Copy();
    void Cut();
    void Paste();
    void SetClipboardText(const CString& s);
    // The clipboard's CF_TEXT, read within its block up to the first NUL; FALSE without one.
    static BOOL GetClipboardText(CString& out);

    // Measuring, for the handlers and derived classes.
    int IndexFromX(int x);
    int GetCaretX();
    void ScrollToCaretRight();
    void ScrollToCaretLeft();
    static BOOL IsTrailByte(LPCSTR s, int index);

    static BOOL CALLBACK BroadcastMessage(HWND hwnd, LPARAM record);
    static BOOL CALLBACK BroadcastChildMessage(HWND hwnd, LPARAM record);

    // Public as the callers expect: the maximum length in bytes, -1 for none.
    int& maxLength;

protected:
    virtual void DrawContent(CDC* dc, LPCRECT inner);
    virtual void DrawBorder(CDC* dc, LPCRECT client);
    virtual void DrawBackground(CDC* dc, LPCRECT inner);
    virtual void DrawPasswordImage(CDC* dc, LPCRECT inner);
    virtual void DrawText(CDC* dc, LPCRECT inner);

    int OnCreate(LPCREATESTRUCTA cs);
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    void OnTimer(UINT_PTR id);
    UINT OnGetDlgCode() { return DLGC_WANTARROWS | DLGC_WANTCHARS; }
    // The leave request is spent once it has come: the next move asks again.
    void OnMouseLeave()
    {
        hover = FALSE;
        leaveTracking = FALSE;
    }
    void OnCaptureChanged(CWnd* wnd);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    void OnEnable(BOOL enabled);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT, CPoint) { SelectAll(); }
    void OnContextMenu(CWnd* wnd, CPoint point);
    LRESULT OnGetText(WPARAM size, LPARAM buffer);
    LRESULT OnGetTextLength(WPARAM, LPARAM);
    LRESULT OnSetText(WPARAM, LPARAM text);
    LRESULT OnClearMessage(WPARAM, LPARAM);
    LRESULT OnCopyMessage(WPARAM, LPARAM);
    LRESULT OnCutMessage(WPARAM, LPARAM);
    LRESULT OnPasteMessage(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    struct Flags {
        BOOL disableTextColor = FALSE, textColor = FALSE, disableBkgndColor = FALSE, bkgndColor = FALSE,
             selTextColor = FALSE, selBkgndColor = FALSE, caretColor = FALSE, borderColor = FALSE, caretWidth = FALSE,
             borderWidth = FALSE, usePwdImg = FALSE, bkMode = FALSE, pwdChar = FALSE, textFont = FALSE, bkImg = FALSE,
             pwdImg = FALSE, menuCut = FALSE, menuCopy = FALSE, menuPaste = FALSE, menuClear = FALSE,
             menuSelAll = FALSE;
    };
    bool IsPassword() const { return (storedStyle & ES_PASSWORD) != 0; }
    bool IsReadOnly() const { return (storedStyle & ES_READONLY) != 0; }
    bool UsesPasswordImage() const { return IsPassword() && values.usePwdImg && !passwordImage.IsEmpty(); }
    RECT InnerRect() const;
    void Repaint();
    void SetUpWindow();
    void InitFont();
    void LoadPasswordImage();
    void LoadBackgroundImage();
    // The shown form of the text: itself, or one password character per byte.
    std::string ShownText() const;
    // Width of the first n shown bytes with the edit's font on dc (a cell per byte with the image).
    int PrefixWidth(HDC dc, int n) const;
    int PasswordCellWidth() const;
    void ApplyScroll(ODEditCore::Scroll scroll);

    CODBkSnapshot snapshot;
    CODEditValues values;
    Flags flags;
    LOGFONTA font;
    DWORD storedStyle = 0;
    CString defaultTip;
    BOOL caretVisible = TRUE;
    BOOL focused = FALSE;
    ODEditCore core;
    int imageSpacing = 1;
    BOOL notify = TRUE;
    CODTooltip tooltip;
    CODPopupMenu menu{FALSE};
    int textInset;
    BOOL hover = TRUE;
    BOOL leaveTracking = FALSE;
    CODImage backgroundImage;
    CODImage passwordImage;
};
