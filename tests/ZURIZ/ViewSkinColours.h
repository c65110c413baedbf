// The colours of the pictures in the skins that the view drawing tests pack: colours that a
// 16-bit surface keeps apart, so that a pixel read back names the picture it came from.
#pragma once
#include <windows.h>

enum ViewSkinColour : DWORD {
    kNormHead = 0xF80000,
    kNormBody = 0x00FC00,
    kNormTail = 0x0000F8,
    kBurnHead = 0xF8FC00,
    kBurnBody = 0x00FCF8,
    kBurnTail = 0x808080,
    kTurnHead = 0x800000,
    kTurnBody = 0x008000,
    kTurnTail = 0x000080,
    kBurnTurnHead = 0x808000,
    kBurnTurnBody = 0x008080,
    kBurnTurnTail = 0x800080,
    kBack0 = 0x402000,
    kBack1 = 0x004020,
    kBack2 = 0x200040,
    kBack3 = 0x404000,
    kBack4 = 0x004040,
    kViewBack = 0x202020,
    kWall = 0xC06000,
    kItem = 0x6000C0,
    kRank0 = 0xC00060,
    kRank1 = 0x60C000,
    kRank2 = 0x0060C0,
    kRank3 = 0xC0C060,
    kScore = 0x60C0C0,
};
