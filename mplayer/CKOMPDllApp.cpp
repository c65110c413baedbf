// The music library's application object; see CKOMPDllApp.h.
#include "CKOMPDllApp.h"

#include "KOMPExports.h"

CKOMPDllApp theApp;

CKOMPDllApp::CKOMPDllApp() : CWinApp("KOMPDll") {}

BOOL CKOMPDllApp::InitInstance()
{
    AbandonMusicManager();
    return TRUE;
}

int CKOMPDllApp::ExitInstance()
{
    // At process end Windows has already ended the other threads, so a wait for sounds to finish
    // could last forever.
    if (AfxIsProcessEnding())
        AbandonMusicManager();
    else
        EndMusicManager();
    return CWinApp::ExitInstance();
}
