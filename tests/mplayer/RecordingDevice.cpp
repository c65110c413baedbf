// The recording wave-out device; see RecordingDevice.h.
#include "RecordingDevice.h"

#include "WaveOutCalls.h"

RecordingDevice* RecordingDevice::current = nullptr;

namespace {
using DeviceCallback = void(CALLBACK*)(HWAVEOUT, UINT, DWORD_PTR, DWORD_PTR, DWORD_PTR);

// Index 0 gives 16 and index 1 gives 32; the + 1 keeps the first handle from being null.
HWAVEOUT HandleOf(size_t index) { return reinterpret_cast<HWAVEOUT>(uintptr_t(index + 1) * 16); }
}  // namespace

// The wave-out signatures carry no pointer to the recorder, so these functions reach it through
// RecordingDevice::current and need a live one.
struct RecordingCalls {
    static MMRESULT WINAPI Open(LPHWAVEOUT handle, UINT, LPCWAVEFORMATEX format, DWORD_PTR callback, DWORD_PTR instance,
                                DWORD)
    {
        RecordingDevice* self = RecordingDevice::current;
        std::lock_guard<std::mutex> hold(self->lock_);
        // A refused open adds no device and leaves *handle unset, so Count() does not grow.
        if (self->openResult_ != MMSYSERR_NOERROR)
            return self->openResult_;
        // Held by pointer, the record keeps its address when the vector grows; Write and Reset use
        // that address after letting go of the lock.
        auto device = std::make_unique<RecordedDevice>();
        device->format = *format;
        device->callback = callback;
        device->instance = instance;
        *handle = HandleOf(self->devices_.size());
        self->devices_.push_back(std::move(device));
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Close(HWAVEOUT handle)
    {
        RecordingDevice* self = RecordingDevice::current;
        std::lock_guard<std::mutex> hold(self->lock_);
        RecordedDevice* device = self->Find(handle);
        if (!device || device->closed)
            return MMSYSERR_INVALHANDLE;
        // The count before this call is compared, per device: with stillPlaying_ at 1 the first
        // close is refused (0 < 1) and the second succeeds, leaving closeCalls at 2.
        if (device->closeCalls++ < self->stillPlaying_)
            return WAVERR_STILLPLAYING;
        device->closed = true;
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Reset(HWAVEOUT handle)
    {
        RecordingDevice* self = RecordingDevice::current;
        std::vector<WAVEHDR*> held;
        RecordedDevice* device;
        {
            std::lock_guard<std::mutex> hold(self->lock_);
            device = self->Find(handle);
            if (!device)
                return MMSYSERR_INVALHANDLE;
            // The buffers are taken out under the lock but given back after it, because the
            // callback may call the device again and lock_ is not recursive.
            held.swap(device->held);
        }
        for (WAVEHDR* h : held) self->GiveBack(device, h);
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Prepare(HWAVEOUT, LPWAVEHDR header, UINT)
    {
        header->dwFlags |= WHDR_PREPARED;
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Unprepare(HWAVEOUT, LPWAVEHDR header, UINT)
    {
        header->dwFlags &= ~DWORD(WHDR_PREPARED);
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI Write(HWAVEOUT handle, LPWAVEHDR header, UINT)
    {
        RecordingDevice* self = RecordingDevice::current;
        RecordedDevice* device;
        {
            std::lock_guard<std::mutex> hold(self->lock_);
            device = self->Find(handle);
            if (!device)
                return MMSYSERR_INVALHANDLE;
            // A failed write only raises failedWrites: no PCM is recorded, and the header is
            // neither held nor given back.
            if (self->writeResult_ != MMSYSERR_NOERROR) {
                ++device->failedWrites;
                return self->writeResult_;
            }
            // The bytes are copied before the buffer is given back, since its owner may refill it
            // from then on.
            device->pcm.insert(device->pcm.end(), header->lpData, header->lpData + header->dwBufferLength);
            device->lastHeader = header;
            device->lastData.assign(header->lpData, header->lpData + header->dwBufferLength);
            ++device->writes;
            // A held header stays with the device, without WHDR_DONE, until Reset or Release gives
            // it back.
            if (self->hold_) {
                device->held.push_back(header);
                return MMSYSERR_NOERROR;
            }
        }
        // Without holding, the buffer is done at once: the callback runs on the writing thread,
        // before Write returns.
        self->GiveBack(device, header);
        return MMSYSERR_NOERROR;
    }
    static MMRESULT WINAPI SetVolume(HWAVEOUT handle, DWORD volume)
    {
        RecordingDevice* self = RecordingDevice::current;
        std::lock_guard<std::mutex> hold(self->lock_);
        RecordedDevice* device = self->Find(handle);
        if (!device)
            return MMSYSERR_INVALHANDLE;
        device->volumes.push_back(volume);
        return MMSYSERR_NOERROR;
    }
};

namespace {
const WaveOutCalls kRecordingCalls = {RecordingCalls::Open,     RecordingCalls::Close,     RecordingCalls::Reset,
                                      RecordingCalls::Prepare,  RecordingCalls::Unprepare, RecordingCalls::Write,
                                      RecordingCalls::SetVolume};
}

RecordingDevice::RecordingDevice()
{
    // Room for the devices of a test, so that opening one allocates nothing on the opening
    // thread but the device itself (a test makes the manager's allocations there fail).
    devices_.reserve(64);
    // Set before the table is installed, so that no recorded call finds it null; the destructor
    // undoes the two in reverse order.
    current = this;
    SetWaveOutCalls(&kRecordingCalls);
}

RecordingDevice::~RecordingDevice()
{
    SetWaveOutCalls(nullptr);
    current = nullptr;
}

// Call with lock_ held. Closed devices stay in the list, so their handles are still found.
RecordedDevice* RecordingDevice::Find(HWAVEOUT handle)
{
    for (size_t i = 0; i < devices_.size(); ++i)
        if (HandleOf(i) == handle)
            return devices_[i].get();
    return nullptr;
}

// Call without lock_. The done flag is set before the callback, which can then see it; the
// callback gets a null handle and must work from the instance and the header.
void RecordingDevice::GiveBack(RecordedDevice* device, WAVEHDR* header)
{
    header->dwFlags |= WHDR_DONE;
    reinterpret_cast<DeviceCallback>(device->callback)(nullptr, WOM_DONE, device->instance,
                                                       reinterpret_cast<DWORD_PTR>(header), 0);
}

// Turning holding off gives nothing back by itself. Release comes after it, or buffers written in
// between would be held again.
void RecordingDevice::HoldBuffers(bool hold)
{
    std::lock_guard<std::mutex> guard(lock_);
    hold_ = hold;
}

void RecordingDevice::Release()
{
    GiveBackHeld([](size_t) { return true; });
}

void RecordingDevice::Release(size_t index)
{
    GiveBackHeld([index](size_t i) { return i == index; });
}

// Empties the chosen devices' queues in one locked step, then calls back unlocked, device by
// device and in the order written.
void RecordingDevice::GiveBackHeld(const std::function<bool(size_t index)>& chosen)
{
    std::vector<std::pair<RecordedDevice*, WAVEHDR*>> held;
    {
        std::lock_guard<std::mutex> guard(lock_);
        for (size_t i = 0; i < devices_.size(); ++i) {
            if (!chosen(i))
                continue;
            RecordedDevice* device = devices_[i].get();
            for (WAVEHDR* h : device->held) held.push_back({device, h});
            device->held.clear();
        }
    }
    for (auto& [device, header] : held) GiveBack(device, header);
}

void RecordingDevice::FailOpens(MMRESULT result)
{
    std::lock_guard<std::mutex> guard(lock_);
    openResult_ = result;
}

void RecordingDevice::FailWrites(MMRESULT result)
{
    std::lock_guard<std::mutex> guard(lock_);
    writeResult_ = result;
}

void RecordingDevice::AnswerStillPlaying(int count)
{
    std::lock_guard<std::mutex> guard(lock_);
    stillPlaying_ = count;
}

size_t RecordingDevice::Count()
{
    std::lock_guard<std::mutex> guard(lock_);
    return devices_.size();
}

// A copy made under the lock, so a test can read it while other threads play. An index out of
// range gives an empty record.
RecordedDevice RecordingDevice::Device(size_t index)
{
    std::lock_guard<std::mutex> guard(lock_);
    return index < devices_.size() ? *devices_[index] : RecordedDevice();
}

int RecordingDevice::TotalWrites()
{
    std::lock_guard<std::mutex> guard(lock_);
    int writes = 0;
    for (auto& device : devices_) writes += device->writes;
    return writes;
}

// The condition is checked at least once, even with a timeout of 0. The unsigned subtraction
// survives the tick count's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
bool WaitUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    DWORD start = ::GetTickCount();
    while (!condition()) {
        if (::GetTickCount() - start > timeoutMs)
            return false;
        ::Sleep(5);
    }
    return true;
}
