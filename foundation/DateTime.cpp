// The date, time and level functions over the C runtime's localtime and mktime.
#include "DateTime.h"

#include "Clock.h"
#include "StringHelpers.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace {

constexpr int kPackedYearBase = 1999;
constexpr long kSecondsPerDay = 86400;

bool LocalTime(time_t t, tm* out)
{
#ifdef _WIN32
    return localtime_s(out, &t) == 0;
#else
    return localtime_r(&t, out) != nullptr;
#endif
}

// The local time of t, or of now when t cannot be converted.
tm LocalTimeOrNow(time_t t)
{
    tm out = {};
    if (!LocalTime(t, &out))
        LocalTime(Clock().now(), &out);
    return out;
}

time_t MakeTime(tm* broken)
{
    broken->tm_isdst = -1;
    return mktime(broken);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The numbers of a date text: the year (under 100 meaning 2000 + it), then each further run
// of digits; missing ones are 0. Every number reads as atoi does, wrapping.
void ReadDateNumbers(const char* text, int* numbers, int count)
{
    for (int i = 0; i < count; ++i) numbers[i] = 0;
    numbers[0] = ParseAtoi(text);
    if (numbers[0] < 100)
        numbers[0] += 2000;
    const char* p = text;
    while (IsDigit(*p)) ++p;
    for (int i = 1; i < count; ++i) {
        while (*p && !IsDigit(*p)) ++p;
        if (!*p)
            break;
        numbers[i] = ParseAtoi(p);
        while (IsDigit(*p)) ++p;
    }
}

PackedTime Pack(DWORD yearField, DWORD month, DWORD day, DWORD hour, DWORD minute)
{
    return (((yearField * 64 + month) * 64 + day) * 64 + hour) * 64 + minute;
}

PackedTime PackTm(const tm& t)
{
    return Pack(DWORD(t.tm_year + 1900 - kPackedYearBase), DWORD(t.tm_mon + 1), DWORD(t.tm_mday), DWORD(t.tm_hour),
                DWORD(t.tm_min));
}

int FormatFull(char* buffer, const char* format, const tm& t)
{
    return std::sprintf(buffer, format, t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec);
}

// The thresholds of levels 2..12: steps of 300, each 10 more than the one before.
int Threshold12(int level)
{
    const int n = level - 1;
    return 300 * n + 5 * n * (level - 2);
}

long WholeDays(time_t start, time_t now)
{
    if (now == 0)
        now = Clock().now();
    return long((now - start) / kSecondsPerDay);
}

}  // namespace

PackedTime PackNow()
{
    tm now = {};
    return LocalTime(Clock().now(), &now) ? PackTm(now) : 0;
}

void UnpackTime(PackedTime packed, tm* out)
{
    out->tm_sec = 0;
    out->tm_min = int(packed & 63);
    out->tm_hour = int(packed >> 6 & 63);
    out->tm_mday = int(packed >> 12 & 63);
    out->tm_mon = int(packed >> 18 & 63) - 1;
    out->tm_year = int(packed >> 24) + kPackedYearBase - 1900;
}

PackedTime PackedAddSeconds(PackedTime packed, long seconds)
{
    tm broken = {};
    UnpackTime(packed, &broken);
    const time_t t = MakeTime(&broken);
    tm result = {};
    if (t == time_t(-1) || !LocalTime(t + seconds, &result))
        return 0;
    return PackTm(result);
}

int FormatPackedTime(char* buffer, PackedTime packed)
{
    tm broken = {};
    UnpackTime(packed, &broken);
    return FormatFull(buffer, "%04d-%02d-%02d %02d:%02d:%02d", broken);
}

PackedTime ParsePackedTime(const char* text)
{
    int n[5];
    ReadDateNumbers(text, n, 5);
    return Pack(DWORD(n[0]) - kPackedYearBase, DWORD(n[1]), DWORD(n[2]), DWORD(n[3]), DWORD(n[4]));
}

DecimalTime TimeToDecimal(time_t t)
{
    const tm local = LocalTimeOrNow(t);
    return ((((DWORD(local.tm_year % 100) * 100 + DWORD(local.tm_mon + 1)) * 100 + DWORD(local.tm_mday)) * 100 +
             DWORD(local.tm_hour)) *
            100) +
           DWORD(local.tm_min);
}

void DecimalToTm(DecimalTime value, tm* out)
{
    *out = tm{};
    out->tm_min = int(value % 100);
    out->tm_hour = int(value / 100 % 100);
    out->tm_mday = int(value / 10000 % 100);
    out->tm_mon = int(value / 1000000 % 100) - 1;
    out->tm_year = int(value / 100000000 % 100) + 100;
}

time_t DecimalToTime(DecimalTime value)
{
    tm broken;
    DecimalToTm(value, &broken);
    return MakeTime(&broken);
}

int FormatDecimalTime(char* buffer, DecimalTime value)
{
    tm broken;
    DecimalToTm(value, &broken);
    return FormatFull(buffer, "%04d-%02d-%02d %02d:%02d:%02d", broken);
}

DecimalTime ParseDecimalTime(const char* text)
{
    int n[5];
    ReadDateNumbers(text, n, 5);
    DWORD value = DWORD(n[0]) % 100;
    for (int i = 1; i < 5; ++i) value = value * 100 + DWORD(n[i]);
    return value;
}

time_t DateHourToTime(DWORD value)
{
    if (value == 0)
        return 0;
    tm broken = {};
    broken.tm_year = int(value / 1000000) - 1900;
    const int month = int(value % 1000000 / 10000);
    broken.tm_mon = month ? month - 1 : 0;
    broken.tm_mday = int(value % 10000 / 100);
    broken.tm_hour = int(value % 100);
    return MakeTime(&broken);
}

int FormatTimeText(char* buffer, time_t t)
{
    return FormatFull(buffer, "%04d-%02d-%02d %02d:%02d:%02d", LocalTimeOrNow(t));
}

int FormatTimeStamp(char* buffer, time_t t)
{
    tm local = {};
    if (!LocalTime(t, &local)) {
        buffer[0] = 0;
        return 0;
    }
    return FormatFull(buffer, "%04d%02d%02d_%02d:%02d:%02d", local);
}

void FormatTime(char* out, time_t t, const char* format)
{
    tm local = {};
    if (!LocalTime(t, &local)) {
        out[0] = 0;
        return;
    }
    char* o = out;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') {
            *o++ = *p;
            continue;
        }
        if (!p[1])
            break;
        ++p;
        switch (std::toupper(static_cast<unsigned char>(*p))) {
        case 'Y': o += std::sprintf(o, "%04d", local.tm_year + 1900); break;
        case 'M': o += std::sprintf(o, "%02d", local.tm_mon + 1); break;
        case 'D': o += std::sprintf(o, "%02d", local.tm_mday); break;
        case 'H': o += std::sprintf(o, "%02d", local.tm_hour); break;
        case 'I': o += std::sprintf(o, "%02d", local.tm_min); break;
        case 'S': o += std::sprintf(o, "%02d", local.tm_sec); break;
        case '%': *o++ = '%'; break;
        default: break;
        }
    }
    *o = 0;
}

void ParseTimeToTm(const char* text, tm* out)
{
    if (!text || !out)
        return;
    if (!*text) {
        LocalTime(Clock().now(), out);
        return;
    }
    int n[6];
    ReadDateNumbers(text, n, 6);
    out->tm_year = n[0] - 1900;
    out->tm_mon = n[1] - 1;
    out->tm_mday = n[2];
    out->tm_hour = n[3];
    out->tm_min = n[4];
    out->tm_sec = n[5];
}

time_t ParseTime(const char* text)
{
    if (!text || !*text)
        return Clock().now();
    tm broken = {};
    ParseTimeToTm(text, &broken);
    return MakeTime(&broken);
}

DWORD TickElapsed(DWORD start)
{
    const DWORD difference = DWORD(Clock().tickCount() - start);
    return (difference & 0x80000000u) ? DWORD(0u - difference) : difference;
}

int LevelFromScore12(int score)
{
    if (score < 1)
        return 0;
    int level = 1;
    while (level < 12 && score >= Threshold12(level + 1)) ++level;
    return level;
}

int LevelMinScore12(int level) { return (level >= 2 && level <= 12) ? Threshold12(level) : 0; }

int LevelFromDays12(time_t start, time_t now) { return LevelFromScore12(int(WholeDays(start, now))); }

int StepFromScore(int score)
{
    if (score < 930)
        return 5;
    if (score < 1950)
        return 10;
    if (score < 3060)
        return 15;
    return 20;
}

int StepFromDays(time_t start, time_t now) { return StepFromScore(int(WholeDays(start, now))); }

int LevelFromScore20(int score)
{
    if (score < 1)
        return 0;
    int level = 1;
    while (level < 20 && score >= LevelMinScore20(level + 1)) ++level;
    return level;
}

int LevelMinScore20(int level) { return (level >= 2 && level <= 20) ? 500 << (level - 2) : 0; }
