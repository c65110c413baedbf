// The wave-out calls of the music library, through one table: the system's by default, so
// that a test can put a recording device in their place. Rests on Win32 (winmm).
#pragma once
#include <windows.h>

#include <mmsystem.h>

struct WaveOutCalls {
    decltype(&::waveOutOpen) open;
    decltype(&::waveOutClose) close;
    decltype(&::waveOutReset) reset;
    decltype(&::waveOutPrepareHeader) prepareHeader;
    decltype(&::waveOutUnprepareHeader) unprepareHeader;
    decltype(&::waveOutWrite) write;
    decltype(&::waveOutSetVolume) setVolume;
};

// The table in use.
const WaveOutCalls& CurrentWaveOutCalls();
// Replaces the table (which must outlive its use); null puts the system's back. Only while
// no sound plays.
void SetWaveOutCalls(const WaveOutCalls* calls);
