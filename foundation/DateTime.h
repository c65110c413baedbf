// Local dates and times between calendar time, the C runtime's tm, the two compact 32-bit
// codes of the system and text, and the level tables of scores and days. Portable; "now"
// is the module's clock (Clock.h). Every conversion to calendar time lets the C runtime
// decide whether daylight-saving time applies.
#pragma once
#include "KOBaseTypes.h"

#include <ctime>

// A local time to the minute: bits 24..31 year - 1999, 18..23 month, 12..17 day, 6..11 hour,
// 0..5 minute.
typedef DWORD PackedTime;
// The decimal number YYMMDDhhmm, YY standing for 2000 + YY.
typedef DWORD DecimalTime;

PackedTime PackNow();  // 0 when the clock's time cannot be converted
// Minute, hour, day, month and year of packed into *out; second 0; the other fields stay.
void UnpackTime(PackedTime packed, tm* out);
PackedTime PackedAddSeconds(PackedTime packed, long seconds);  // 0 when it cannot be converted
int FormatPackedTime(char* buffer, PackedTime packed);         // "YYYY-MM-DD hh:mm:00"
PackedTime ParsePackedTime(const char* text);

DecimalTime TimeToDecimal(time_t t);  // an unconvertible t reads as now
void DecimalToTm(DecimalTime value, tm* out);
time_t DecimalToTime(DecimalTime value);
int FormatDecimalTime(char* buffer, DecimalTime value);
DecimalTime ParseDecimalTime(const char* text);
// The decimal number YYYYMMDDhh (month 0 read as January) as calendar time; 0 gives 0.
time_t DateHourToTime(DWORD value);

// "YYYY-MM-DD hh:mm:ss" of t (an unconvertible t reads as now); returns the length.
int FormatTimeText(char* buffer, time_t t);
// "YYYYMMDD_hh:mm:ss" of t; the empty text and 0 when t cannot be converted.
int FormatTimeStamp(char* buffer, time_t t);
// format with %Y year, %M month, %D day, %H hour, %I minute, %S second (letters of either
// case) and %% for '%'; any other %x writes nothing. The empty text when t cannot be converted.
void FormatTime(char* out, time_t t, const char* format);
// Year, month, day, hour, minute and second of text into *out (the other three fields stay);
// the empty text gives now, all nine fields. NULL text or out does nothing.
void ParseTimeToTm(const char* text, tm* out);
time_t ParseTime(const char* text);  // the empty text gives now
// How far the tick count has moved from start, either way: |now - start| as a signed 32-bit
// difference.
DWORD TickElapsed(DWORD start);

// Levels: 1 + the thresholds at or below score, 0 for a score below 1.
int LevelFromScore12(int score);
int LevelMinScore12(int level);                 // threshold of levels 2..12, else 0
int LevelFromDays12(time_t start, time_t now);  // whole days between; now 0: the clock's
int StepFromScore(int score);                   // 5, 10, 15 or 20
int StepFromDays(time_t start, time_t now);
int LevelFromScore20(int score);
int LevelMinScore20(int level);  // 500 * 2^(level - 2) for levels 2..20, else 0
