// CODWaitDlg: the modeless skinned wait dialog, a CODDialog from the skin's template with an
// animated picture, a marked-up message beside it, an optional progress bar stepped on timer
// 1000 (wrapping forward, wrapping backward or bouncing) and an optional button that posts
// kCancelMessage to the parent and hides the dialog. Skin section "ODWaitDlg". User-interface
// thread only.
#pragma once
#include <windows.h>

#include "CODButton.h"
#include "CODDialog.h"
#include "CODProgressCtrl.h"
#include "CODStatic.h"

struct CODWaitDlgValues {
    // Control ids inside the template, and the template's id.
    int imageId = 0, textId = 0, dialogId = 0, btnId = 2, progressId = 0;
    char image[128] = "";
    int mode = 0;  // 0 wrap forward, 1 wrap backward, 2 bounce
};

class CODWaitDlg : public CODDialog {
public:
    enum : UINT { kStepTimer = 1000, kCancelMessage = WM_USER + 153 };

    CODWaitDlg();
    ~CODWaitDlg() override;

    static void LoadSkin();
    static CODWaitDlgValues classValues;
    void ApplySkin() override;

    // FALSE without a template id (after the box "对话框资源错误") or when the template fails.
    BOOL Create(CWnd* parent, BOOL caption, LPCSTR title);
    // NULL texts keep the stored ones; interval 0 shows no progress bar.
    void Show(LPCSTR text, LPCSTR buttonText, UINT interval, LPCSTR title);
    void Hide();
    int SetMode(int mode);
    int GetMode() const { return values.mode; }

    CODStatic& GetPicture() { return picture; }
    CODStatic& GetMessage() { return message; }
    CODProgressCtrl& GetProgress() { return progress; }
    CODButton& GetButton() { return button; }

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id);
    DECLARE_MESSAGE_MAP()

private:
    void LoadPicture();
    void LayOut(UINT interval);

    CODWaitDlgValues values;
    struct Flags {
        BOOL imageId = FALSE, textId = FALSE, dialogId = FALSE, btnId = FALSE, progressId = FALSE, image = FALSE,
             mode = FALSE;
    } flags;
    CODStatic picture;
    CODStatic message;
    CODProgressCtrl progress;
    CODButton button;
    BOOL caption = TRUE;
    CString buttonText = "取消";
    CString title;
    CString text;
    UINT interval = 0;
};
