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
}  // namespace

HMODULE TestResourceModule()
{
    static HMODULE module = ::LoadLibraryA("classlib_testres.dll");
    return module;
}

const std::vector<std::string>& RecordedMessageBoxes() { return boxes; }
void ClearMessageBoxes() { boxes.clear(); }
