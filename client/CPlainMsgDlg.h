// CPlainMsgDlg: the framework's plain message box (template 29810 of the resource library):
// a system icon, a message label that shows links (CHyperLinkStatic), one to three buttons
// by the message-box style, an optional countdown that ends the box with its default
// answer, and up to two answer fields.
#pragma once
#include "CHyperLinkStatic.h"
#include "ClassLib.h"

class CPlainMsgDlg : public CDialog {
    DECLARE_DYNAMIC(CPlainMsgDlg)
public:
    enum {
        kTemplateId = 29810,
        kMessageId = 29811,
        kIconId = 29812,
        kCountdownId = 29813,
        kFirstButtonId = 29714,
        kAnswer1Id = 29852,
        kAnswer2Id = 29853
    };

    // style: the system's MB_ flags (bit 31 is cleared); seconds 0: no countdown.
    CPlainMsgDlg(LPCSTR text, UINT style, int seconds, CWnd* parent = nullptr);

    BOOL m_bHideFirstAnswer = FALSE;
    BOOL m_bWantsAnswer = FALSE;
    CString m_message;
    CString m_answer1;
    CString m_answer2;

    int ButtonCount() const { return m_buttonCount; }
    int ButtonResult(int index) const { return m_buttonResults[index]; }
    int DefaultResult() const { return m_defaultResult; }
    int ChosenResult() const { return m_chosenResult; }

    // The text's size as the layout measured it: widest line and summed line heights.
    CSize TextSize() const { return m_textSize; }

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}      // Enter presses the default button
    void OnCancel() override {}  // Escape does nothing
    void OnTimer(UINT_PTR id);
    void OnButton1() { OnButton(0); }
    void OnButton2() { OnButton(1); }
    void OnButton3() { OnButton(2); }
    DECLARE_MESSAGE_MAP()

private:
    void SetUpIcon();
    void SetUpButtons();
    void SetUpDefaultButton();
    CSize MeasureText();
    void Layout();
    void OnButton(int index);
    void ShowSeconds();

    CStatic m_icon;
    CStatic m_countdown;
    CHyperLinkStatic m_label;
    CButton m_buttons[3];
    UINT m_style;
    int m_secondsLeft;
    int m_buttonCount = 0;
    int m_buttonResults[3] = {};
    int m_defaultResult = IDOK;
    int m_chosenResult = 0;
    CSize m_textSize;
};
