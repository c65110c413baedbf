// The main dialog's settings command: the settings dialog, modal over the main window, with the
// game keys held off while it runs.
#include "SettingDlg.h"
#include "ZurizDlg.h"

void CZurizDlg::OnSettings()
{
    m_modalOpen = 1;
    CSettingDlg dialog(this);
    dialog.DoModal();
    m_modalOpen = 0;
}
