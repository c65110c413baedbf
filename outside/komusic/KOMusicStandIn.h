// What the stand-in music player shares with the tests that watch it: its window's title, the
// mutex that keeps it to one running copy, and its command log.
#pragma once

// Begins with "KOMusic", as the game looks for it.
#define KOMUSIC_WINDOW_TITLE "KOMusic Player"
// Held while one copy runs; a second start finds it and ends at once.
#define KOMUSIC_RUNNING_MUTEX "Local\\KOMusicStandInRunning"
// Beside komusic.exe; one line per event:
//   started | second start
//   <word> <client window>[ <path bytes>]   (both words as eight hex digits)
#define KOMUSIC_LOG_NAME "komusic.log"
