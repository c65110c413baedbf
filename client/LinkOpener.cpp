// The one road by which links are opened, and its replaceable opener.
#include "LinkOpener.h"

#include <shellapi.h>

#include <string>

#include "LinkText.h"

namespace {
void ShellOpen(LPCSTR address) { ::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL); }
LinkOpener currentOpener = ShellOpen;
}  // namespace

LinkOpener SetLinkOpener(LinkOpener opener)
{
    const LinkOpener previous = currentOpener;
    currentOpener = opener ? opener : ShellOpen;
    return previous;
}

BOOL OpenWebAddress(LPCSTR address)
{
    std::string target;
    if (!address || !WebAddressToOpen(address, target)) return FALSE;
    currentOpener(target.c_str());
    return TRUE;
}
