// Texts of the message boxes shown through the class library's handler (MessageBox.h), in
// order; each box answers IDOK at once, so that no test waits on a box. An object installs the
// recorder while it lives; a fixture that installs it for a whole suite passes Record itself.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "MessageBox.h"

class MessageBoxRecorder {
public:
    MessageBoxRecorder() { previous = SetMessageBoxHandler(&Record); }
    ~MessageBoxRecorder()
    {
        SetMessageBoxHandler(previous);
        Texts().clear();
    }
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static int Record(HWND, LPCSTR text, LPCSTR, UINT)
    {
        Texts().push_back(text ? text : "");
        return IDOK;
    }

private:
    MessageBoxHandler previous;
};
