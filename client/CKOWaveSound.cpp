// The wave sound object (CKOWaveSound.h). A wave is refused whole or kept whole: its format
// and data sizes are checked against the file before any buffer is made, and a short read
// drops the buffers again.
#include "CKOWaveSound.h"

#include <cstddef>

#include "ClassLib.h"
#include "SoundCalls.h"

namespace {

// Frequency, pan and volume control.
constexpr DWORD kBufferFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME;

// The bytes from the reader's position to the end of the file; the position is kept.
LONG BytesLeft(HMMIO file)
{
    const LONG here = mmioSeek(file, 0, SEEK_CUR);
    const LONG end = mmioSeek(file, 0, SEEK_END);
    mmioSeek(file, here, SEEK_SET);
    // A failed seek gives -1, and both cases end as 0 bytes left, which makes the caller refuse
    // the data chunk.
    return here < 0 || end < here ? 0 : end - here;
}

// The records handed to the multimedia reader and to DirectSound, as they lie on each target.
static_assert(sizeof(WAVEFORMATEX) == CKOWaveSound::kFormatBytes && offsetof(WAVEFORMATEX, nSamplesPerSec) == 4 &&
              offsetof(WAVEFORMATEX, nBlockAlign) == 12 && offsetof(WAVEFORMATEX, cbSize) == 16);
// Four DWORDs take 16 bytes and the format pointer 4 or 8 more, hence 20 or 24.
static_assert(sizeof(DSBUFFERDESC1) == (sizeof(void*) == 4 ? 20 : 24) && offsetof(DSBUFFERDESC1, dwBufferBytes) == 8 &&
              offsetof(DSBUFFERDESC1, lpwfxFormat) == 16);

// The PCM format of the "fmt " chunk that the reader stands in: min(chunk size, 18) bytes,
// the rest zero; FALSE for fewer than 16 bytes or another format tag.
BOOL ReadPcmFormat(HMMIO file, const MMCKINFO& chunk, WAVEFORMATEX& format)
{
    format = {};
    if (chunk.cksize < CKOWaveSound::kMinFormatBytes)
        return FALSE;
    // A 16-byte chunk leaves cbSize at the zero set above. Of a 40-byte chunk only 18 bytes are
    // read, and the caller's ascend skips the rest.
    const LONG want = LONG(chunk.cksize < CKOWaveSound::kFormatBytes ? chunk.cksize : CKOWaveSound::kFormatBytes);
    if (mmioRead(file, reinterpret_cast<HPSTR>(&format), want) != want)
        return FALSE;
    return format.wFormatTag == WAVE_FORMAT_PCM;
}

}  // namespace

HWND SoundMainWindow()
{
    CWnd* main = AfxGetMainWnd();
    return main && main->m_hWnd ? main->m_hWnd : nullptr;
}

// A null buffer or a failed status query counts as not playing, so callers need no check of their
// own.
BOOL IsBufferPlaying(LPDIRECTSOUNDBUFFER buffer)
{
    DWORD status = 0;
    return buffer && SUCCEEDED(buffer->GetStatus(&status)) && (status & DSBSTATUS_PLAYING);
}

CKOWaveSound::CKOWaveSound()
{
    Reset();
    const HWND main = SoundMainWindow();
    m_ready = main != nullptr;
    // Without a DirectSound object nothing can be loaded: CreateBuffers refuses when m_directSound
    // is null.
    if (FAILED(CurrentSoundCalls().createDirectSound(nullptr, &m_directSound, nullptr)) || !m_directSound) {
        m_directSound = nullptr;
        m_ready = FALSE;
        m_createFailed = TRUE;
        return;
    }
    // The cooperative level needs a window. Without one the DirectSound object is kept, but
    // m_ready is FALSE.
    if (!main || FAILED(m_directSound->SetCooperativeLevel(main, DSSCL_NORMAL)))
        m_ready = FALSE;
}

CKOWaveSound::~CKOWaveSound()
{
    // The buffers go before the DirectSound object that made them.
    ReleaseBuffers();
    if (m_directSound && !m_createFailed)
        m_directSound->Release();
}

// Forgets the pointers without releasing them, so it suits only an object that owns nothing yet,
// as in the constructor.
void CKOWaveSound::Reset()
{
    m_directSound = nullptr;
    m_primary = nullptr;
    for (LPDIRECTSOUNDBUFFER& d : m_duplicates) d = nullptr;
    m_notify = nullptr;
    m_ready = FALSE;
    m_createFailed = FALSE;
    m_name[0] = '\0';
}

// Each pointer is set to null after its release, so a second call does nothing. The DirectSound
// object and m_name are kept.
void CKOWaveSound::ReleaseBuffers()
{
    if (m_notify)
        m_notify->Release();
    m_notify = nullptr;
    for (LPDIRECTSOUNDBUFFER& d : m_duplicates) {
        if (d)
            d->Release();
        d = nullptr;
    }
    if (m_primary)
        m_primary->Release();
    m_primary = nullptr;
}

int CKOWaveSound::OpenFile()
{
    // Opens the file named in m_name, which has to be set before the call.
    HMMIO file = mmioOpenA(m_name, nullptr, MMIO_READ | MMIO_ALLOCBUF);
    return file ? LoadFromMmio(file) : 0;
}

int CKOWaveSound::OpenResource(LPCSTR resource)
{
    HMODULE module = AfxGetResourceHandle();
    HRSRC found = ::FindResourceA(module, resource, "WAVE");
    HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    void* bytes = loaded ? ::LockResource(loaded) : nullptr;
    const DWORD size = found ? ::SizeofResource(module, found) : 0;
    if (!bytes || !size)
        return 0;
    // FOURCC_MEM makes the reader treat the resource's bytes as a file in place, without a copy.
    // The bytes belong to the module and are not freed here.
    MMIOINFO memory = {};
    memory.fccIOProc = FOURCC_MEM;
    memory.pchBuffer = static_cast<HPSTR>(bytes);
    memory.cchBuffer = LONG(size);
    HMMIO file = mmioOpenA(nullptr, &memory, MMIO_READ);
    return file ? LoadFromMmio(file) : 0;
}

// Takes over the open file and closes it whether or not the load works. It walks the RIFF form to
// "fmt " and then "data", and each step runs only if the one before succeeded. Call it on an
// object without buffers, since CreateBuffers writes over m_primary.
int CKOWaveSound::LoadFromMmio(HMMIO file)
{
    MMCKINFO riff = {}, chunk = {};
    WAVEFORMATEX format = {};
    riff.fccType = mmioFOURCC('W', 'A', 'V', 'E');
    BOOL ok = mmioDescend(file, &riff, nullptr, MMIO_FINDRIFF) == MMSYSERR_NOERROR;
    if (ok) {
        chunk.ckid = mmioFOURCC('f', 'm', 't', ' ');
        ok = mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR && ReadPcmFormat(file, chunk, format);
    }
    // Leaves the format chunk at its end; the search for "data" has to start at a chunk boundary.
    if (ok)
        ok = mmioAscend(file, &chunk, 0) == MMSYSERR_NOERROR;
    if (ok) {
        // The descend filled chunk with the format chunk's values; it now serves as the search key
        // again.
        chunk = {};
        chunk.ckid = mmioFOURCC('d', 'a', 't', 'a');
        ok = mmioDescend(file, &chunk, &riff, MMIO_FINDCHUNK) == MMSYSERR_NOERROR;
    }
    // A data size the file cannot hold is refused before any buffer of that size is made.
    if (ok)
        ok = chunk.cksize > 0 && chunk.cksize <= DWORD(BytesLeft(file));
    if (ok)
        ok = CreateBuffers(format, chunk.cksize) && FillPrimary(file, chunk.cksize);
    // The samples are in the primary buffer by now, so the duplicates do not need the file.
    mmioClose(file, 0);
    if (ok) {
        // Duplicates share the primary's sample memory but play on their own, so overlapping
        // copies need no further wave data. If one cannot be made, the whole sound is dropped
        // below.
        for (LPDIRECTSOUNDBUFFER& d : m_duplicates)
            if (FAILED(m_directSound->DuplicateSoundBuffer(m_primary, &d)) || !d) {
                d = nullptr;
                ok = FALSE;
                break;
            }
    }
    if (!ok)
        ReleaseBuffers();
    return ok ? 1 : 0;
}

BOOL CKOWaveSound::CreateBuffers(const WAVEFORMATEX& format, DWORD dataBytes)
{
    if (!m_directSound)
        return FALSE;
    // The description takes a pointer to a non-const format, so it gets a local copy.
    WAVEFORMATEX pcm = format;
    DSBUFFERDESC description = {};
    // The size of the DirectSound 1 description on this target (20 bytes on x86, 24 on
    // x86-64): x86-64 DirectSound refuses the 32-bit size.
    description.dwSize = sizeof(DSBUFFERDESC1);
    description.dwFlags = kBufferFlags;
    description.dwBufferBytes = dataBytes;
    description.lpwfxFormat = &pcm;
    if (FAILED(m_directSound->CreateSoundBuffer(&description, &m_primary, nullptr)) || !m_primary) {
        m_primary = nullptr;
        return FALSE;
    }
    return TRUE;
}

BOOL CKOWaveSound::FillPrimary(HMMIO file, DWORD dataBytes)
{
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    // A lock can come back in two parts when the range wraps round the buffer's end, so both are
    // handled.
    if (FAILED(m_primary->Lock(0, dataBytes, &first, &firstBytes, &second, &secondBytes, 0)))
        return FALSE;
    BOOL ok = !first || mmioRead(file, static_cast<HPSTR>(first), LONG(firstBytes)) == LONG(firstBytes);
    if (ok && second && secondBytes)
        ok = mmioRead(file, static_cast<HPSTR>(second), LONG(secondBytes)) == LONG(secondBytes);
    // Runs after a short read too: a locked buffer must be unlocked before it is used or released.
    m_primary->Unlock(first, firstBytes, second, secondBytes);
    return ok;
}

// Uses the primary when it is idle, else the first idle duplicate. When all of them are playing,
// the request is dropped and no running sound is cut off.
void CKOWaveSound::Play(DWORD flags)
{
    if (!m_primary)
        return;
    if (!IsBufferPlaying(m_primary)) {
        m_primary->Play(0, 0, flags);
        return;
    }
    for (LPDIRECTSOUNDBUFFER d : m_duplicates)
        if (d && !IsBufferPlaying(d)) {
            d->Play(0, 0, flags);
            return;
        }
}

void CKOWaveSound::Stop()
{
    auto stop = [](LPDIRECTSOUNDBUFFER buffer) {
        if (!IsBufferPlaying(buffer))
            return;
        buffer->Stop();
        // Stop leaves the position where the sound was halted, and Play would go on from there;
        // rewinding makes the next one start at the beginning.
        buffer->SetCurrentPosition(0);
    };
    stop(m_primary);
    for (LPDIRECTSOUNDBUFFER d : m_duplicates) stop(d);
}

void CKOWaveSound::SetNotify(LPDIRECTSOUNDBUFFER buffer, HANDLE event, DWORD offset)
{
    // DirectSound accepts notification positions only while the buffer is stopped.
    if (!buffer || IsBufferPlaying(buffer))
        return;
    // The interface is requested once and then kept until ReleaseBuffers.
    if (!m_notify && FAILED(buffer->QueryInterface(IID_IDirectSoundNotify, reinterpret_cast<void**>(&m_notify)))) {
        m_notify = nullptr;
        return;
    }
    DSBPOSITIONNOTIFY position = {offset, event};
    m_notify->SetNotificationPositions(1, &position);
}

BOOL CKOWaveSound::CheckWindow()
{
    // Looks the main window up afresh, so the result can change as the window comes and goes.
    m_ready = SoundMainWindow() != nullptr;
    return m_ready;
}

// TRUE means loaded and with no copy playing. An object without a primary buffer gives FALSE, so
// "not loaded" is not mistaken for "finished".
BOOL CKOWaveSound::IsSilent() const
{
    if (!m_primary || IsBufferPlaying(m_primary))
        return FALSE;
    for (LPDIRECTSOUNDBUFFER d : m_duplicates)
        if (IsBufferPlaying(d))
            return FALSE;
    return TRUE;
}
