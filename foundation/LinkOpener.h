// Opening a web address with the shell's "open". Everything the framework and the controls
// open goes through OpenWebAddress; tests put their own opener in place so that no browser
// starts. Rests on the shell.
#pragma once
#include <windows.h>

#include <string>

// An opener answers as the shell's ShellExecute does: above 32 when the address was opened,
// an error code of 32 or less when it was not.
using LinkOpener = INT_PTR (*)(LPCSTR address);
constexpr INT_PTR kLinkOpenedAbove = 32;

// Returns the opener that was in place; NULL restores the shell's.
LinkOpener SetLinkOpener(LinkOpener opener);
// Opens the address only when it is an http, https or "www." address ("www." gets
// "http://" before it); anything else is not run. TRUE only when the opener opened it.
BOOL OpenWebAddress(LPCSTR address);
// A link the program set itself (a file, a program, any address), opened as it stands: the
// shell opens it maximised and shows no error of its own; with an opener in place, the opener
// gets it. Nothing for NULL or an empty link.
void OpenProgramLink(LPCSTR link);

// An address from outside may be opened only when it is a web address: "http://",
// "https://" or "www." (without regard to case). The address to open goes to out, "www."
// with "http://" before it; false for anything else.
bool WebAddressToOpen(const std::string& address, std::string& out);
