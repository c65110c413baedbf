// Plain and tiled bitmap copies (SkinBlit.h).
#include "SkinBlit.h"

#include <vector>

#include "GdiHandles.h"

namespace {

// One piece along a direction: where it goes, where it comes from, how long it is.
struct Piece {
    int to, from, length;
};

// The pieces that cover a destination of `length` from a source of `source` pixels at
// `origin`, the destination at least as long.
std::vector<Piece> PiecesAlong(int at, int length, int origin, int source)
{
    if (length == source)
        return {{at, origin, source}};
    const bool thirds = source >= 3;
    const int piece = thirds ? source / 3 : source;
    const int count = (length + piece - 1) / piece;
    std::vector<Piece> pieces;
    pieces.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        const bool last = i == count - 1;
        int from = origin;
        if (thirds && i > 0)
            from = origin + (last ? 2 : 1) * piece;
        pieces.push_back({last ? at + length - piece : at + i * piece, from, piece});
    }
    return pieces;
}

}  // namespace

BOOL BlitBitmap(HDC dc, HBITMAP bitmap, int x, int y, int srcX, int srcY, int width, int height)
{
    MemoryDC source(dc, bitmap);
    if (!source.Ready())
        return FALSE;
    return ::BitBlt(dc, x, y, width, height, source, srcX, srcY, SRCCOPY);
}

BOOL TileBitmap(HDC dc, HBITMAP bitmap, int x, int y, int width, int height, int srcX, int srcY, int srcWidth,
                int srcHeight)
{
    if (width == 0 || height == 0 || srcWidth == 0 || srcHeight == 0)
        return FALSE;
    if (width < srcWidth || height < srcHeight || (width == srcWidth && height == srcHeight)) {
        BlitBitmap(dc, bitmap, x, y, srcX, srcY, srcWidth, srcHeight);
        return TRUE;
    }
    MemoryDC source(dc, bitmap);
    if (!source.Ready())
        return TRUE;
    const std::vector<Piece> columns = PiecesAlong(x, width, srcX, srcWidth);
    for (const Piece& row : PiecesAlong(y, height, srcY, srcHeight))
        for (const Piece& column : columns)
            ::BitBlt(dc, column.to, row.to, column.length, row.length, source, column.from, row.from, SRCCOPY);
    return TRUE;
}
