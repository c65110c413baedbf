// CKOWaveSound: one sound effect in a static DirectSound buffer with eight duplicates, so
// that nine instances can sound at once; read from a RIFF wave file or a "WAVE" resource of
// the resource library. Rests on the sound calls table (SoundCalls.h) and the multimedia
// file reader. Thread: the user-interface thread.
#pragma once
#include <windows.h>

// mmsystem.h first: dsound.h needs its wave format, which WIN32_LEAN_AND_MEAN leaves out.
#include <mmsystem.h>

#include <dsound.h>

class CKOWaveSound {
public:
    static constexpr int kDuplicates = 8;
    static constexpr int kNameSize = 1024;
    // The PCM format record read from "fmt ": a wave format with its extra-size word.
    static constexpr DWORD kFormatBytes = 18;
    static constexpr DWORD kMinFormatBytes = 16;

    CKOWaveSound();
    virtual ~CKOWaveSound();

    void Reset();
    // The file named in m_name; 1 loaded, 0 not.
    int OpenFile();
    // A resource of type "WAVE" of the resource library; 1 loaded, 0 not.
    int OpenResource(LPCSTR resource);
    // Reads the wave from an open multimedia file, which it closes; 1 loaded, 0 not.
    int LoadFromMmio(HMMIO file);
    // Plays the first of the nine buffers that is silent (flags 1: loop); nothing when all play.
    void Play(DWORD flags);
    // Stops every buffer that plays and rewinds it.
    void Stop();
    void SetNotify(LPDIRECTSOUNDBUFFER buffer, HANDLE event, DWORD offset);
    // ready = a main window with a handle exists now.
    BOOL CheckWindow();
    // TRUE when the sound has its buffer and none of its buffers plays.
    BOOL IsSilent() const;

    LPDIRECTSOUND m_directSound = nullptr;
    LPDIRECTSOUNDBUFFER m_primary = nullptr;
    LPDIRECTSOUNDBUFFER m_duplicates[kDuplicates] = {};
    LPDIRECTSOUNDNOTIFY m_notify = nullptr;
    BOOL m_ready = FALSE;
    BOOL m_createFailed = FALSE;
    char m_name[kNameSize] = {};

private:
    BOOL CreateBuffers(const WAVEFORMATEX& format, DWORD dataBytes);
    BOOL FillPrimary(HMMIO file, DWORD dataBytes);
    void ReleaseBuffers();
};

// The main window's handle, when there is a main window with one: the sounds play only then.
HWND SoundMainWindow();
// TRUE when the buffer reports that it plays.
BOOL IsBufferPlaying(LPDIRECTSOUNDBUFFER buffer);
