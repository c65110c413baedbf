// Texts of the message boxes shown through the class library's handler (MessageBox.h), in
// order; each box answers IDOK at once, so that no test waits on a box, once the outermost has
// run WhileShown (when set), as a real box's loop runs what comes while it stands. An object
// installs the recorder while it lives; a fixture that installs it for a whole suite passes
// Record itself.
#pragma once
#include <windows.h>

#include <functional>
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
        WhileShown() = nullptr;
    }
    static std::vector<std::string>& Texts()
    {
        static std::vector<std::string> texts;
        return texts;
    }
    static std::function<void()>& WhileShown()
    {
        static std::function<void()> run;
        return run;
    }
    static int Record(HWND, LPCSTR text, LPCSTR, UINT)
    {
        Texts().push_back(text ? text : "");
        static int standing = 0;
        if (++standing == 1 && WhileShown())
            WhileShown()();
        --standing;
        return IDOK;
    }

private:
    MessageBoxHandler previous;
};
