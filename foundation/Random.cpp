// CRandom over the module's clock readings.
#include "Random.h"

#include "Clock.h"

namespace {
constexpr DWORD kMultiplier = 22695477;  // 0x015A4E35
}

void CRandom::Randomize()
{
    const ClockReadings& clock = Clock();
    state = DWORD(clock.now()) * clock.tickCount() * clock.cycleCounter();
}

int CRandom::Next()
{
    state = state * kMultiplier + 1;
    // The upper bits are returned: after SetSeed(0) the states 1 and 22695478 give 0 and 346.
    return int((state >> 16) & 0x7FFF);
}

int CRandom::Random(int n)
{
    // Drawn before the zero test, so Random(0) advances the sequence too.
    const int next = Next();
    return n == 0 ? 0 : next % n;
}
