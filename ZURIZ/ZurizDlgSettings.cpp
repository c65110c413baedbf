// The main dialog's settings command: the settings dialog, modal over the main window, with the
// game keys held off while it runs.
#include "SettingDlg.h"
#include "ZurizDlg.h"

void CZurizDlg::OnSettings()
{
    // The keys come back however the dialog ends: also by an exception out of its message loop,
    // which the window procedure reports.
    struct ModalOpen {
        int& open;
        explicit ModalOpen(int& flag) : open(flag) { open = 1; }
        ~ModalOpen() { open = 0; }
    } modal(m_modalOpen);
    CSettingDlg dialog(this);
    dialog.DoModal();
}
