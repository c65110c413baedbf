// The wave-out call table; see WaveOutCalls.h.
#include "WaveOutCalls.h"

#include <atomic>

namespace {

// Keeps one atomic pointer to the table in use, at first the system's calls; each lookup loads it
// afresh, and storing null brings the system's back.
const WaveOutCalls kSystemCalls = {
    ::waveOutOpen,  ::waveOutClose,     ::waveOutReset, ::waveOutPrepareHeader, ::waveOutUnprepareHeader,
    ::waveOutWrite, ::waveOutSetVolume,
};

std::atomic<const WaveOutCalls*> current{&kSystemCalls};

}  // namespace

const WaveOutCalls& CurrentWaveOutCalls() { return *current.load(); }

void SetWaveOutCalls(const WaveOutCalls* calls) { current.store(calls ? calls : &kSystemCalls); }
