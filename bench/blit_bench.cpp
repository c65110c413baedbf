// Times the memory bitmap's per-frame blitters on an 800 x 600 surface against a plain copy
// of the same 960,000 bytes. The game composes one such frame per tick, so the ratios are
// the measure: Blt should stay within 1.5x the copy, keyed and blended blits within 4x.
#include "KOMemBitmap.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

constexpr int kWidth = 800, kHeight = 600, kRounds = 400;

double NanosecondsPerRun(const std::function<void()>& run)
{
    run();  // warm the caches and the page tables
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    for (int i = 0; i < kRounds; ++i) run();
    QueryPerformanceCounter(&end);
    return double(end.QuadPart - start.QuadPart) * 1e9 / double(frequency.QuadPart) / kRounds;
}

void Fill(CKOMemBitmap& bmp, unsigned seed)
{
    bmp.Create(kWidth, kHeight);
    for (int y = 0; y < kHeight; ++y) {
        WORD* row = reinterpret_cast<WORD*>(bmp.GetBits() + y * bmp.GetStride());
        for (int x = 0; x < kWidth; ++x) {
            seed = seed * 1103515245u + 12345u;
            row[x] = (seed >> 9) % 7 == 0 ? 0xF81F : WORD(seed >> 12);  // about one key pixel in seven
        }
    }
}

}  // namespace

int main()
{
    CKOMemBitmap src, dst;
    Fill(src, 1);
    Fill(dst, 2);
    src.SetColorKey(RGB(255, 0, 255));
    std::vector<BYTE> from(kWidth * kHeight * 2, 1), to(kWidth * kHeight * 2);

    const double copy = NanosecondsPerRun([&] {
        std::memcpy(to.data(), from.data(), from.size());
        asm volatile("" ::: "memory");
    });
    struct Case {
        const char* name;
        std::function<void()> run;
    } cases[] = {
        {"Blt", [&] { dst.Blt(&src, nullptr, 0, 0); }},
        {"BltKeyed", [&] { dst.BltKeyed(&src, nullptr, 0, 0); }},
        {"AlphaBlt", [&] { dst.AlphaBlt(&src, nullptr, 0, 0, 77); }},
        {"AlphaBltKeyed", [&] { dst.AlphaBltKeyed(&src, nullptr, 0, 0, 77); }},
        {"BlendColor", [&] { dst.BlendColor(RGB(30, 60, 90), nullptr, 77, FALSE); }},
        {"FillRect", [&] { dst.FillRect(0, 0, kWidth, kHeight, 0x1234); }},
    };
    std::printf("%-14s %12s %8s\n", "operation", "ns/frame", "x memcpy");
    std::printf("%-14s %12.0f %8.2f\n", "memcpy", copy, 1.0);
    for (const Case& c : cases) {
        const double ns = NanosecondsPerRun(c.run);
        std::printf("%-14s %12.0f %8.2f\n", c.name, ns, ns / copy);
    }
    return 0;
}
