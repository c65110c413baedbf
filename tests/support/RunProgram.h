// Runs a program of the build as a child process, for tests of tools and stand-ins.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

// The exit code of program run with the arguments (each quoted), or -1 when it could not be
// started or did not end within the time-out, in which case it is ended.
inline int RunProgram(const std::string& program, const std::vector<std::string>& arguments, DWORD timeoutMs = 30000)
{
    // Joined by appending: GCC 12 warns falsely on "literal" + string chains.
    std::string commandLine(1, '"');
    commandLine.append(program);
    commandLine.push_back('"');
    for (const std::string& argument : arguments) {
        commandLine.append(" \"");
        commandLine.append(argument);
        commandLine.push_back('"');
    }
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = startup.hStdInput = INVALID_HANDLE_VALUE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup,
                        &process))
        return -1;
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 1);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}
