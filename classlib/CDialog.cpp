// CDialog: template lookup, creation through the dialog manager, the modal loop.
#include "CDialog.h"

#include "CWinApp.h"
#include "Controls.h"
#include "Exceptions.h"
#include "CreationHook.h"
#include "MessageBox.h"
#include "ModuleState.h"

#include <exception>

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
    ON_COMMAND(IDOK, OnOK)
    ON_COMMAND(IDCANCEL, OnCancel)
END_MESSAGE_MAP()

BOOL CDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    return CWnd::OnCommand(wParam, lParam) || AfxOfferCommandToApp(wParam, lParam);
}

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_pParentWnd(parent), m_lpszTemplateName(MAKEINTRESOURCEA(templateId)), m_nIDHelp(templateId)
{
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent) : m_pParentWnd(parent), m_lpszTemplateName(templateName) {}

HINSTANCE CDialog::TemplateModule() const { return m_hTemplateModule ? m_hTemplateModule : AfxGetResourceHandle(); }

const void* CDialog::FindTemplate(LPCSTR name) const
{
    if (!name)
        return nullptr;
    HINSTANCE module = TemplateModule();
    HRSRC found = ::FindResourceA(module, name, MAKEINTRESOURCEA(5) /* RT_DIALOG */);
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    return loaded ? ::LockResource(loaded) : nullptr;
}

INT_PTR CALLBACK CDialog::DialogProc(HWND hwnd, UINT message, WPARAM, LPARAM)
{
    // Everything but the initialisation reaches the object through its window procedure.
    if (message != WM_INITDIALOG)
        return FALSE;
    auto* dialog = dynamic_cast<CDialog*>(CWnd::FromHandlePermanent(hwnd));
    if (!dialog)
        return TRUE;
    try {
        return dialog->OnInitDialog();
    } catch (const CException& e) {
        ShowMessageBox(hwnd, e.What(), "Error", MB_OK | MB_ICONSTOP);
    } catch (const std::exception& e) {
        ShowMessageBox(hwnd, e.what(), "Error", MB_OK | MB_ICONSTOP);
    }
    return TRUE;
}

BOOL CDialog::CreateFromTemplate(const void* dialogTemplate, HWND parent)
{
    if (!dialogTemplate || m_hWnd)
        return FALSE;
    EnsureCommonControls();
    HWND made;
    {
        CreationHook hook(this);
        made = ::CreateDialogIndirectParamA(TemplateModule(), static_cast<LPCDLGTEMPLATEA>(dialogTemplate), parent,
                                            DialogProc, 0);
    }
    return made && made == m_hWnd;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent) { return Create(MAKEINTRESOURCEA(templateId), parent); }

BOOL CDialog::Create(LPCSTR templateName, CWnd* parent)
{
    m_lpszTemplateName = templateName;
    if (parent)
        m_pParentWnd = parent;
    return CreateFromTemplate(FindTemplate(templateName), m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
}

BOOL CDialog::CreateIndirect(const void* dialogTemplate, CWnd* parent)
{
    if (parent)
        m_pParentWnd = parent;
    return CreateFromTemplate(dialogTemplate, m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr);
}

BOOL CDialog::InitModalIndirect(const void* dialogTemplate, CWnd* parent)
{
    m_lpDialogTemplate = dialogTemplate;
    if (parent)
        m_pParentWnd = parent;
    return dialogTemplate != nullptr;
}

HWND CDialog::ModalOwner() const
{
    HWND owner = m_pParentWnd ? m_pParentWnd->m_hWnd : nullptr;
    if (!owner) {
        CWinApp* app = AfxGetApp();
        if (app && app->m_pMainWnd && app->m_pMainWnd != this)
            owner = app->m_pMainWnd->m_hWnd;
    }
    while (owner && (::GetWindowLongPtrA(owner, GWL_STYLE) & WS_CHILD)) owner = ::GetParent(owner);
    return owner;
}

INT_PTR CDialog::DoModal()
{
    const void* dialogTemplate = m_lpDialogTemplate ? m_lpDialogTemplate : FindTemplate(m_lpszTemplateName);
    if (!dialogTemplate || m_hWnd)
        return -1;
    HWND owner = ModalOwner();
    bool disabledOwner = owner && ::IsWindowEnabled(owner);
    if (disabledOwner)
        ::EnableWindow(owner, FALSE);

    m_bModal = true;
    m_bEnded = false;
    m_nModalResult = -1;
    if (CreateFromTemplate(dialogTemplate, owner)) {
        // A dialog that showed itself while it started (maximised, say) keeps that state.
        if (!m_bEnded && !IsWindowVisible())
            ShowWindow(SW_SHOWNORMAL);
        while (!m_bEnded && m_hWnd && PumpMessage()) {}
    }
    // The owner comes back before the dialog goes, so activation returns to it.
    if (disabledOwner)
        ::EnableWindow(owner, TRUE);
    if (m_hWnd) {
        if (owner && ::GetActiveWindow() == m_hWnd)
            ::SetActiveWindow(owner);
        ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                       SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        CWnd::DestroyWindow();
    }
    m_bModal = false;
    return m_nModalResult;
}

void CDialog::EndDialog(int result)
{
    if (!m_bModal) {
        ::EndDialog(m_hWnd, result);
        return;
    }
    m_nModalResult = result;
    m_bEnded = true;
    if (m_hWnd)
        PostMessage(WM_NULL);  // wakes the modal loop when called from outside it
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

BOOL CDialog::PreTranslateMessage(MSG* msg)
{
    // Keys for the dialog or its controls get the dialog keyboard (Tab, Enter, Esc, arrows).
    if (msg->message < WM_KEYFIRST || msg->message > WM_KEYLAST)
        return FALSE;
    if (msg->hwnd != m_hWnd && !::IsChild(m_hWnd, msg->hwnd))
        return FALSE;
    return ::IsDialogMessageA(m_hWnd, msg);
}

void CDialog::GotoDlgCtrl(CWnd* control)
{
    if (control)
        SendMessage(WM_NEXTDLGCTL, WPARAM(control->m_hWnd), TRUE);
}
