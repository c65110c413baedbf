// What the code under test appended to dglog.txt (at the log's own path, ErrorLogPath), for
// tests that check a record was (or was not) written. Window-free.
#pragma once
#include "GameLog.h"

#include "FileText.h"
#include "TempFolder.h"

#include <cstdio>
#include <memory>
#include <string>

#ifdef _WIN32
// The test programs run side by side from one folder: each that reads the log back writes it
// into a scratch folder of its own, so that another program's records never show in it. A
// child copy of the program (started by a test) logs into its parent's folder, where the parent
// reads it. (Natively the program folder is such a scratch folder already.)
class ScratchErrorLog {
public:
    ScratchErrorLog()
    {
        char inherited[MAX_PATH] = {};
        const DWORD length = GetEnvironmentVariableA(kVariable, inherited, MAX_PATH);
        if (length > 0 && length < MAX_PATH) {
            path = inherited;
        } else {
            own = std::make_unique<TempFolder>();
            path = own->path;
            SetEnvironmentVariableA(kVariable, path.c_str());
        }
        SetErrorLogFolder(path.c_str());
    }
    std::string path;

private:
    static constexpr char kVariable[] = "ZURIZ_TEST_LOG_FOLDER";
    std::unique_ptr<TempFolder> own;
};
inline const ScratchErrorLog theScratchErrorLog;
#endif

inline long ErrorLogSize()
{
    FILE* f = fopen(ErrorLogPath(), "rb");
    if (!f)
        return 0;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fclose(f);
    return size;
}

inline std::string ErrorLogSince(long before)
{
    const std::string text = ReadFileText(ErrorLogPath());
    return before < long(text.size()) ? text.substr(size_t(before)) : std::string();
}

// Watches the log from its construction on.
class LogWatch {
public:
    LogWatch() : start(ErrorLogSize()) {}
    std::string Text() const { return ErrorLogSince(start); }
    bool Empty() const { return Text().empty(); }
    // A record with this description ("说明") and line ("行数") from this source ("文件").
    bool Has(const char* description, int line, const char* source = "KOZuriz") const
    {
        std::string t = Text();
        return t.find("\xCE\xC4\xBC\xFE: " + std::string(source) + "\r\n\xD0\xD0\xCA\xFD: " + std::to_string(line) +
                      "\r\n") != std::string::npos &&
               t.find("\xCB\xB5\xC3\xF7: " + std::string(description) + "\r\n") != std::string::npos;
    }

private:
    long start;
};
