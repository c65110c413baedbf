// The background music player program (komusic.exe in the shared client folder, its window
// titled "KOMusic..."), started when the main window opens and steered with WM_COPYDATA
// commands. User-interface thread only.
#pragma once
#include <windows.h>

// Copy-data command words; the data is the u32 client window, then for a file command the
// path with its NUL.
constexpr ULONG_PTR kMusicPlayLooped = 0x10001;
constexpr ULONG_PTR kMusicPlayOnce = 0x00001;
constexpr ULONG_PTR kMusicStop = 0x80000;
// The longest path sent, its NUL counted: the player reads no more. A longer one is not sent.
constexpr size_t kMusicMaxPath = 248;

// Remembers the client window and starts "<folder>\komusic.exe"; FALSE when it did not start
// (which only means that no music plays).
BOOL LaunchMusicPlayer(LPCSTR sharedFolder, HWND clientWindow);
// Plays the file, looped when loop is not 0. Without a player window the program is started
// again (when launched) and nothing is sent: the music begins with the next request.
void MusicPlayerPlay(LPCSTR path, int loop);
// 0 without a player window, else the player's answer.
LRESULT MusicPlayerStop();
// Stops, then forgets the player window and the client window.
void MusicPlayerClose();
// The first top-level window whose title begins with "KOMusic" (case-sensitive), or null.
HWND FindMusicPlayerWindow();
