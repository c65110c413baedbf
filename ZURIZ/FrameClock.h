// The main window's game-tick arithmetic: from the time since the last frame, how many game
// steps a timer tick makes and which stamp it keeps, so that late ticks lose no time and no
// frame is made twice. Portable: no Windows header.
#pragma once
#include <cstdint>

struct FrameDue {
    int steps;       // game steps to make now; 0 when no frame is due
    int elapsedMs;   // time since the last frame: the frame time of the drawing
    uint32_t stamp;  // the frame stamp to keep: now less the remainder carried
};

// A frame needs strictly more than one period since the stamp; it makes elapsed / period steps
// and carries elapsed % period. The difference of the two tick counts is read as signed and
// taken whole, as a clock going back counts like one going forward. A period below 1 counts
// as 1 (a settings message can ask for 0).
FrameDue TakeFrameTime(uint32_t now, uint32_t stamp, int period);
