// The tick count and cycle counter on Windows.
#include "Clock.h"

#include <windows.h>

#include <x86intrin.h>

DWORD PlatformTickCount() { return GetTickCount(); }

DWORD PlatformCycleCounter() { return DWORD(__rdtsc()); }
