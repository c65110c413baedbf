// The sound manager's operations; none plays anything yet.
#include "CKOSoundManager.h"

CKOSoundManager theSoundManager;

BOOL CKOSoundManager::PlayWave(LPCSTR, int) { return FALSE; }
BOOL CKOSoundManager::PlayWaveLooped(LPCSTR) { return FALSE; }
void CKOSoundManager::StopWave(LPCSTR) {}
BOOL CKOSoundManager::PlayMusic(LPCSTR) { return FALSE; }
void CKOSoundManager::CloseAllMusic() {}
