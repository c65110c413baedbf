// CKOSoundManager: the framework's sound effects and music, played from files by path. The
// one instance is theSoundManager. For now every operation plays nothing: a game without a
// sound device behaves the same.
#pragma once
#include <windows.h>

class CKOSoundManager {
public:
    BOOL PlayWave(LPCSTR path, int flags);
    BOOL PlayWaveLooped(LPCSTR path);
    void StopWave(LPCSTR path);
    BOOL PlayMusic(LPCSTR path);
    void CloseAllMusic();
};

extern CKOSoundManager theSoundManager;
