// The two module handles of the process; set on the user-interface thread at start-up.
#include "ModuleState.h"

namespace {
HINSTANCE instanceHandle = nullptr;
HINSTANCE resourceHandle = nullptr;
}  // namespace

HINSTANCE AfxGetInstanceHandle() { return instanceHandle ? instanceHandle : GetModuleHandleA(nullptr); }
void AfxSetInstanceHandle(HINSTANCE instance) { instanceHandle = instance; }
HINSTANCE AfxGetResourceHandle() { return resourceHandle ? resourceHandle : AfxGetInstanceHandle(); }
void AfxSetResourceHandle(HINSTANCE resources) { resourceHandle = resources; }

HINSTANCE AfxFindResourceHandle(LPCSTR name, LPCSTR type)
{
    HINSTANCE resources = AfxGetResourceHandle();
    return FindResourceA(resources, name, type) ? resources : AfxGetInstanceHandle();
}
