// Bounded atol-style decimal reading for the data-file and map readers.
#include "TextNumbers.h"

#include <climits>
#include <cstring>

namespace {
constexpr int64_t kLimit = INT64_C(1) << 62;
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
} // namespace

DecimalValue ParseDecimal(const char* begin, const char* end)
{
    const char* p = begin;
    while (p < end && IsSpace(*p))
        ++p;
    bool negative = false;
    if (p < end && (*p == '+' || *p == '-'))
        negative = *p++ == '-';
    DecimalValue result{0, false};
    for (; p < end && *p >= '0' && *p <= '9'; ++p) {
        result.hasDigits = true;
        // Saturate before the step that would pass the limit: the step itself must never
        // overflow, however many digits follow.
        const int digit = *p - '0';
        result.value = result.value > (kLimit - digit) / 10 ? kLimit : result.value * 10 + digit;
    }
    if (negative)
        result.value = -result.value;
    return result;
}

DecimalValue ParseDecimal(const char* text) { return ParseDecimal(text, text + strlen(text)); }

int SaturateToInt(int64_t value)
{
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
