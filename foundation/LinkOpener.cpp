// The one road by which links are opened, and its replaceable opener.
#include "LinkOpener.h"

#include <shellapi.h>

#include <cstring>
#include <string>

namespace {
INT_PTR ShellOpen(LPCSTR address)
{
    return INT_PTR(::ShellExecuteA(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL));
}
LinkOpener currentOpener = ShellOpen;
bool StartsNoCase(const char* text, const char* word) { return _strnicmp(text, word, std::strlen(word)) == 0; }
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
    if (!address || !WebAddressToOpen(address, target))
        return FALSE;
    return currentOpener(target.c_str()) > kLinkOpenedAbove;
}

void OpenProgramLink(LPCSTR link)
{
    if (!link || !*link)
        return;
    if (currentOpener != ShellOpen) {
        currentOpener(link);
        return;
    }
    SHELLEXECUTEINFOA info = {};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_FLAG_NO_UI;
    info.lpVerb = "open";
    info.lpFile = link;
    info.nShow = SW_SHOWMAXIMIZED;
    ::ShellExecuteExA(&info);
}

bool WebAddressToOpen(const std::string& address, std::string& out)
{
    const char* a = address.c_str();
    const int n = int(address.size());
    // Nothing that a shell would read as more than one address.
    for (unsigned char c : address)
        if (c <= ' ' || c == '"')
            return false;
    if (StartsNoCase(a, "http://") || StartsNoCase(a, "https://")) {
        if (n <= (a[4] == ':' ? 7 : 8))
            return false;
        out = address;
        return true;
    }
    if (StartsNoCase(a, "www.") && n > 4) {
        out = "http://" + address;
        return true;
    }
    return false;
}
