// Blitters of CKOMemBitmap checked pixel for pixel against a naive model of each rule:
// clipping as "which source pixel lands where", and the blend formulas per channel.
#include "KOMemBitmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

int R(WORD p) { return p >> 11; }
int G(WORD p) { return (p >> 5) & 63; }
int B(WORD p) { return p & 31; }
// Nothing is masked here, so a channel above its maximum (31, 63, 31) or below zero would spill
// into its neighbours. The rules that feed it have to stay in range by themselves.
WORD Pack(int r, int g, int b) { return WORD((r << 11) | (g << 5) | b); }

// The added 64 keeps the product positive, since s - d is at least -63, and a >> 2 takes that bias
// out again. When a is not a multiple of 4, the remainder of a / 4 stays inside the shift and can
// lift the result by one. For alpha 0 to 255 the result lies between s and d.
int PairRule(int s, int d, int a) { return d + (((s - d + 64) * a) >> 8) - (a >> 2); }
// Rounds toward minus infinity, which integer division would not do: a difference of -1 at alpha 1
// gives -1 here, where truncation would give 0.
int SingleRule(int s, int d, int a) { return d + int(std::floor((s - d) * a / 256.0)); }
WORD Pair(WORD s, WORD d, int a)
{
    return Pack(PairRule(R(s), R(d), a), PairRule(G(s), G(d), a), PairRule(B(s), B(d), a));
}
WORD Single(WORD s, WORD d, int a)
{
    return Pack(SingleRule(R(s), R(d), a), SingleRule(G(s), G(d), a), SingleRule(B(s), B(d), a));
}

constexpr WORD kKey = 0xF81F;  // magenta, the skins' key colour

// Runs body once on every blend path this processor has, then lets the blitter choose again.
// A path the processor lacks makes the case a skip that names it, after the others ran: the
// case passed without checking that path.
void OnEveryBlendPath(const std::function<void()>& body)
{
    // Tried in this order. The names serve the trace and the skip message.
    constexpr struct {
        BlendPath path;
        const char* name;
    } kPaths[] = {{BlendPath::scalar, "scalar"}, {BlendPath::sse2, "SSE2"}, {BlendPath::avx2, "AVX2"}};
    std::string missing;
    for (const auto& [path, name] : kPaths) {
        // A false result means the path cannot be forced here, so body must not run under its
        // name: it would check some other path.
        if (!ForceBlendPath(path)) {
            missing += missing.empty() ? name : std::string(" and ") + name;
            continue;
        }
        // Puts the path's name on any failure inside body. A failed ASSERT in body returns from
        // body alone, so the remaining paths are still tried.
        SCOPED_TRACE(testing::Message() << "blend path " << name);
        body();
    }
    // Has to come before the skip, which returns from this function. Otherwise the last forced
    // path would stay in force for the tests that follow.
    ChooseBlendPath();
    // The skip returns from this helper, not from the calling test, so statements after the call
    // in a test still run.
    if (!missing.empty())
        GTEST_SKIP() << "no " << missing << " blend path here: this build has none, or this processor cannot run it"
                     << " (the other paths ran)";
}

// A surface filled with a fixed pseudo-random pattern; every fifth pixel is the key.
void Fill(CKOMemBitmap& bmp, int w, int h, unsigned seed)
{
    // ASSERT_TRUE contains a plain return, so Fill must return void, and a failure ends Fill alone
    // rather than the test that called it.
    ASSERT_TRUE(bmp.Create(w, h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Unsigned arithmetic wraps, so a given seed and size always yield the same pattern.
            // Tests rely on this when they fill a second surface as the "before" picture.
            seed = seed * 1103515245u + 12345u;
            WORD v = WORD(seed >> 12);
            // Keys come up by the value of the sequence, about one in five, not at a fixed
            // spacing. Another pixel may equal the key by chance, which does no harm because the
            // models compare pixel values.
            if ((seed >> 8) % 5 == 0)
                v = kKey;
            // The row is located through the stride before the cast to WORD, and x then counts
            // pixels. The width is not used as the row step.
            reinterpret_cast<WORD*>(bmp.GetBits() + y * bmp.GetStride())[x] = v;
        }
}

// Row by row without padding, so pixel (x, y) sits at y * width + x. The models index their
// expected vectors that way.
std::vector<WORD> Pixels(const CKOMemBitmap& bmp)
{
    std::vector<WORD> out;
    for (int y = 0; y < bmp.GetHeight(); ++y)
        for (int x = 0; x < bmp.GetWidth(); ++x) out.push_back(bmp.GetPixel565(x, y));
    return out;
}

// One placement of a source on a destination. Rectangles are half-open: right and bottom are the
// first column and row outside.
struct Geometry {
    const char* name;
    // Without a value the blit receives a null rectangle and the model takes the whole source.
    std::optional<RECT> srcRect;
    int x, y;
    POINT origin;
    // In destination coordinates; the model does not move it by the origin.
    std::optional<RECT> clip;
};

// Where each source pixel of an ordinary blit lands: its offset in the source rectangle
// added to (x, y) and the origin, kept only when it exists in the source and lands inside
// the destination and its clip rectangle.
struct Landing {
    // The destination pixel, then the source pixel that lands on it.
    int dx, dy, sx, sy;
    int pairIndex;  // position within its drawn row
    // Number of pixels drawn in this row after all cutting, which tells whether the last one has a
    // partner.
    int rowWidth;
};

// Returns the landings row by row, left to right, so the two pixels of a pair are neighbours in
// the vector. limitW and limitH can cap the source further; their large defaults leave the source
// size as the bound.
std::vector<Landing> Landings(const CKOMemBitmap& dst, const CKOMemBitmap& src, const Geometry& g, int limitW = 1 << 30,
                              int limitH = 1 << 30)
{
    RECT r = g.srcRect.value_or(RECT{0, 0, src.GetWidth(), src.GetHeight()});
    std::vector<Landing> out;
    for (int sy = r.top; sy < r.bottom; ++sy) {
        std::vector<Landing> row;
        for (int sx = r.left; sx < r.right; ++sx) {
            // For the rectangle {1, 1, 12, 4} placed at (3, 2) with no origin, source (1, 1) lands
            // on (3, 2) and source (11, 3) on (13, 4).
            const int dx = g.x + g.origin.x + sx - r.left, dy = g.y + g.origin.y + sy - r.top;
            // Dropping a source pixel does not shift the others. With the rectangle {-2, -1, 21,
            // 9} at (1, 0), source (0, 0) still lands on (3, 1).
            if (sx < 0 || sy < 0 || sx >= std::min(src.GetWidth(), limitW) || sy >= std::min(src.GetHeight(), limitH))
                continue;
            if (dx < 0 || dy < 0 || dx >= dst.GetWidth() || dy >= dst.GetHeight())
                continue;
            if (g.clip && (dx < g.clip->left || dy < g.clip->top || dx >= g.clip->right || dy >= g.clip->bottom))
                continue;
            row.push_back({dx, dy, sx, sy, 0, 0});
        }
        // Pair positions count from the first pixel actually drawn, not from the source or
        // destination column, and the row's width is known only once the row is complete. At x =
        // -3 the pixel with index 0 is source column 3.
        for (size_t i = 0; i < row.size(); ++i) {
            row[i].pairIndex = int(i);
            row[i].rowWidth = int(row.size());
            out.push_back(row[i]);
        }
    }
    return out;
}

// Sources are 19 x 5 and destinations 23 x 7 in the geometry tables, so that drawn rows
// cover whole runs of eight pixels with odd and even tails.
constexpr int kSrcW = 19, kSrcH = 5, kDstW = 23, kDstH = 7;

// Drawn widths are 19, 11, 16, 9, 19, 17, 17, 13, 0 and 9. The 16 comes from a cut at the left
// edge and is the one even row; the 0 checks that a blit which draws nothing changes nothing. Two
// clip rectangles reach below the surface, so the surface edge must still hold.
const std::vector<Geometry>& Geometries()
{
    static const std::vector<Geometry> cases = {
        {"whole_source_inside", std::nullopt, 2, 1, {0, 0}, std::nullopt},
        {"odd_width_rect", RECT{1, 1, 12, 4}, 3, 2, {0, 0}, std::nullopt},
        {"negative_position", std::nullopt, -3, -2, {0, 0}, std::nullopt},
        {"past_right_bottom", std::nullopt, 14, 4, {0, 0}, std::nullopt},
        {"rect_partly_outside_source", RECT{-2, -1, 21, 9}, 1, 0, {0, 0}, std::nullopt},
        {"origin_offset", RECT{0, 0, 17, 5}, 1, 1, {2, 3}, std::nullopt},
        {"clip_rect", std::nullopt, 0, 0, {0, 0}, RECT{2, 1, 20, 5}},
        {"clip_and_negative", RECT{0, 0, 18, 5}, -2, -1, {1, 0}, RECT{0, 2, 13, 9}},
        {"wholly_outside", std::nullopt, 40, 40, {0, 0}, std::nullopt},
        {"odd_clip_column", std::nullopt, -1, 0, {0, 0}, RECT{1, 0, 10, 9}},
    };
    return cases;
}

// Moves origin and clip from the geometry to the surface. A null clip stands for the surface edges
// alone, as in Landings.
void Place(CKOMemBitmap& dst, const Geometry& g)
{
    dst.originX = g.origin.x;
    dst.originY = g.origin.y;
    if (g.clip)
        dst.SetClipRect(&*g.clip);
    else
        dst.SetClipRect(nullptr);
}

using BlitCall = std::function<BOOL(CKOMemBitmap&, const CKOMemBitmap&, const RECT*, int, int)>;
// Expected destination pixel for one landing; nullopt leaves it unchanged. partner is the
// other pixel of its pair, or null when it blends alone (last of an odd row, keyed partner).
using PixelRule = std::function<std::optional<WORD>(WORD s, WORD d, const Landing&, const Landing* partner, WORD key)>;

// One blitter call together with the rule its result must follow.
struct BlitCase {
    // More than a label: the test looks for "Keyed" in it to decide whether a keyed partner breaks
    // up a pair. A new keyed blend whose name lacks that word would be checked against the wrong
    // formula.
    const char* name;
    BlitCall call;
    PixelRule rule;
    int keyMode;  // of the source: 0 none, 1 kKey, 2 its pixel (0, 0)
};

// For s - d = -10 the pair rule gives ((54 * 77) >> 8) - 19 = 16 - 19 = -3, while the single rule
// floors -3.008 to -4.
const int kAlpha = 77;  // not a multiple of 4: the two formulas differ

std::vector<BlitCase> BlitCases()
{
    // Builds the rule of a constant-alpha blend. Whether the pixel has a partner picks the
    // formula; the caller has already worked that out.
    auto blend = [](int a, bool keyed) -> PixelRule {
        // The captures are copies because the returned rule outlives the parameters of the
        // function that made it.
        return [a, keyed](WORD s, WORD d, const Landing&, const Landing* partner, WORD key) -> std::optional<WORD> {
            if (keyed && s == key)
                return std::nullopt;
            return partner ? Pair(s, d, a) : Single(s, d, a);
        };
    };
    // Builds the rule of an addition. Pairing plays no part here, and the alpha is ignored unless
    // scaled is set.
    auto add = [](int a, bool keyed, bool scaled) -> PixelRule {
        return [a, keyed, scaled](WORD s, WORD d, const Landing&, const Landing*, WORD key) -> std::optional<WORD> {
            if (keyed && s == key)
                return std::nullopt;
            // Scaling comes first and the cap last. With alpha 200 a red of 31 adds 6200 >> 8 =
            // 24, so 5 becomes 29 and 10 is capped at 31.
            auto ch = [&](int sc, int dc, int max) { return std::min(dc + (scaled ? (sc * a) >> 8 : sc), max); };
            return Pack(ch(R(s), R(d), 31), ch(G(s), G(d), 63), ch(B(s), B(d), 31));
        };
    };
    auto copy = [](bool keyed) -> PixelRule {
        return [keyed](WORD s, WORD, const Landing&, const Landing*, WORD key) -> std::optional<WORD> {
            if (keyed && s == key)
                return std::nullopt;
            return s;
        };
    };
    using M = CKOMemBitmap;
    // Plain blits get a source that has a key, to show that they ignore it; keyed blits without a
    // key must behave like the plain ones. Alpha 77 + 512 = 589 has 77 in its low eight bits and
    // must give the same picture as 77.
    return {
        {"Blt", [](M& d, const M& s, const RECT* r, int x, int y) { return d.Blt(&s, r, x, y); }, copy(false), 1},
        {"BltKeyed", [](M& d, const M& s, const RECT* r, int x, int y) { return d.BltKeyed(&s, r, x, y); }, copy(true),
         1},
        {"BltKeyedFirstPixel", [](M& d, const M& s, const RECT* r, int x, int y) { return d.BltKeyed(&s, r, x, y); },
         copy(true), 2},
        {"BltKeyedNoKey", [](M& d, const M& s, const RECT* r, int x, int y) { return d.BltKeyed(&s, r, x, y); },
         copy(false), 0},
        {"AlphaBlt", [](M& d, const M& s, const RECT* r, int x, int y) { return d.AlphaBlt(&s, r, x, y, kAlpha); },
         blend(kAlpha, false), 1},
        {"AlphaBltHighBitsIgnored",
         [](M& d, const M& s, const RECT* r, int x, int y) { return d.AlphaBlt(&s, r, x, y, kAlpha + 512); },
         blend(kAlpha, false), 1},
        {"AlphaBltKeyed",
         [](M& d, const M& s, const RECT* r, int x, int y) { return d.AlphaBltKeyed(&s, r, x, y, kAlpha); },
         blend(kAlpha, true), 1},
        {"AlphaBltKeyedNoKey",
         [](M& d, const M& s, const RECT* r, int x, int y) { return d.AlphaBltKeyed(&s, r, x, y, kAlpha); },
         blend(kAlpha, false), 0},
        {"AddBlt", [](M& d, const M& s, const RECT* r, int x, int y) { return d.AddBlt(&s, r, x, y); },
         add(0, false, false), 1},
        {"AddBltKeyed", [](M& d, const M& s, const RECT* r, int x, int y) { return d.AddBltKeyed(&s, r, x, y); },
         add(0, true, false), 1},
        {"AddBltScaled", [](M& d, const M& s, const RECT* r, int x, int y) { return d.AddBltScaled(&s, r, x, y, 200); },
         add(200, false, true), 1},
        {"AddBltScaledKeyed",
         [](M& d, const M& s, const RECT* r, int x, int y) { return d.AddBltScaledKeyed(&s, r, x, y, 200); },
         add(200, true, true), 2},
    };
}

}  // namespace

// Every ordinary blit over every geometry: the model says which source pixel lands on
// which destination pixel and what it becomes; everything else stays as it was.
TEST(MemBitmapBlit, OrdinaryBlitsMatchTheModelOverEveryGeometry)
{
    OnEveryBlendPath([] {
        for (const BlitCase& bc : BlitCases()) {
            for (const Geometry& g : Geometries()) {
                SCOPED_TRACE(std::string(bc.name) + " / " + g.name);
                CKOMemBitmap src, dst;
                // Both surfaces are made anew for each case, since a blit changes its destination.
                // Different seeds keep source and destination from being the same picture.
                Fill(src, kSrcW, kSrcH, 1);
                Fill(dst, kDstW, kDstH, 2);
                if (bc.keyMode == 1)
                    src.SetColorKey565(kKey);
                if (bc.keyMode == 2)
                    src.SetColorKeyFromFirstPixel();
                // In mode 0 this value has no effect: the rules used there are unkeyed and the
                // partner check below tests the mode.
                const WORD key = bc.keyMode == 2 ? src.GetPixel565(0, 0) : kKey;
                Place(dst, g);
                // Taken before the blit, so pixels on which nothing lands are expected to keep
                // this value.
                std::vector<WORD> expected = Pixels(dst);
                const std::vector<Landing> landings = Landings(dst, src, g);
                for (size_t i = 0; i < landings.size(); ++i) {
                    const Landing& l = landings[i];
                    // Pixels pair up from the start of each drawn row; the partner decides the formula.
                    const Landing* partner = nullptr;
                    // In a row of 19, indices 0 to 17 form nine pairs and index 18 has no partner.
                    if (l.pairIndex % 2 == 0 && l.pairIndex + 1 < l.rowWidth)
                        partner = &landings[i + 1];
                    // An odd index always has its even neighbour just before it, since a row's
                    // landings are stored together.
                    if (l.pairIndex % 2 == 1)
                        partner = &landings[i - 1];
                    // A keyed partner is not drawn, so the remaining pixel blends alone. The name
                    // is tested because plain blits also have a keyed source here but still treat
                    // key pixels as ordinary ones.
                    if (partner && bc.keyMode != 0 && src.GetPixel565(partner->sx, partner->sy) == key &&
                        std::string(bc.name).find("Keyed") != std::string::npos)
                        partner = nullptr;
                    const WORD s = src.GetPixel565(l.sx, l.sy);
                    // Each destination pixel receives at most one landing, so d still holds its
                    // original value when the rule reads it.
                    WORD& d = expected[l.dy * dst.GetWidth() + l.dx];
                    if (auto v = bc.rule(s, d, l, partner, key))
                        d = *v;
                }
                const RECT* r = g.srcRect ? &*g.srcRect : nullptr;
                // TRUE is expected even where the geometry leaves nothing to draw.
                EXPECT_TRUE(bc.call(dst, src, r, g.x, g.y));
                // Compares the whole surface, so a write outside the clip or the drawn rows shows
                // up too.
                EXPECT_EQ(Pixels(dst), expected);
            }
        }
    });
}

// Covers a null source, a null mask and a surface on which Create was never called, as source and
// as destination. Each of these calls must report FALSE.
TEST(MemBitmapBlit, FailsWithoutPixels)
{
    CKOMemBitmap empty, full;
    Fill(full, 3, 3, 5);
    EXPECT_FALSE(full.Blt(nullptr, nullptr, 0, 0));
    EXPECT_FALSE(full.Blt(&empty, nullptr, 0, 0));
    EXPECT_FALSE(empty.Blt(&full, nullptr, 0, 0));
    EXPECT_FALSE(empty.AlphaBltKeyed(&full, nullptr, 0, 0, 9));
    EXPECT_FALSE(full.BltRotateLeft(&empty, nullptr, 0, 0));
    EXPECT_FALSE(full.AlphaBltMasked(nullptr, &full, nullptr, 0, 0));
    EXPECT_FALSE(empty.BlendColor(0, nullptr, 9, FALSE));
    EXPECT_FALSE(empty.Grayscale(nullptr));
}

// The pair formula over every channel value and alpha, against its plain arithmetic;
// and the documented point where the two formulas part.
TEST(MemBitmapBlit, PairAndSingleFormulasOnEveryChannelValue)
{
    // Thirty-five pixels: two runs of sixteen, one more pair, and a lone last pixel.
    constexpr int kW = 35;
    OnEveryBlendPath([] {
        CKOMemBitmap src, dst;
        ASSERT_TRUE(src.Create(kW, 1));
        ASSERT_TRUE(dst.Create(kW, 1));
        for (int a = 0; a < 256; a += 1) {
            for (int s = 0; s < 32; ++s) {
                for (int d = 0; d < 32; d += 3) {
                    // Red and blue of the source run in opposite directions, so one pixel tests
                    // rising and falling differences together. Green covers its range from 0 to
                    // 63: s = 31 gives 62 + 1 = 63.
                    const WORD sp = Pack(s, 2 * s + (s & 1), 31 - s), dp = Pack(d, 63 - 2 * d, d);
                    src.FillRect(0, 0, kW, 1, sp);
                    // The blend overwrites the destination, so it has to be refilled for every
                    // combination.
                    dst.FillRect(0, 0, kW, 1, dp);
                    dst.AlphaBlt(&src, nullptr, 0, 0, a);
                    for (int x = 0; x < kW - 1; ++x)
                        ASSERT_EQ(dst.GetPixel565(x, 0), Pair(sp, dp, a)) << a << " " << s << " " << d;
                    // Index 34 has no partner in a row of 35 and follows the single rule.
                    ASSERT_EQ(dst.GetPixel565(kW - 1, 0), Single(sp, dp, a));
                }
            }
        }
    });
    // alpha 1, source 10 over 11: pair formula 11, single formula 10.
    EXPECT_EQ(PairRule(10, 11, 1), 11);
    // -1 / 256 is floored to -1, hence 10. In the pair rule 63 >> 8 is 0 and 1 >> 2 is 0, so 11
    // stays.
    EXPECT_EQ(SingleRule(10, 11, 1), 10);
}

// The keyed blend over every channel value and alpha: a key at every fifth pixel leaves pairs
// whole, pairs with one pixel kept and the other blended alone, and a lone last pixel.
TEST(MemBitmapBlit, KeyedFormulasOnEveryChannelValue)
{
    constexpr int kW = 35;
    OnEveryBlendPath([] {
        CKOMemBitmap src, dst;
        ASSERT_TRUE(src.Create(kW, 1));
        ASSERT_TRUE(dst.Create(kW, 1));
        src.SetColorKey565(kKey);
        WORD* row = reinterpret_cast<WORD*>(src.GetBits());
        for (int a = 0; a < 256; a += 1) {
            for (int s = 0; s < 32; ++s) {
                for (int d = 0; d < 32; d += 3) {
                    // The source value can never equal the key by accident: red 31 needs s = 31,
                    // and then blue is 0, not 31.
                    const WORD sp = Pack(s, 2 * s + (s & 1), 31 - s), dp = Pack(d, 63 - 2 * d, d);
                    // Keys fall on even positions (0, 10, 20, 30) and odd ones (5, 15, 25), so
                    // either half of a pair gets to be the missing one. Pixels 1 and 4 blend
                    // alone, while 2 and 3 form a whole pair.
                    for (int x = 0; x < kW; ++x) row[x] = x % 5 == 0 ? kKey : sp;
                    dst.FillRect(0, 0, kW, 1, dp);
                    dst.AlphaBltKeyed(&src, nullptr, 0, 0, a);
                    for (int x = 0; x < kW; ++x) {
                        // Flipping the lowest bit names the other half of the pair: 4 gives 5 and
                        // 5 gives 4. For 34 it gives 35, which is past the row.
                        const int partner = x ^ 1;
                        const WORD want = x % 5 == 0                          ? dp
                                          : partner >= kW || partner % 5 == 0 ? Single(sp, dp, a)
                                                                              : Pair(sp, dp, a);
                        ASSERT_EQ(dst.GetPixel565(x, 0), want) << a << " " << s << " " << d << " at " << x;
                    }
                }
            }
        }
    });
}

TEST(MemBitmapBlit, AlphaEdgeValues)
{
    CKOMemBitmap src, dst;
    ASSERT_TRUE(src.Create(2, 1));
    ASSERT_TRUE(dst.Create(2, 1));
    // 256 acts like 0, not like full opacity, because the low eight bits alone count.
    for (int alpha : {0, 256}) {
        dst.FillRect(0, 0, 2, 1, 0x1234);
        src.FillRect(0, 0, 2, 1, 0xFFFF);
        dst.AlphaBlt(&src, nullptr, 0, 0, alpha);
        EXPECT_EQ(dst.GetPixel565(0, 0), 0x1234) << alpha;
    }
    dst.FillRect(0, 0, 2, 1, Pack(31, 0, 0));
    src.FillRect(0, 0, 2, 1, 0);
    // Alpha 255 takes red from 31 down to exactly 0: (33 * 255) >> 8 = 32, and 31 + 32 - 63 = 0.
    dst.AlphaBlt(&src, nullptr, 0, 0, 255);
    EXPECT_EQ(R(dst.GetPixel565(0, 0)), 0);
}

// A keyed pair whose one pixel is the key blends the other with the single formula.
TEST(MemBitmapBlit, KeyedPairBlendsTheOtherPixelAlone)
{
    OnEveryBlendPath([] {
        CKOMemBitmap src, dst;
        ASSERT_TRUE(src.Create(4, 1));
        ASSERT_TRUE(dst.Create(4, 1));
        // Each channel differs by -1, where alpha 1 separates the formulas: the single rule moves
        // to s, the pair rule leaves d as it was. Pixel 1 is therefore the one pixel that changes.
        const WORD s = Pack(10, 20, 10), d = Pack(11, 21, 11);
        WORD* sp = reinterpret_cast<WORD*>(src.GetBits());
        sp[0] = kKey;
        sp[1] = s;
        sp[2] = s;
        sp[3] = s;
        dst.FillRect(0, 0, 4, 1, d);
        // Sets the key from a COLORREF; it has to come out as the same 565 value as kKey for pixel
        // 0 to be skipped.
        src.SetColorKey(RGB(255, 0, 255));
        ASSERT_TRUE(dst.AlphaBltKeyed(&src, nullptr, 0, 0, 1));
        EXPECT_EQ(dst.GetPixel565(0, 0), d);
        EXPECT_EQ(dst.GetPixel565(1, 0), Single(s, d, 1));
        EXPECT_EQ(dst.GetPixel565(2, 0), Pair(s, d, 1));
        EXPECT_EQ(dst.GetPixel565(3, 0), Pair(s, d, 1));
    });
}

// One turning blit and the mapping that describes it.
struct TurnCase {
    const char* name;
    BOOL (CKOMemBitmap::*blit)(const CKOMemBitmap*, const RECT*, int, int);
    // swapAxes marks quarter turns, whose placed image is h wide and w high. Those two blits also
    // take no notice of origin and clip.
    bool swapAxes, usesOriginAndClip;
    // Gives the source pixel for row i and column j of the placed image. w and h are the size of
    // the source rectangle before turning.
    std::function<POINT(RECT r, int w, int h, int i, int j)> map;
};

// Turned and mirrored copies: every destination pixel of the placed, transformed image
// comes from the source pixel the mapping names, where that pixel exists.
TEST(MemBitmapBlit, TurnedAndMirroredBlitsMatchTheirMappings)
{
    const std::vector<TurnCase> turns = {
        {"RotateLeft", &CKOMemBitmap::BltRotateLeft, true, false,
         [](RECT r, int w, int, int i, int j) {
             // The top row of the result is the rightmost source column: for the whole 19 x 5
             // source, row 0, column 0 comes from (18, 0).
             return POINT{r.left + w - 1 - i, r.top + j};
         }},
        {"RotateRight", &CKOMemBitmap::BltRotateRight, true, false,
         [](RECT r, int, int h, int i, int j) {
             // The top row is the leftmost source column read from the bottom up, so row 0, column
             // 0 comes from (0, 4).
             return POINT{r.left + i, r.top + h - 1 - j};
         }},
        {"Rotate180", &CKOMemBitmap::BltRotate180, false, true,
         [](RECT r, int w, int h, int i, int j) {
             return POINT{r.left + w - 1 - j, r.top + h - 1 - i};
         }},
        {"Mirror", &CKOMemBitmap::BltMirror, false, true,
         [](RECT r, int w, int, int i, int j) {
             return POINT{r.left + w - 1 - j, r.top + i};
         }},
        {"Flip", &CKOMemBitmap::BltFlip, false, true,
         [](RECT r, int, int h, int i, int j) {
             return POINT{r.left + j, r.top + h - 1 - i};
         }},
    };
    for (const TurnCase& t : turns) {
        for (const Geometry& g : Geometries()) {
            SCOPED_TRACE(std::string(t.name) + " / " + g.name);
            CKOMemBitmap src, dst;
            Fill(src, kSrcW, kSrcH, 3);
            Fill(dst, kDstW, kDstH, 4);
            Place(dst, g);
            const RECT r = g.srcRect.value_or(RECT{0, 0, kSrcW, kSrcH});
            const int w = r.right - r.left, h = r.bottom - r.top;
            // Size of the image as placed. The whole source is 19 x 5, so a quarter turn makes it
            // 5 x 19 and the 7 rows of the destination cut it off.
            const int pw = t.swapAxes ? h : w, ph = t.swapAxes ? w : h;
            const int px = g.x + (t.usesOriginAndClip ? g.origin.x : 0),
                      py = g.y + (t.usesOriginAndClip ? g.origin.y : 0);
            std::vector<WORD> expected = Pixels(dst);
            for (int i = 0; i < ph; ++i)
                for (int j = 0; j < pw; ++j) {
                    const int dx = px + j, dy = py + i;
                    if (dx < 0 || dy < 0 || dx >= kDstW || dy >= kDstH)
                        continue;
                    if (t.usesOriginAndClip && g.clip &&
                        (dx < g.clip->left || dy < g.clip->top || dx >= g.clip->right || dy >= g.clip->bottom))
                        continue;
                    const POINT s = t.map(r, w, h, i, j);
                    // A rectangle reaching outside the source leaves the matching destination
                    // pixels untouched rather than filling them.
                    if (s.x < 0 || s.y < 0 || s.x >= kSrcW || s.y >= kSrcH)
                        continue;
                    expected[dy * kDstW + dx] = src.GetPixel565(s.x, s.y);
                }
            EXPECT_TRUE((dst.*t.blit)(&src, g.srcRect ? &*g.srcRect : nullptr, g.x, g.y));
            EXPECT_EQ(Pixels(dst), expected);
        }
    }
}

TEST(MemBitmapBlit, TwoPixelRowTurnsIntoAColumn)
{
    CKOMemBitmap src, left, right;
    ASSERT_TRUE(src.Create(2, 1));
    ASSERT_TRUE(left.Create(1, 2));
    ASSERT_TRUE(right.Create(1, 2));
    reinterpret_cast<WORD*>(src.GetBits())[0] = 0xAAAA;  // A
    reinterpret_cast<WORD*>(src.GetBits())[1] = 0xBBBB;  // B
    // Checks the direction of the turns by hand, apart from the mappings above: turning left
    // brings the right-hand pixel to the top.
    left.BltRotateLeft(&src, nullptr, 0, 0);
    right.BltRotateRight(&src, nullptr, 0, 0);
    EXPECT_EQ(left.GetPixel565(0, 0), 0xBBBB);
    EXPECT_EQ(left.GetPixel565(0, 1), 0xAAAA);
    EXPECT_EQ(right.GetPixel565(0, 0), 0xAAAA);
    EXPECT_EQ(right.GetPixel565(0, 1), 0xBBBB);
}

// Overlapping copies within one surface: horizontal shifts both ways, and upward moves.
TEST(MemBitmapBlit, CopyWithinOneSurface)
{
    for (int dx : {-2, -1, 1, 2}) {
        for (int dy : {0, -2}) {
            CKOMemBitmap bmp, before;
            Fill(bmp, 9, 6, 7);
            // The same seed gives an untouched twin, needed because the copy overwrites part of
            // its own source.
            Fill(before, 9, 6, 7);
            // 5 x 4 pixels in a 9 x 6 surface, so shifts of up to two columns either way and two
            // rows up stay inside and nothing is cut.
            const RECT r = {2, 2, 7, 6};
            ASSERT_TRUE(bmp.Blt(&bmp, &r, 2 + dx, 2 + dy));
            for (int y = 2; y < 6; ++y)
                for (int x = 2; x < 7; ++x)
                    ASSERT_EQ(bmp.GetPixel565(x + dx, y + dy), before.GetPixel565(x, y)) << dx << "," << dy;
        }
    }
}

TEST(MemBitmapBlit, AlphaMaskedTakesEachChannelAlphaFromTheMap)
{
    CKOMemBitmap src, dst, map;
    Fill(src, 6, 4, 11);
    Fill(dst, 6, 4, 12);
    Fill(map, 6, 4, 13);
    map.FillRect(0, 0, 1, 1, 0xFFFF);  // white: fully the source
    map.FillRect(1, 0, 1, 1, 0x0000);  // black: fully the destination
    CKOMemBitmap before;
    Fill(before, 6, 4, 12);
    ASSERT_TRUE(dst.AlphaBltMasked(&map, &src, nullptr, 0, 0));
    // Widens a 5-bit map value to an alpha. The extra 7 for the upper half lets 31 reach 255
    // instead of 248: 15 gives 120 and 16 gives 135.
    auto alpha5 = [](int m) { return 8 * m + (m >= 16 ? 7 : 0); };
    auto alpha6 = [](int m) { return 4 * m + (m >= 32 ? 3 : 0); };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const WORD s = src.GetPixel565(x, y), d = before.GetPixel565(x, y), m = map.GetPixel565(x, y);
            // Each channel has its own alpha, and the single rule applies throughout, without
            // pairing. Even at 255 a source channel above the destination ends one short: 31 over
            // 0 gives 30.
            const WORD want = Pack(SingleRule(R(s), R(d), alpha5(R(m))), SingleRule(G(s), G(d), alpha6(G(m))),
                                   SingleRule(B(s), B(d), alpha5(B(m))));
            EXPECT_EQ(dst.GetPixel565(x, y), want) << x << "," << y;
        }
    EXPECT_EQ(alpha5(31), 255);
    EXPECT_EQ(alpha6(63), 255);
}

// A map smaller than the source limits the drawn part to the map; nothing is read past it.
TEST(MemBitmapBlit, AlphaMaskedIsClippedToASmallerMap)
{
    CKOMemBitmap src, dst, map, before;
    Fill(src, 6, 4, 21);
    Fill(dst, 6, 4, 22);
    Fill(before, 6, 4, 22);
    ASSERT_TRUE(map.Create(3, 2));
    map.FillRect(0, 0, 3, 2, 0xFFFF);
    ASSERT_TRUE(dst.AlphaBltMasked(&map, &src, nullptr, 0, 0));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const WORD d = before.GetPixel565(x, y);
            // White in the map means alpha 255 inside its 3 x 2 area; beyond it the destination
            // keeps its value although the source has pixels there.
            EXPECT_EQ(dst.GetPixel565(x, y), x < 3 && y < 2 ? Single(src.GetPixel565(x, y), d, 255) : d);
        }
}

TEST(MemBitmapBlit, SaturatingAddition)
{
    CKOMemBitmap src, dst;
    ASSERT_TRUE(src.Create(1, 1));
    ASSERT_TRUE(dst.Create(1, 1));
    src.FillRect(0, 0, 1, 1, 0xFFFF);
    dst.FillRect(0, 0, 1, 1, 0x1234);
    // White added to any colour caps each channel separately; no carry may run into the
    // neighbouring channel.
    dst.AddBlt(&src, nullptr, 0, 0);
    EXPECT_EQ(dst.GetPixel565(0, 0), 0xFFFF);
    src.FillRect(0, 0, 1, 1, Pack(0, 63, 0));
    dst.FillRect(0, 0, 1, 1, Pack(0, 40, 0));
    // 63 is scaled to (63 * 128) >> 8 = 31, and 40 + 31 = 71 is capped at 63.
    dst.AddBltScaled(&src, nullptr, 0, 0, 128);
    EXPECT_EQ(G(dst.GetPixel565(0, 0)), 63);
}

TEST(MemBitmapFill, FillRectCutsAtTheEdgesButIgnoresTheClip)
{
    struct Case {
        int x, y, w, h;
        POINT origin;
        // The area expected to change. An empty rectangle means nothing is filled, as for zero
        // width or a start beyond the right edge.
        RECT filled;
    } cases[] = {
        {-2, -2, 4, 4, {0, 0}, {0, 0, 2, 2}}, {3, 2, 10, 10, {0, 0}, {3, 2, 5, 4}}, {0, 0, 2, 1, {1, 1}, {1, 1, 3, 2}},
        {1, 1, 0, 3, {0, 0}, {0, 0, 0, 0}},   {6, 0, 2, 2, {0, 0}, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        CKOMemBitmap bmp;
        ASSERT_TRUE(bmp.Create(5, 4));
        // The background goes in before the origin is set, because FillRect is moved by the
        // origin.
        bmp.FillRect(0, 0, 5, 4, 0);
        // A clip of a single pixel: if FillRect obeyed it, the larger cases would fail.
        const RECT clip = {0, 0, 1, 1};
        bmp.SetClipRect(&clip);
        bmp.originX = c.origin.x;
        bmp.originY = c.origin.y;
        bmp.FillRect(c.x, c.y, c.w, c.h, 0x7777);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool in = x >= c.filled.left && x < c.filled.right && y >= c.filled.top && y < c.filled.bottom;
                EXPECT_EQ(bmp.GetPixel565(x, y), in ? 0x7777 : 0) << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
}

TEST(MemBitmapFill, ReplaceColorChangesOnlyThatColour)
{
    CKOMemBitmap bmp;
    Fill(bmp, 5, 3, 31);
    // The expected picture comes from the surface itself, so the test does not depend on where the
    // key pixels fall.
    std::vector<WORD> expected = Pixels(bmp);
    for (WORD& p : expected)
        if (p == kKey)
            p = 0x0001;
    bmp.ReplaceColor(kKey, 0x0001);
    EXPECT_EQ(Pixels(bmp), expected);
}

// BlendColor blends a constant colour in by the pair rule, optionally skipping key pixels.
TEST(MemBitmapFill, BlendColorAcrossModes)
{
    const COLORREF colour = RGB(200, 100, 50);
    // The blend works with the colour already reduced to 565, so the expected values start from c
    // and not from the 24-bit colour.
    const WORD c = CKOMemBitmap::RGBTo565(colour);
    const RECT rect = {1, 0, 30, 9};  // cut to the surface: columns 1..20 of 21
    OnEveryBlendPath([&] {
        for (int mode : {0, 1, 2}) {
            for (BOOL skip : {FALSE, TRUE}) {
                SCOPED_TRACE(testing::Message() << "mode " << mode << " skip " << skip);
                CKOMemBitmap bmp, before;
                Fill(bmp, 21, 3, 41);
                Fill(before, 21, 3, 41);
                bmp.originX = 3;  // neither origin nor clip takes part
                if (mode == 1)
                    bmp.SetColorKey565(kKey);
                if (mode == 2)
                    bmp.SetColorKeyFromFirstPixel();
                const WORD key = mode == 2 ? before.GetPixel565(0, 0) : kKey;
                // Asking to skip has no effect when the surface has no key.
                const bool keyed = skip && mode != 0;
                ASSERT_TRUE(bmp.BlendColor(colour, &rect, kAlpha, skip));
                for (int y = 0; y < 3; ++y) {
                    for (int x = 0; x < 21; ++x) {
                        const WORD d = before.GetPixel565(x, y);
                        WORD want = d;
                        if (x >= 1) {
                            // Pairs count from the rectangle's left edge, not from column 0:
                            // columns 1 and 2 form the first pair, 19 and 20 the last.
                            const int k = x - 1;  // 20 columns: ten pairs
                            const int partner = 1 + (k ^ 1);
                            // There is no source surface here, so the key is compared with the
                            // pixel being blended over.
                            if (keyed && d == key)
                                want = d;
                            else if (keyed && before.GetPixel565(partner, y) == key)
                                want = Single(c, d, kAlpha);
                            else
                                want = Pair(c, d, kAlpha);
                        }
                        EXPECT_EQ(bmp.GetPixel565(x, y), want) << x << "," << y;
                    }
                }
            }
        }
    });
}

TEST(MemBitmapFill, BlendColorWithoutKeyBlendsTheLastOddPixelAlone)
{
    CKOMemBitmap bmp;
    ASSERT_TRUE(bmp.Create(3, 1));
    bmp.FillRect(0, 0, 3, 1, Pack(11, 11, 11));
    // The colour becomes 10 in each 565 channel (80 >> 3, 40 >> 2, 80 >> 3) over 11. Skipping is
    // requested but no key is set, so pixels 0 and 1 pair up and stay at 11, while pixel 2 drops
    // to 10.
    ASSERT_TRUE(bmp.BlendColor(RGB(80, 40, 80), nullptr, 1, TRUE));
    EXPECT_EQ(bmp.GetPixel565(0, 0), Pair(Pack(10, 10, 10), Pack(11, 11, 11), 1));
    EXPECT_EQ(bmp.GetPixel565(2, 0), Single(Pack(10, 10, 10), Pack(11, 11, 11), 1));
}

TEST(MemBitmapFill, Grayscale)
{
    const struct {
        // Pure red and pure green give the same grey, with channels 8, 16, 8, and white becomes
        // 23, 46, 23 rather than staying white.
        WORD in, out;
    } cases[] = {{0xFFFF, 0xBDD7}, {0xF800, 0x4208}, {0x07E0, 0x4208}, {0x0000, 0x0000}};
    for (const auto& c : cases) {
        CKOMemBitmap bmp;
        ASSERT_TRUE(bmp.Create(2, 1));
        bmp.FillRect(0, 0, 2, 1, c.in);
        // Reaches past the surface on three sides and is cut to column 1, so column 0 must keep
        // its colour.
        const RECT right = {1, -5, 9, 9};
        ASSERT_TRUE(bmp.Grayscale(&right));
        EXPECT_EQ(bmp.GetPixel565(0, 0), c.in);
        EXPECT_EQ(bmp.GetPixel565(1, 0), c.out) << std::hex << c.in;
    }
}

TEST(MemBitmapStretch, EqualSizesCopyAndScaledSizesStretch)
{
    CKOMemBitmap src, dst;
    Fill(src, 4, 4, 51);
    ASSERT_TRUE(dst.Create(8, 8));
    dst.FillRect(0, 0, 8, 8, 0);
    // Both are 4 x 2. Source column -1 does not exist, so destination column 5 stays 0; source
    // column 0 lands on 6, column 1 on 7, and column 2 would land on 8, outside the surface.
    const RECT s = {-1, 0, 3, 2}, d = {5, 6, 9, 8};  // equal sizes, cut on both sides
    ASSERT_TRUE(dst.StretchBltFrom(&src, &s, &d));
    EXPECT_EQ(dst.GetPixel565(6, 6), src.GetPixel565(0, 0));
    EXPECT_EQ(dst.GetPixel565(7, 7), src.GetPixel565(1, 1));
    EXPECT_EQ(dst.GetPixel565(5, 6), 0);

    // Doubling: each source pixel covers a 2 x 2 block.
    const RECT whole = {0, 0, 8, 8};
    ASSERT_TRUE(dst.StretchBltFrom(&src, nullptr, &whole));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) ASSERT_EQ(dst.GetPixel565(x, y), src.GetPixel565(x / 2, y / 2)) << x << "," << y;

    // A source rectangle without width is a failure.
    const RECT flat = {0, 0, 0, 4};
    EXPECT_FALSE(dst.StretchBltFrom(&src, &flat, nullptr));
    // Unlike the ordinary blits, which return TRUE when nothing lands, a stretch wholly outside
    // the destination reports FALSE.
    const RECT away = {20, 20, 30, 30};
    EXPECT_FALSE(dst.StretchBltFrom(&src, nullptr, &away));
    EXPECT_FALSE(dst.StretchBltFrom(nullptr, nullptr, nullptr));
}
