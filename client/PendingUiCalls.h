// CPendingUiCalls: where the session socket's calls go that belong to windows of the
// framework not built yet, the tips dialog (create, ShowTips, SetTitle, Navigate, destroy).
// Each call is recorded in order, so that the socket's handlers can be checked; the real
// windows take these calls over when they exist.
// Thread: the user-interface thread.
#pragma once
#include <string>
#include <vector>

#include "ClassLib.h"

class CPendingUiCalls {
public:
    struct Call {
        std::string what;  // "CreateTips", "ShowTips", "SetTitle", "Navigate", "DestroyTips"
        std::string text;
        long a = 0, b = 0;
    };

    // A tips dialog object for the parent; the caller hands it back to DestroyTips.
    CWnd* CreateTips(CWnd* parent);
    void DestroyTips(CWnd* tips);
    void ShowTips(CWnd* tips, int width, int height);
    void SetTitle(CWnd* tips, LPCSTR title);
    void Navigate(CWnd* tips, LPCSTR url);

    std::vector<Call> calls;

private:
    void Record(const char* what, LPCSTR text, long a = 0, long b = 0);
};

CPendingUiCalls& PendingUiCalls();
