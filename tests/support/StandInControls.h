// The stand-in chat and avatar controls (KOChatEx.ocx of the build) and HTML browser
// (webbrowser.dll): registration as tools/play does it (regsvr32 /s, under
// HKEY_CLASSES_ROOT), the chat controls' class ids, and the log of
// every call they take, which goes to the file named by ZURIZ_CONTROL_LOG.
#pragma once
#include <windows.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempFolder.h"
#include "TestProgram.h"

inline const CLSID kStandInChatExId = {0xbd09250b, 0xae60, 0x4414, {0x94, 0x21, 0x92, 0x22, 0xd9, 0xd5, 0xdb, 0x9a}};
inline const CLSID kStandInChatId = {0xae93c5df, 0xa990, 0x11d1, {0xae, 0xbd, 0x52, 0x54, 0xab, 0xdd, 0x2b, 0x69}};
inline const CLSID kStandInAvatarId = {0x26174e2f, 0x0b86, 0x4d78, {0x81, 0x2b, 0xa8, 0x06, 0x3c, 0xbf, 0x43, 0x33}};

// Registers a stand-in control server of the build folder; TRUE when regsvr32 reported success.
inline bool RegisterStandInServer(const char* fileName)
{
    const std::string server = TestBinFolder() + "\\" + fileName;
    return RunCommandLine("regsvr32 /s \"" + server + "\"", 60000) == 0;
}
inline bool RegisterStandInControls() { return RegisterStandInServer("KOChatEx.ocx"); }
// The stand-in HTML browser (webbrowser.dll), registered over the system's own class.
inline bool RegisterStandInBrowser() { return RegisterStandInServer("webbrowser.dll"); }

// The controls' call log of this process in a scratch folder of its own, read line by line.
class ControlLog {
public:
    ControlLog() { SetEnvironmentVariableA("ZURIZ_CONTROL_LOG", path().c_str()); }
    ~ControlLog() { SetEnvironmentVariableA("ZURIZ_CONTROL_LOG", nullptr); }
    ControlLog(const ControlLog&) = delete;
    ControlLog& operator=(const ControlLog&) = delete;

    std::string path() const { return folder_ / "controls.log"; }
    std::vector<std::string> Lines() const
    {
        std::vector<std::string> lines;
        std::istringstream in(ReadFileText(path()));
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The lines that came since the last Take.
    std::vector<std::string> Take()
    {
        std::vector<std::string> all = Lines();
        std::vector<std::string> fresh(all.begin() + long(std::min(taken_, all.size())), all.end());
        taken_ = all.size();
        return fresh;
    }
    // The lines of calls (not creation or release) since the last Take.
    std::vector<std::string> TakeCalls()
    {
        std::vector<std::string> calls;
        for (const std::string& line : Take())
            if (line.find(" created") == std::string::npos && line.find(" released") == std::string::npos)
                calls.push_back(line);
        return calls;
    }

private:
    TempFolder folder_;
    size_t taken_ = 0;
};
