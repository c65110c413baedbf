// The music library's twelve exports (KOMPDll.dll, ordinals 1 to 12 in this order) and the
// one player manager behind them. Every export but KOMPInit does nothing, or gives 0,
// without a manager. Strings are multibyte texts of the system code page; nothing crosses
// the boundary to be freed by the other side.
#pragma once
#include <windows.h>

extern "C" {
int WINAPI KOMPInit();
int WINAPI KOMPIsValid();
int WINAPI KOMPPlayFile(LPCSTR path, int loop);
void WINAPI KOMPStopPlayName(LPCSTR path);
void WINAPI KOMPStopPlayID(int id);
void WINAPI KOMPCloseAll();
void WINAPI KOMPDeleteMusic(int id);
void WINAPI KOMPSetVolume(int volume);
void WINAPI KOMPSetMute(int mute);
int WINAPI KOMPGetMute();
void WINAPI KOMPSetVolumeF(LPCSTR path, int volume);
void WINAPI KOMPSetVolumeD(int id, int volume);
}

// The exports' pointer types, for binding by name.
using KOMPInitFn = int(WINAPI*)();
using KOMPIsValidFn = int(WINAPI*)();
using KOMPPlayFileFn = int(WINAPI*)(LPCSTR, int);
using KOMPStopPlayNameFn = void(WINAPI*)(LPCSTR);
using KOMPStopPlayIDFn = void(WINAPI*)(int);
using KOMPCloseAllFn = void(WINAPI*)();
using KOMPDeleteMusicFn = void(WINAPI*)(int);
using KOMPSetVolumeFn = void(WINAPI*)(int);
using KOMPSetMuteFn = void(WINAPI*)(int);
using KOMPGetMuteFn = int(WINAPI*)();
using KOMPSetVolumeFFn = void(WINAPI*)(LPCSTR, int);
using KOMPSetVolumeDFn = void(WINAPI*)(int, int);

class CMusicManager;
// The manager, null until KOMPInit.
CMusicManager* MusicManager();
// KOMPInit's work once it has made its manager (made may be null): made becomes the one
// manager, 1; or, null or without its lock, it is freed and there is none, 0.
int InitMusicManager(CMusicManager* made);
// Deletes the manager (stopping every sound and waiting for them) and clears the pointer.
void EndMusicManager();
// Clears the pointer without deleting: for the end of the process, when the sounds'
// threads are gone and nothing may wait for them.
void AbandonMusicManager();
