// Decimal numbers in the game's text files, read in the manner of atol (leading white space, an
// optional sign, digits up to the first other byte) but bounded: they never read past the
// given end and saturate instead of overflowing.
#pragma once
#include <cstddef>
#include <cstdint>

struct DecimalValue {
    int64_t value;   // 0 when there were no digits; saturated at ±2^62
    bool hasDigits;
};

DecimalValue ParseDecimal(const char* begin, const char* end);
DecimalValue ParseDecimal(const char* text); // up to the terminating zero

// The value cut to an int the way atol's result would be held: saturated at the int range.
int SaturateToInt(int64_t value);
