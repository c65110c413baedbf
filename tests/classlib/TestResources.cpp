// The test resource module and the recording message-box handler.
#include "TestResources.h"

namespace {
std::vector<std::string> boxes;

int Record(HWND, LPCSTR text, LPCSTR, UINT)
{
    boxes.push_back(text ? text : "");
    return IDOK;
}

const MessageBoxHandler installed = SetMessageBoxHandler(Record);
} // namespace

HMODULE TestResourceModule()
{
    static HMODULE module = ::LoadLibraryA("classlib_testres.dll");
    return module;
}

const std::vector<std::string>& RecordedMessageBoxes() { return boxes; }
void ClearMessageBoxes() { boxes.clear(); }

bool PumpUntil(const std::function<bool()>& done, DWORD ms)
{
    DWORD start = ::GetTickCount();
    while (!done()) {
        DWORD elapsed = ::GetTickCount() - start;
        if (elapsed >= ms) return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - elapsed, QS_ALLINPUT);
        MSG msg;
        while (::PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (WalkPreTranslateTree(&msg)) continue;
            ::TranslateMessage(&msg);
            ::DispatchMessageA(&msg);
        }
    }
    return true;
}
