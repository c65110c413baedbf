// Opening a web address with the shell's "open". Everything the framework opens goes
// through OpenWebAddress; tests put their own opener in place so that no browser starts.
#pragma once
#include <windows.h>

using LinkOpener = void (*)(LPCSTR address);

// Returns the opener that was in place; NULL restores the shell's.
LinkOpener SetLinkOpener(LinkOpener opener);
// Opens the address only when it is an http, https or "www." address ("www." gets
// "http://" before it); anything else is not run. TRUE when it was handed to the opener.
BOOL OpenWebAddress(LPCSTR address);
