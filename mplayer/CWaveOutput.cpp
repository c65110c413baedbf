// The wave-out ring; see CWaveOutput.h.
//
// A slot's state lives in its header: user field and buffer length.
//   user 0, length 0        never used: free for the producer
//   user 0, length > 0      filled, waiting for the output thread
//   user > 0, length > 0    queued on the device (user = buffer bytes)
//   user < 0, length > 0    played: free for the producer (reused without unpreparing)
//   user 0, length kEnd     the end marker
#include "CWaveOutput.h"

#include <cstring>

#include "WaveOutCalls.h"

namespace {

constexpr DWORD kEnd = DWORD(-1);
// Either end of the ring looks again after this long when it has to wait.
constexpr DWORD kPollMs = 100;
// The final drain's pause between looks at the device.
constexpr DWORD kDrainPauseMs = 10;
// A device that keeps answering "still playing" to the close is given up after this many
// tries of kPollMs each.
constexpr int kCloseTries = 50;

INT_PTR UserOf(const WAVEHDR& h) { return INT_PTR(h.dwUser); }

}  // namespace

CWaveOutput::CWaveOutput() = default;

CWaveOutput::~CWaveOutput()
{
    for (WAVEHDR& h : headers_) delete[] h.lpData;
}

void CWaveOutput::Release(CWaveOutput* output)
{
    // The device that would not close holds the headers, buffers and lock of this object
    // (its callback's instance data): it stays alive, a leak of one sound's ring rather than
    // a device writing into freed memory.
    if (output && output->CloseDevice())
        delete output;
}

bool CWaveOutput::CloseDevice()
{
    if (!device_)
        return true;
    const WaveOutCalls& calls = CurrentWaveOutCalls();
    calls.reset(device_);
    for (int i = 0; i < kSlots; ++i)
        if (headers_[i].dwFlags & WHDR_PREPARED)
            calls.unprepareHeader(device_, &headers_[i], sizeof(WAVEHDR));
    for (int tries = 0;; ++tries) {
        MMRESULT closed = calls.close(device_);
        if (closed != WAVERR_STILLPLAYING) {
            device_ = nullptr;
            return true;
        }
        if (tries + 1 >= kCloseTries)
            return false;
        ::Sleep(kPollMs);
    }
}

int CWaveOutput::Open(int channels, int samplesPerSec, int bitsPerSample, int bufferBytes)
{
    format_.wFormatTag = WAVE_FORMAT_PCM;
    format_.nChannels = WORD(channels);
    format_.nSamplesPerSec = DWORD(samplesPerSec);
    format_.wBitsPerSample = WORD(bitsPerSample);
    format_.nBlockAlign = WORD(bitsPerSample / 8 * channels);
    format_.nAvgBytesPerSec = format_.nSamplesPerSec * format_.nBlockAlign;
    format_.cbSize = 0;
    channels_ = channels;
    bufferBytes_ = bufferBytes;
    readIndex_ = writeIndex_ = 0;
    HWAVEOUT device = nullptr;
    MMRESULT opened =
        CurrentWaveOutCalls().open(&device, WAVE_MAPPER, &format_, reinterpret_cast<DWORD_PTR>(&WaveOutDoneProc),
                                   reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION | WAVE_ALLOWSYNC);
    if (opened == MMSYSERR_NOERROR)
        device_ = device;
    open_ = true;
    for (WAVEHDR& h : headers_) {
        std::memset(&h, 0, sizeof h);
        h.lpData = new (std::nothrow) char[size_t(bufferBytes)];
        if (!h.lpData)
            open_ = false;
    }
    return device_ && open_ ? 1 : 0;
}

void CWaveOutput::SetVolume(int v)
{
    if (!device_)
        return;
    DWORD level = DWORD(int64_t(v < 0 ? 0 : v) * 65535 / 100) & 0xFFFF;
    CurrentWaveOutCalls().setVolume(device_, level | level << 16);
}

void CWaveOutput::PutBuffer(const uint8_t* pcm, RingFullFn whenFull, void* context)
{
    while (!end_) {
        {
            CSingleLock hold(&lock_, TRUE);
            WAVEHDR& h = headers_[writeIndex_];
            bool neverUsed = UserOf(h) == 0 && h.dwBufferLength == 0;
            if (neverUsed || UserOf(h) < 0) {
                h.dwUser = 0;
                if (pcm) {
                    std::memcpy(h.lpData, pcm, size_t(bufferBytes_));
                    h.dwBufferLength = DWORD(bufferBytes_);
                } else {
                    h.dwBufferLength = kEnd;
                }
                writeIndex_ = (writeIndex_ + 1) % kSlots;
                return;
            }
        }
        if (whenFull)
            whenFull(context);
        ::Sleep(kPollMs);
    }
}

WAVEHDR* CWaveOutput::GetBuffer()
{
    while (!end_) {
        {
            CSingleLock hold(&lock_, TRUE);
            WAVEHDR& h = headers_[readIndex_];
            if (UserOf(h) == 0 && h.dwBufferLength == kEnd) {
                end_ = true;
                break;
            }
            if (UserOf(h) == 0 && h.dwBufferLength > 0) {
                h.dwUser = DWORD_PTR(bufferBytes_);
                readIndex_ = (readIndex_ + 1) % kSlots;
                return &h;
            }
        }
        ::Sleep(kPollMs);
    }
    return nullptr;
}

int CWaveOutput::PlayNext()
{
    WAVEHDR* h = GetBuffer();
    if (!h)
        return 0;
    const WaveOutCalls& calls = CurrentWaveOutCalls();
    calls.prepareHeader(device_, h, sizeof(WAVEHDR));
    if (calls.write(device_, h, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) {
        // The device will never give it back: count it as played, or the drain would wait for ever.
        CSingleLock hold(&lock_, TRUE);
        h->dwUser = DWORD_PTR(-INT_PTR(bufferBytes_));
    }
    return 1;
}

void CWaveOutput::PlayLoop()
{
    end_ = false;
    if (open_ && device_) {
        while (PlayNext()) {}
        end_ = true;
    }
    const WaveOutCalls& calls = CurrentWaveOutCalls();
    for (;;) {
        bool queued = false;
        {
            CSingleLock hold(&lock_, TRUE);
            for (WAVEHDR& h : headers_) {
                if (UserOf(h) < 0) {
                    calls.unprepareHeader(device_, &h, sizeof(WAVEHDR));
                    h.dwUser = 0;
                }
                if (UserOf(h) > 0)
                    queued = true;
            }
        }
        if (!queued)
            break;
        ::Sleep(kDrainPauseMs);
    }
}

void CALLBACK CWaveOutput::WaveOutDoneProc(HWAVEOUT, UINT message, DWORD_PTR instance, DWORD_PTR param1, DWORD_PTR)
{
    if (message != WOM_DONE)
        return;
    auto* self = reinterpret_cast<CWaveOutput*>(instance);
    auto* h = reinterpret_cast<WAVEHDR*>(param1);
    CSingleLock hold(&self->lock_, TRUE);
    h->dwUser = DWORD_PTR(-UserOf(*h));
}
