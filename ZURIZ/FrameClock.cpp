// The game tick's frame arithmetic.
#include "FrameClock.h"

#include <cstdint>

FrameDue TakeFrameTime(uint32_t now, uint32_t stamp, int period)
{
    if (period < 1)
        period = 1;
    const int32_t difference = static_cast<int32_t>(now - stamp);
    // The magnitude as unsigned: INT32_MIN has no positive int.
    const uint32_t elapsed =
        difference < 0 ? 0u - static_cast<uint32_t>(difference) : static_cast<uint32_t>(difference);
    const int elapsedMs = elapsed > INT32_MAX ? INT32_MAX : static_cast<int>(elapsed);
    const uint32_t p = static_cast<uint32_t>(period);
    if (elapsed <= p)
        return {0, elapsedMs, stamp};
    return {static_cast<int>(elapsed / p), elapsedMs, now - elapsed % p};
}
