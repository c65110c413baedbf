// The music player program's control; nothing is started or told yet.
#include "MusicPlayer.h"

BOOL LaunchMusicPlayer(LPCSTR, HWND) { return FALSE; }
void MusicPlayerPlay(LPCSTR, int) {}
void MusicPlayerStop() {}
void MusicPlayerClose() {}
