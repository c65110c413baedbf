// CRandom: a linear congruential generator of 15-bit numbers, seeded from the clock. Portable.
#pragma once
#include "KOBaseTypes.h"

class CRandom {
public:
    CRandom() { Randomize(); }
    virtual ~CRandom() = default;

    // The seed from the clock: calendar time x tick count x cycle counter, modulo 2^32.
    void Randomize();
    void SetSeed(DWORD seed) { state = seed; }
    // The next number, 0 to 32767.
    int Next();
    // Next() modulo n with the dividend's sign: 0 to |n| - 1; 0 for n 0.
    int Random(int n);

private:
    DWORD state;
};
