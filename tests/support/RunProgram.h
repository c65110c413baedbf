// Runs a program of the build as a child process, for tests of tools, stand-ins and of this
// test program's own copies. Every run is bounded.
#pragma once
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

// The program and its arguments, each quoted, as one command line.
inline std::string QuotedCommandLine(const std::string& program, const std::vector<std::string>& arguments)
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
    return commandLine;
}

// The arguments that run a test program's own child cases, those that filter names: they are
// disabled (DISABLED_), so that the program's run as a test neither runs nor skips them.
inline std::vector<std::string> ChildCaseArguments(const std::string& filter)
{
    return {"--gtest_also_run_disabled_tests", "--gtest_filter=" + filter};
}

// CreateProcessA of the program (null: the command line's first word) with the command line
// in folder (empty: the current one), handles not inherited. Wine under a heavy load sometimes
// refuses a start with ERROR_INTERNAL_ERROR; such a start is tried again, five times at most.
// FALSE, with the last error, when it never started. The stand-in lobby starts its client with
// it too.
inline bool CreateProcessRetrying(const char* program, const std::string& commandLine, DWORD flags,
                                  const STARTUPINFOA& startup, const std::string& folder, PROCESS_INFORMATION* process)
{
    for (int attempt = 0;; ++attempt) {
        std::string line = commandLine;  // CreateProcessA may write to it
        STARTUPINFOA info = startup;
        if (CreateProcessA(program, line.data(), nullptr, nullptr, FALSE, flags, nullptr,
                           folder.empty() ? nullptr : folder.c_str(), &info, process))
            return true;
        if (GetLastError() != ERROR_INTERNAL_ERROR || attempt == 4)
            return false;
        Sleep(200);
    }
}

// Starts a command line in folder (empty: the current one) with no standard handles and no
// window, as CreateProcessRetrying does.
inline bool StartCommandLine(const std::string& commandLine, const std::string& folder, PROCESS_INFORMATION* process)
{
    STARTUPINFOA startup = {};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = startup.hStdError = startup.hStdInput = INVALID_HANDLE_VALUE;
    return CreateProcessRetrying(nullptr, commandLine, CREATE_NO_WINDOW, startup, folder, process);
}

// Runs a command line as given (the program first, quoted when its path has blanks) in
// folder (empty: this program's current folder). The child gets no standard handles, so that
// nothing it leaves running holds the pipes of the test runner. Returns its exit code, or -1
// when it could not be started or did not end within the time-out, in which case it is ended
// and waited for, so that its files are free again.
inline int RunCommandLine(const std::string& commandLine, DWORD timeoutMs = 30000, const std::string& folder = {})
{
    PROCESS_INFORMATION process = {};
    if (!StartCommandLine(commandLine, folder, &process)) {
        std::fprintf(stderr, "RunCommandLine: cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
        return -1;
    }
    DWORD code = DWORD(-1);
    if (WaitForSingleObject(process.hProcess, timeoutMs) == WAIT_OBJECT_0) {
        if (!GetExitCodeProcess(process.hProcess, &code))
            code = DWORD(-1);
    } else {
        std::fprintf(stderr, "RunCommandLine: %s did not end within %lu ms\n", commandLine.c_str(), timeoutMs);
        TerminateProcess(process.hProcess, 1);
        WaitForSingleObject(process.hProcess, 5000);
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return int(code);
}

// The exit code of program run with the arguments (each quoted), or -1 as above.
inline int RunProgram(const std::string& program, const std::vector<std::string>& arguments, DWORD timeoutMs = 30000)
{
    return RunCommandLine(QuotedCommandLine(program, arguments), timeoutMs);
}

// A child process that runs while the test works beside it; ended and waited for when it is
// still running at the end of the object's life.
class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess() { Wait(0); }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts a command line as RunCommandLine does, without waiting.
    bool Start(const std::string& commandLine, const std::string& folder = {})
    {
        if (!StartCommandLine(commandLine, folder, &process_)) {
            std::fprintf(stderr, "ChildProcess: cannot start %s (error %lu)\n", commandLine.c_str(), GetLastError());
            return false;
        }
        CloseHandle(process_.hThread);
        return true;
    }
    // TRUE once it has ended within the time-out; it is left running otherwise.
    bool Ended(DWORD timeoutMs) const
    {
        return !process_.hProcess || WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0;
    }
    // Its exit code once it has ended within the time-out; otherwise it is ended, and -1.
    int Wait(DWORD timeoutMs)
    {
        if (!process_.hProcess)
            return exitCode_;
        DWORD code = DWORD(-1);
        if (WaitForSingleObject(process_.hProcess, timeoutMs) == WAIT_OBJECT_0) {
            if (!GetExitCodeProcess(process_.hProcess, &code))
                code = DWORD(-1);
        } else {
            if (timeoutMs)
                std::fprintf(stderr, "ChildProcess: did not end within %lu ms\n", timeoutMs);
            TerminateProcess(process_.hProcess, 1);
            WaitForSingleObject(process_.hProcess, 5000);
        }
        CloseHandle(process_.hProcess);
        process_.hProcess = nullptr;
        exitCode_ = int(code);
        return exitCode_;
    }

private:
    PROCESS_INFORMATION process_ = {};
    int exitCode_ = -1;
};
