// The process's module handles: the program's instance and the module that strings, dialog
// templates and icons are loaded from (the game points it at its resource library).
#pragma once
#include <windows.h>

HINSTANCE AfxGetInstanceHandle();
void AfxSetInstanceHandle(HINSTANCE instance);
// Until set, the resource module is the instance.
HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE resources);
// The module that holds a resource: the resource module when it has it, else the instance.
HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type);
