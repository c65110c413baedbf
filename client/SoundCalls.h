// The system calls through which the framework plays sound: DirectSound creation, the
// system's sound player and MCI command strings. One replaceable table, so that the
// framework's and the game's tests can record what plays instead of playing it.
// Thread: the user-interface thread.
#pragma once
#include <windows.h>

// mmsystem.h first: dsound.h needs its wave format, which WIN32_LEAN_AND_MEAN leaves out.
#include <mmsystem.h>

#include <dsound.h>

struct SoundCalls {
    HRESULT(WINAPI* createDirectSound)(LPCGUID device, LPDIRECTSOUND* out, LPUNKNOWN outer);
    BOOL(WINAPI* playSound)(LPCSTR sound, HMODULE module, DWORD flags);
    MCIERROR(WINAPI* mciSendString)(LPCSTR command, LPSTR answer, UINT answerSize, HWND notify);
};

// The system's own calls.
SoundCalls SystemSoundCalls();
// The table in use (the system's until a test replaces it).
const SoundCalls& CurrentSoundCalls();
// Puts a table in place and returns the one that was; a NULL entry takes the system's call.
SoundCalls SetSoundCalls(const SoundCalls& calls);
