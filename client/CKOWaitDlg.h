// CKOWaitDlg: the skinned modeless wait box (template 29734 of the resource library, section
// "KODLG_Wait" unless another name is given): an icon from the theme, one line of text and an
// optional Cancel cool button. Cancel and the caption's close only set the cancelled flag;
// the box stays until its object goes. User-interface thread only.
#pragma once
#include "CCoolButton.h"
#include "CHyperLinkStatic.h"
#include "CKODlg.h"

class CKOWaitDlg : public CKODlg {
    DECLARE_DYNAMIC(CKOWaitDlg)
public:
    enum { kTemplateId = 29734, kIconId = 29802, kTextId = 29803, kCancelId = 29804 };

    // A text given shows the box at once; parent is the window it is centred on.
    explicit CKOWaitDlg(LPCSTR text = nullptr, BOOL withCancel = FALSE, CWnd* parent = nullptr,
                        LPCSTR skinName = nullptr);
    // An id other than 0 shows the box at once.
    CKOWaitDlg(UINT textId, BOOL withCancel, CWnd* parent, LPCSTR skinName = nullptr);
    ~CKOWaitDlg() override;

    // Creates the window the first time, lays it out for the text and shows it.
    void Show(LPCSTR text, BOOL withCancel, BOOL title);
    void Show(UINT textId, BOOL withCancel, BOOL title);
    void SetTopMost();

    BOOL IsCancelled() const { return m_bCancelled; }
    BOOL IsCreated() const { return m_bCreated; }
    HICON Icon() const { return m_icon; }

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override { m_bCancelled = TRUE; }
    void PostPaint(CDC* dc) override;
    void OnCancelCommand() { OnCancel(); }
    DECLARE_MESSAGE_MAP()

private:
    void Construct(BOOL withCancel, CWnd* parent, LPCSTR skinName);
    void Layout();

    CStatic m_iconControl;
    CCoolButton m_cancelButton;
    CHyperLinkStatic m_label;
    CString m_text;
    BOOL m_bWithCancel = FALSE;
    BOOL m_bCancelled = FALSE;
    BOOL m_bCreated = FALSE;
    HICON m_icon = nullptr;
    CWnd* m_pCentreOn = nullptr;
    BOOL m_bTopMost = FALSE;
};
