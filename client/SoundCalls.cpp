// The replaceable table of sound calls (SoundCalls.h), over dsound.dll and winmm.dll.
#include "SoundCalls.h"

namespace {
// Holds the table of sound calls in use, which starts as the system's. Setting a table fills its
// null entries from the system's calls and returns the previous table, which can be set again to
// restore it.
SoundCalls current = SystemSoundCalls();
}

SoundCalls SystemSoundCalls() { return {::DirectSoundCreate, ::PlaySoundA, ::mciSendStringA}; }

const SoundCalls& CurrentSoundCalls() { return current; }

SoundCalls SetSoundCalls(const SoundCalls& calls)
{
    const SoundCalls previous = current;
    const SoundCalls system = SystemSoundCalls();
    current.createDirectSound = calls.createDirectSound ? calls.createDirectSound : system.createDirectSound;
    current.playSound = calls.playSound ? calls.playSound : system.playSound;
    current.mciSendString = calls.mciSendString ? calls.mciSendString : system.mciSendString;
    return previous;
}
