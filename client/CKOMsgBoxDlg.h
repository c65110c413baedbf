// CKOMsgBoxDlg: the skinned message box (template 29733 of the resource library, section
// "KODLG_MsgBox"): an icon by the style from the theme or the system, the message with links,
// one to three cool buttons by the style with a default, an optional countdown that ends the
// box with the default answer, and up to two answer fields. Escape and the caption's close do
// not end it. User-interface thread only.
#pragma once
#include "CCoolButton.h"
#include "CHyperLinkStatic.h"
#include "CKODlg.h"

class CKOMsgBoxDlg : public CKODlg {
    DECLARE_DYNAMIC(CKOMsgBoxDlg)
public:
    enum {
        kTemplateId = 29733,
        kMessageId = 29811,
        kIconId = 29812,
        kCountdownId = 29813,
        kFirstButtonId = 29714,
        kAnswer1Id = 29852,
        kAnswer2Id = 29853
    };
    enum { kCountdownTimer = 1 };

    // style: the system's MB_ flags (bit 31 is cleared); seconds 0: no countdown.
    CKOMsgBoxDlg(BOOL wantsAnswer, LPCSTR text, UINT style, int seconds);
    CKOMsgBoxDlg(LPCSTR text, UINT style, int seconds);
    CKOMsgBoxDlg(UINT textId, UINT style, int seconds);
    ~CKOMsgBoxDlg() override;

    CString m_message;
    CString m_answer1;
    CString m_answer2;
    BOOL m_bHideFirstAnswer = FALSE;
    BOOL m_bWantsAnswer = FALSE;

    int ButtonCount() const { return m_buttonCount; }
    int ButtonResult(int index) const { return m_buttonResults[index]; }
    int DefaultResult() const { return m_defaultResult; }
    int ChosenResult() const { return m_chosenResult; }
    CSize TextSize() const { return m_textSize; }
    // The box's own icon from the theme; NULL when it shows the system's.
    HICON OwnIcon() const { return m_icon; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnCancel() override {}
    void PostPaint(CDC* dc) override;
    void OnTimer(UINT_PTR id);
    void OnButton1() { OnButton(0); }
    virtual void OnButton2() { OnButton(1); }
    void OnButton3() { OnButton(2); }
    DECLARE_MESSAGE_MAP()

private:
    void SetUpIcon();
    void SetUpButtons();
    void SetUpDefaultButton();
    void Layout();
    void OnButton(int index);
    void ShowSeconds();

    CStatic m_iconControl;
    CStatic m_countdown;
    CHyperLinkStatic m_label;
    CCoolButton m_buttons[3];
    UINT m_style;
    int m_secondsLeft;
    int m_buttonCount = 0;
    int m_buttonResults[3] = {};
    int m_defaultResult = IDOK;
    HICON m_icon = nullptr;
    int m_chosenResult = 0;
    CSize m_textSize;
};
