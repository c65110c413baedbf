// Child cases beside a stand-in of the music library KOMPDll.dll (tests/client/KOMPStandIn).
// The library is bound by name once per process, so a case that needs it runs in a child: a
// copy of the test program in a scratch folder of its own, with the stand-in variant beside it
// (or none). The stand-in writes each call it gets to komp_calls.txt in that folder.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "RunProgram.h"
#include "TempFolder.h"
#include "TestProgram.h"

namespace musicstandin {

constexpr const char* kChildVariable = "ZURIZ_SOUND_CHILD";

// The child cases run only inside a child.
inline bool InChild() { return ::GetEnvironmentVariableA(kChildVariable, nullptr, 0) != 0; }

// The stand-in's calls in the child's folder, one per line.
inline std::vector<std::string> Calls(const TempFolder& folder)
{
    std::vector<std::string> lines;
    const std::string text = ReadFileText(folder / "komp_calls.txt");
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Runs the child case `test` (Suite.DISABLED_Name: disabled, so that the parent's run neither
// runs nor skips it) with the stand-in `variant` (empty: no library); its exit code, -1 when the
// folder could not be made ready.
inline int RunChild(const TempFolder& folder, const std::string& variant, const std::string& test)
{
    if (!folder.CopyIn(TestProgramPath(), "sound_child.exe"))
        return -1;
    if (!variant.empty() &&
        !folder.CopyIn(TestBinFolder() + "\\komp_standin\\" + variant + "\\KOMPDll.dll", "KOMPDll.dll"))
        return -1;
    ::SetEnvironmentVariableA(kChildVariable, "1");
    const int code =
        RunCommandLine(QuotedCommandLine(folder / "sound_child.exe", ChildCaseArguments(test)), 60000, folder.path);
    ::SetEnvironmentVariableA(kChildVariable, nullptr);
    return code;
}

}  // namespace musicstandin
