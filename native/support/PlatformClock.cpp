// The tick count and cycle counter in the native build: the monotonic clock in milliseconds,
// and the processor's time-stamp counter.
#include "Clock.h"

#include <x86intrin.h>

DWORD PlatformTickCount()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return DWORD(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

DWORD PlatformCycleCounter() { return DWORD(__rdtsc()); }
