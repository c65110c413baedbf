// CWaveOutput: one sound's wave-out device and its ring of 32 one-frame buffers. The decode
// thread fills slots (PutBuffer), the output thread writes them to the device (PlayLoop),
// and the device's callback (WaveOutDoneProc, on a thread of the system's) marks them
// played. Rests on Win32 through the wave-out table (WaveOutCalls.h) and classlib's locks.
#pragma once
#include <windows.h>

#include <mmsystem.h>

#include <atomic>
#include <cstdint>

#include "Synchronization.h"

class CWaveOutput {
public:
    static constexpr int kSlots = 32;

    CWaveOutput();
    // Resets and closes the device, then frees the output. A device that still answers
    // "still playing" after every try may yet write into the buffers and call back into the
    // output: the output is then kept, on purpose never freed.
    static void Release(CWaveOutput* output);
    CWaveOutput(const CWaveOutput&) = delete;
    CWaveOutput& operator=(const CWaveOutput&) = delete;

    // Opens the wave mapper for 16-bit or 8-bit PCM and makes the 32 buffers of
    // bufferBytes each. 1 when the device opened and the buffers exist, else 0.
    int Open(int channels, int samplesPerSec, int bitsPerSample, int bufferBytes);
    // v of 0..100 (a negative v counts as 0): left and right become v × 655.35, truncated.
    void SetVolume(int v);

    // Producer: copies one buffer of PCM into the next free slot, or with null puts the
    // end marker there; waits while the ring is full, calling whenFull(context), when given,
    // before each wait.
    typedef void (*RingFullFn)(void* context);
    void PutBuffer(const uint8_t* pcm, RingFullFn whenFull = nullptr, void* context = nullptr);
    // Consumer: the next filled slot, marked queued; null once the end marker is taken.
    WAVEHDR* GetBuffer();
    // Writes the next filled slot to the device: 1, or 0 at the end marker.
    int PlayNext();
    // The output thread's body: plays until the end marker, then waits until the device has
    // given every buffer back.
    void PlayLoop();

    static void CALLBACK WaveOutDoneProc(HWAVEOUT device, UINT message, DWORD_PTR instance, DWORD_PTR param1,
                                         DWORD_PTR param2);

    const WAVEFORMATEX& Format() const { return format_; }

private:
    // Frees the buffers. Private: only Release deletes, after the device has closed.
    virtual ~CWaveOutput();
    // Resets and closes the device; false when it would not close.
    bool CloseDevice();

    // The ring's lock: a critical section, as the device's callback allows no other kind.
    CCriticalSection lock_;
    WAVEFORMATEX format_{};
    WAVEHDR headers_[kSlots]{};
    HWAVEOUT device_ = nullptr;
    int channels_ = 0;
    int bufferBytes_ = 0;
    bool open_ = false;  // the buffers exist
    std::atomic<bool> end_{false};
    int readIndex_ = 0;
    int writeIndex_ = 0;
};
