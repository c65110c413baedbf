// CODMsgDlg and ODMessageBox: the skinned message box, a modal CODDialog from the skin's
// dialog template with a picture, a marked-up message and one to four buttons whose set,
// captions and results follow the MessageBox type bits, and an optional countdown (timer 1001)
// that ends it with -1. Skin section "ODMsgDlg". User-interface thread only.
#pragma once
#include <windows.h>

#include "CODButton.h"
#include "CODDialog.h"
#include "CODStatic.h"

struct CODMsgDlgValues {
    // The strings: the four pictures, then the caption lists of the button sets.
    enum {
        kIconWarning,
        kIconInformation,
        kIconQuestion,
        kIconStop,
        kAbortRetryIgnore,
        kOkCancel,
        kRetryCancel,
        kYesNo,
        kYesNoCancel,
        kOk,
        kStringCount
    };
    int imageId = 0, textId = 0, dialogId = 0;
    int buttonIds[4] = {1, 2, 6, 7};
    char strings[kStringCount][128] = {};
};

class CODMsgDlg : public CODDialog {
public:
    enum { kCountdownTimer = 1001, kMaxButtons = 4, kCaptionBytes = 16 };

    CODMsgDlg(LPCSTR text, LPCSTR caption, UINT type, int seconds, BOOL moving, CWnd* parent);
    ~CODMsgDlg() override;

    static void LoadSkin();
    static CODMsgDlgValues classValues;

    // -1 without a skin template (after the box "对话框资源错误"), or when the template fails.
    INT_PTR DoModal() override;
    // index 0 to 3; an empty text for another index.
    CString SetButtonText(int index, const CString& text);
    CString GetButtonText(int index) const;
    int GetButtonCount() const { return buttonCount; }
    // The value that button index ends the dialog with; 0 for another index.
    int GetButtonResult(int index) const { return index >= 0 && index < kMaxButtons ? results[index] : 0; }
    CODStatic& GetPicture() { return picture; }
    CODStatic& GetMessage() { return message; }
    CODButton& GetButton(int index) { return buttons[index >= 0 && index < kMaxButtons ? index : 0]; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override;
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void SetButtonSet();
    void ApplyCaptionList();
    void LayOut();
    CString TitleWithCountdown() const;

    CODMsgDlgValues values;
    CODStatic picture;
    CODStatic message;
    CODButton buttons[kMaxButtons];
    int results[kMaxButtons] = {0, 1, 2, 3};
    CString captions[kMaxButtons];
    CString caption;
    CString text;
    UINT type;
    int buttonCount = 1;
    int seconds;
    int remaining;
    void* dialogTemplate = nullptr;
    BOOL moving;
};

// Shows a CODMsgDlg and returns its result.
int ODMessageBox(LPCSTR text, LPCSTR caption, UINT type, int seconds = 0, BOOL moving = FALSE, CWnd* parent = nullptr);
