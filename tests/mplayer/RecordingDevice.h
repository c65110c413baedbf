// A wave-out device for the playback tests, put in the library's wave-out table: it keeps
// every device opened with its format, volumes and the PCM written to it, gives buffers
// back at once (or holds them until released), and can answer the first closes with
// WAVERR_STILLPLAYING. Calls come from the sounds' threads; everything is under one lock.
#pragma once
#include <windows.h>

#include <mmsystem.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

struct RecordedDevice {
    WAVEFORMATEX format{};
    std::vector<uint8_t> pcm;
    std::vector<DWORD> volumes;
    int writes = 0;
    int failedWrites = 0;
    int closeCalls = 0;
    bool closed = false;
    // Set once by open, read by the device's own calls.
    DWORD_PTR callback = 0;
    DWORD_PTR instance = 0;
    std::vector<WAVEHDR*> held;
    // The last header written and a copy of its bytes as they were written.
    WAVEHDR* lastHeader = nullptr;
    std::vector<uint8_t> lastData;
};

class RecordingDevice {
public:
    // Installs it in the library's table, cleared; uninstalls when it goes.
    RecordingDevice();
    ~RecordingDevice();
    RecordingDevice(const RecordingDevice&) = delete;
    RecordingDevice& operator=(const RecordingDevice&) = delete;

    // Written buffers are held until Release.
    void HoldBuffers(bool hold);
    // Gives every held buffer back, as a playing device would.
    void Release();
    // Gives back only the buffers that device `index` (in opening order) holds.
    void Release(size_t index);
    // The next opens fail with this result (MMSYSERR_NOERROR again opens).
    void FailOpens(MMRESULT result);
    // The next writes fail with this result and keep nothing (MMSYSERR_NOERROR again plays).
    void FailWrites(MMRESULT result);
    // The next `count` closes of each device answer WAVERR_STILLPLAYING.
    void AnswerStillPlaying(int count);

    size_t Count();
    // A copy of device `index` (in opening order).
    RecordedDevice Device(size_t index);
    int TotalWrites();

    static RecordingDevice* current;

private:
    friend struct RecordingCalls;
    RecordedDevice* Find(HWAVEOUT handle);
    void GiveBack(RecordedDevice* device, WAVEHDR* header);
    void GiveBackHeld(const std::function<bool(size_t index)>& chosen);

    std::mutex lock_;
    std::vector<std::unique_ptr<RecordedDevice>> devices_;
    bool hold_ = false;
    MMRESULT openResult_ = MMSYSERR_NOERROR;
    MMRESULT writeResult_ = MMSYSERR_NOERROR;
    int stillPlaying_ = 0;
};

// Waits, looking every few milliseconds, until condition holds; false after timeoutMs.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs = 20000);
