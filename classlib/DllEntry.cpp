// The entry of a DLL linked with the layer that has an application object (the DLL form of
// CWinApp: start-up at the attach, exit at the detach).
#include "CWinApp.h"

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved)
{
    return AfxDllMain(instance, reason, reserved);
}
