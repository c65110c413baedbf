// The background music player program (komusic.exe, window title "KOMusic"), steered from the
// main window. For now it is not started: every call does nothing.
#pragma once
#include <windows.h>

BOOL LaunchMusicPlayer(LPCSTR sharedFolder, HWND owner);
void MusicPlayerPlay(LPCSTR path, int loop);
void MusicPlayerStop();
void MusicPlayerClose();
