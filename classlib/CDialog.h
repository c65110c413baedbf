// CDialog: a dialog from a template in a module (by default the resource module) or in
// memory, modeless (Create, CreateIndirect) or modal (DoModal). The modal loop is the
// application's own message loop (PumpMessage), so PreTranslateMessage sees every message.
#pragma once
#include "CWnd.h"

class CDialog : public CWnd {
    DECLARE_DYNAMIC(CDialog)
public:
    CDialog() = default;  // the template comes later, by InitModalIndirect or CreateIndirect
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    explicit CDialog(LPCSTR templateName, CWnd* parent = nullptr);

    // The module whose templates this dialog uses; NULL means AfxGetResourceHandle().
    void SetTemplateModule(HINSTANCE module) { m_hTemplateModule = module; }
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create(LPCSTR templateName, CWnd* parent = nullptr);
    // The template (a DLGTEMPLATE or DLGTEMPLATEEX) is read during the call only.
    BOOL CreateIndirect(const void* dialogTemplate, CWnd* parent = nullptr);
    // The template must stay valid until DoModal returns.
    BOOL InitModalIndirect(const void* dialogTemplate, CWnd* parent = nullptr);
    // The EndDialog value, or -1 when the dialog could not be made. The owner is the parent's
    // top-level window, else the application's main window; it is disabled meanwhile.
    virtual INT_PTR DoModal();
    void EndDialog(int result);
    // TRUE while its modal loop runs and nothing has ended it.
    BOOL IsModalRunning() const { return m_bModal && !m_bEnded; }

    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();
    BOOL PreTranslateMessage(MSG* msg) override;

    void GotoDlgCtrl(CWnd* control);
    void NextDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 0, 0); }
    void PrevDlgCtrl() const { ::SendMessageA(m_hWnd, WM_NEXTDLGCTL, 1, 0); }
    void SetDefID(UINT id) { SendMessage(DM_SETDEFID, id); }
    DWORD GetDefID() const { return DWORD(SendMessage(DM_GETDEFID)); }

    CWnd* m_pParentWnd = nullptr;
    LPCSTR m_lpszTemplateName = nullptr;
    UINT m_nIDHelp = 0;
    const void* m_lpDialogTemplate = nullptr;

    // What the dialog's map does not handle goes on to the application (AfxOfferCommandToApp).
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
    DECLARE_MESSAGE_MAP()

private:
    static INT_PTR CALLBACK DialogProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    const void* FindTemplate(LPCSTR name) const;
    HINSTANCE TemplateModule() const;
    BOOL CreateFromTemplate(const void* dialogTemplate, HWND parent);
    HWND ModalOwner() const;

    HINSTANCE m_hTemplateModule = nullptr;
    bool m_bModal = false;
    bool m_bEnded = false;
    int m_nModalResult = -1;
};
