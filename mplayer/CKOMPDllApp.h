// CKOMPDllApp: the music library's application object. Its start-up (at the library's
// attach) clears the manager pointer; its exit (at the detach) deletes the manager, which by
// then has no sound left, since every sound's threads hold the library loaded. At the end
// of the process it waits for nothing.
#pragma once
#include "CWinApp.h"

class CKOMPDllApp : public CWinApp {
public:
    CKOMPDllApp();
    BOOL InitInstance() override;
    int ExitInstance() override;
};
