// The game's error log dglog.txt in the program folder: one plain-text record per unexpected
// state, appended and never shown to the user. Window-free; the program folder comes from
// GetExeFolder (ExeFolder.cpp on Windows).
#pragma once
#include <cstddef>

// Local time of a record, broken down as the record prints it.
struct LogTime {
    int year, month, day, hour, minute, second;
};

// Longest record in bytes, terminating zero included; a longer record is cut.
constexpr size_t kErrorLogRecordSize = 1024;

// The log's path: GetExeFolder's folder (or the one SetErrorLogFolder gave) and dglog.txt, joined
// by the platform's separator; made on the first call and kept until SetErrorLogFolder.
const char* ErrorLogPath();

// Puts the log into folder in place of the program folder (NULL: the program folder again), for
// test programs that run side by side from one folder and each read back what they wrote.
void SetErrorLogFolder(const char* folder);

// Appends one record to dglog.txt; a log that cannot be opened loses the record silently.
void WriteErrorLog(const char* description, const char* sourceFile, int line, const char* function);

// The record text for the current local time, in one buffer shared by all calls: the next call
// overwrites it.
const char* FormatErrorLog(const char* description, const char* sourceFile, int line, const char* function);

// The record text for the given time into out (kErrorLogRecordSize bytes); returns its length.
size_t FormatErrorLogAt(char* out, const LogTime& time, const char* description, const char* sourceFile, int line,
                        const char* function);

// The folder of the running program file, without a trailing backslash, into a 260-byte buffer.
void GetExeFolder(char* folder);
