// The replaceable clock readings; the platform's come from PlatformClock.cpp.
#include "Clock.h"

namespace {

time_t TimeNow() { return time(nullptr); }

ClockReadings readings = {TimeNow, PlatformTickCount, PlatformCycleCounter};

}  // namespace

const ClockReadings& Clock() { return readings; }

ClockReadings SetClock(const ClockReadings& replacement)
{
    const ClockReadings previous = readings;
    readings = replacement;
    return previous;
}
