// Plain colours that the drawing tests paint and read back, in the forms they read them: a
// 16-bit (5-6-5) pixel of a memory bitmap, a 24-bit DIB pixel 0xRRGGBB, and a COLORREF
// 0x00BBGGRR as RGB() makes it (kRed16 and kBlue16 are the ones a 16-bit desktop shows
// unchanged).
#pragma once
#include "KOBaseTypes.h"

namespace rgb565 {
constexpr WORD kBlack = 0, kWhite = 0xFFFF, kRed = 0xF800, kGreen = 0x07E0, kBlue = 0x001F, kGrey = 0x8410;
}  // namespace rgb565

namespace rgb24 {
constexpr DWORD kBlack = 0, kWhite = 0xFFFFFF, kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kGrey = 0x808080,
                kMagenta = 0xFF00FF;
}  // namespace rgb24

namespace colorref {
constexpr DWORD kBlack = 0, kWhite = 0xFFFFFF, kRed = 0x0000FF, kBlue = 0xFF0000, kMagenta = 0xFF00FF,
                kRed16 = 0x0000F8, kBlue16 = 0xF80000;
}  // namespace colorref
