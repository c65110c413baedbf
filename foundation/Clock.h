// The clock the utility module reads: calendar time, the millisecond tick count and the
// processor's cycle counter. Portable; the platform's tick and cycle readings come from
// PlatformClock.cpp (Win32) or the native build's stand-in. Tests replace the readings.
#pragma once
#include "KOBaseTypes.h"

#include <ctime>

struct ClockReadings {
    time_t (*now)();          // calendar time, as time(NULL)
    DWORD (*tickCount)();     // milliseconds, wrapping at 32 bits (GetTickCount)
    DWORD (*cycleCounter)();  // the low 32 bits of the processor's time-stamp counter
};

const ClockReadings& Clock();
// Replaces the readings (for tests) and returns the previous ones.
ClockReadings SetClock(const ClockReadings& readings);

// The platform's own readings.
DWORD PlatformTickCount();
DWORD PlatformCycleCounter();
