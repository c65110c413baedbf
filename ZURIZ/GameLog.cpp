// The dglog.txt record format and its appending writer. Rests on the C library only; the
// program folder comes from GetExeFolder.
#include "GameLog.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr char kSeparator[] = "============================================================";
static_assert(sizeof(kSeparator) == 61, "sixty '=' characters");

constexpr size_t kPathSize = 260;
// The log's folder and name are joined as the platform the core runs on joins paths.
#ifdef _WIN32
constexpr char kPathSeparator = '\\';
#else
constexpr char kPathSeparator = '/';
#endif

const char* OrEmpty(const char* text) { return text ? text : ""; }

LogTime LocalTimeNow()
{
    time_t now = time(nullptr);
    tm parts{};
#ifdef _WIN32
    localtime_s(&parts, &now);
#else
    localtime_r(&now, &parts);
#endif
    return {parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec};
}

char logPath[kPathSize + 16];

}  // namespace

const char* ErrorLogPath()
{
    if (!logPath[0])
        SetErrorLogFolder(nullptr);
    return logPath;
}

void SetErrorLogFolder(const char* folder)
{
    char programFolder[kPathSize] = {};
    if (!folder) {
        GetExeFolder(programFolder);
        folder = programFolder;
    }
    snprintf(logPath, sizeof logPath, "%s%cdglog.txt", folder, kPathSeparator);
}

size_t FormatErrorLogAt(char* out, const LogTime& t, const char* description, const char* sourceFile, int line,
                        const char* function)
{
    // The field names are GBK bytes written out, so that every compiler and character-set flag
    // gives the same record: 日期 (date), 文件 (file), 行数 (line), 函数 (function), 说明 (description).
    int n = snprintf(out, kErrorLogRecordSize,
                     "%s\r\n"
                     "\xC8\xD5\xC6\xDA"
                     ": %04d-%02d-%02d %02d:%02d:%02d\r\n"
                     "\xCE\xC4\xBC\xFE"
                     ": %s\r\n"
                     "\xD0\xD0\xCA\xFD"
                     ": %d\r\n"
                     "\xBA\xAF\xCA\xFD"
                     ": %s\r\n"
                     "\xCB\xB5\xC3\xF7"
                     ": %s\r\n%s\r\n\r\n",
                     kSeparator, t.year, t.month, t.day, t.hour, t.minute, t.second, OrEmpty(sourceFile), line,
                     OrEmpty(function), OrEmpty(description), kSeparator);
    if (n < 0) {
        out[0] = '\0';
        return 0;
    }
    return static_cast<size_t>(n) < kErrorLogRecordSize ? static_cast<size_t>(n) : kErrorLogRecordSize - 1;
}

const char* FormatErrorLog(const char* description, const char* sourceFile, int line, const char* function)
{
    static char record[kErrorLogRecordSize];
    FormatErrorLogAt(record, LocalTimeNow(), description, sourceFile, line, function);
    return record;
}

void WriteErrorLog(const char* description, const char* sourceFile, int line, const char* function)
{
    const char* record = FormatErrorLog(description, sourceFile, line, function);
    // Binary append: the record carries its own CR LF line ends, which text mode would double.
    FILE* file = fopen(ErrorLogPath(), "ab");
    if (!file)
        return;
    fwrite(record, 1, strlen(record), file);
    fclose(file);
}
