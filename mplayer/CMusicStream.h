// CMusicStream: one playing sound. It maps the whole file, finds its audio and runs two
// threads: the decode thread walks the frames into the wave-out ring, the output thread
// plays the ring, then closes the device, reports the end to its owner and frees the
// stream. Each thread holds a reference on the module that holds this code, dropped as the
// thread ends, so the library is never unloaded under a running sound. Rests on Win32,
// classlib's locks and the portable frame walk.
#pragma once
#include <windows.h>

#include <atomic>
#include <cstdint>

#include "CWaveOutput.h"
#include "Mp3Decoder.h"
#include "Mp3FrameWalk.h"
#include "Synchronization.h"

// Called once on the output thread when the sound has ended, before the stream is freed.
typedef void (*MusicDoneFn)(void* context, int id);

// How the sounds start their threads: ::CreateThread by default, so that a test can put a
// failing start in its place (null puts the system's back). Only while no sound starts.
typedef HANDLE(WINAPI* MusicThreadStartFn)(LPSECURITY_ATTRIBUTES, SIZE_T, LPTHREAD_START_ROUTINE, LPVOID, DWORD,
                                           LPDWORD);
void SetMusicThreadStart(MusicThreadStartFn start);

// Called on a sound's decode thread with the sound's id each time it holds a decoded frame and
// finds the ring full, before it waits for room: a test's sign that the decoder has stalled.
// Null (the default) calls nothing. May be set while sounds play.
typedef void (*MusicDecoderWaitsFn)(int id);
void SetMusicDecoderWaits(MusicDecoderWaitsFn hook);

class CMusicStream {
public:
    CMusicStream();
    virtual ~CMusicStream();
    CMusicStream(const CMusicStream&) = delete;
    CMusicStream& operator=(const CMusicStream&) = delete;

    // Opens the file and starts both threads: 1, after which the stream frees itself when it
    // ends; or 0, with nothing left running, and the caller frees the stream. A negative
    // volume opens the sound muted, with the device at the volume made positive.
    int Open(const char* path, int loop, MusicDoneFn done, void* context, int id, int volume);
    // The decode thread stops at its next frame; what is queued still plays.
    void Stop() { stop_ = 1; }
    // A muted sound decodes on without queuing anything (and so without waiting for the
    // device); unmuted, it queues again from where decoding has reached.
    void SetMute(int mute) { mute_ = mute; }
    // The device volume, 0..100, while the sound has its output.
    void SetVolume(int volume);

private:
    static DWORD WINAPI DecodeThreadProc(void* self);
    static DWORD WINAPI OutputThreadProc(void* self);
    // One frame into the ring; 0 at the end of a pass or when stopped.
    int DecodeFrame();
    // The ring's full call: passes the sound's id to the hook that is set.
    static void TellDecoderWaits(void* self);
    void DecodeLoop();
    // The output destroyed (device closed), then the completion function called.
    void Finish();
    void CloseFile();
    bool StartThreads();

    CMp3Decoder decoder_;
    Mp3FrameWalk walk_;
    CWaveOutput* output_ = nullptr;
    CCriticalSection outputLock_;  // guards output_ between the volume setters and Finish
    uint8_t* pcm_ = nullptr;
    HANDLE file_ = INVALID_HANDLE_VALUE;
    HANDLE mapping_ = nullptr;
    const uint8_t* view_ = nullptr;
    HANDLE decodeThread_ = nullptr;
    std::atomic<int> stop_{0};
    std::atomic<int> mute_{0};
    int loop_ = 0;
    MusicDoneFn done_ = nullptr;
    void* context_ = nullptr;
    int id_ = 0;
};
