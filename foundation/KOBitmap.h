// CKOBitmap: a device-dependent bitmap with its own palette and raster operation, loaded from
// bitmap resources, .bmp files (checked as packed DIBs) and any picture the system's picture
// loader reads, drawn plain, centred, tiled, stretched, masked or as a 3 x 3 frame.
// LoadImageResource and LoadPictureResource turn resources into bitmaps the same way.
// Rests on classlib's CBitmap and CDC, PackedDib.h and the system's OleLoadPicture.
#pragma once
#include <windows.h>

#include <cstddef>

#include "DeviceContexts.h"
#include "GdiObjects.h"

class CWnd;

class CKOBitmap : public CBitmap {
    DECLARE_DYNAMIC(CKOBitmap)
public:
    // Draw modes, a set of bits. Tile wins over Stretch; with neither the drawing is plain. A
    // Masked bitmap holds an image part and a mask part (black where the image covers, white
    // where the destination shows; the image is black there).
    enum DrawMode { CenterX = 0x01, CenterY = 0x02, Tile = 0x04, Stretch = 0x08, Masked = 0x10 };

    CKOBitmap() = default;
    // LoadBitmap(module, name, FALSE).
    CKOBitmap(HINSTANCE module, const char* name);
    ~CKOBitmap() override;

    // A bitmap resource of the program's resource modules, or of the given one. With the
    // palette, the resource is taken as a packed DIB (CreateFromDIB).
    BOOL LoadBitmap(const char* name, BOOL withPalette);
    BOOL LoadBitmap(HINSTANCE module, const char* name, BOOL withPalette);
    // A path that contains ".bmp" in any case is read as a .bmp file (length 0: from offset to
    // the end; else exactly length bytes), which must begin with "BM"; any other path goes to
    // LoadPicture. withPalette has no effect.
    BOOL LoadFromFile(const char* path, BOOL withPalette, DWORD offset, DWORD length);
    // Any picture the system's picture loader reads (BMP, GIF, JPEG, PNG), at screen pixels.
    BOOL LoadPicture(const char* path);
    // From a packed DIB of size bytes; FALSE, with no bitmap held, for one that CheckPackedDib
    // refuses or that GDI cannot make. flag has no effect.
    BOOL CreateFromDIB(const BITMAPINFO* dib, int flag, size_t size);
    // colourCount from the header; on screens of 8 bits or less also the palette, from the
    // colour table that follows a 40-byte header (which must be there).
    void CreatePaletteFromDIB(const BITMAPINFOHEADER* header);

    void SetRasterOp(DWORD rop) { rasterOp = rop; }
    void SetPaletteBackground(BOOL flag) { paletteBackground = flag; }
    DWORD GetRasterOp() const { return rasterOp; }
    HPALETTE GetPalette() const { return palette; }
    int GetColourCount() const { return colourCount; }
    BOOL GetSize(SIZE* size) const;
    void SelectPalette(CDC* dc, BOOL background);
    void RealizePalette(CWnd* wnd, CDC* dc, BOOL background);

    // FALSE only without a bitmap. srcOrigin NULL: the whole bitmap (its left half with Masked,
    // the mask in the right half), srcSize then unread; else srcSize, and with Masked
    // maskOrigin, are given. Width and height both non-zero clip to (x, y, x + width, y + height).
    BOOL Draw(CDC* dc, int x, int y, int width, int height, int mode, const POINT* srcOrigin, const POINT* maskOrigin,
              const SIZE* srcSize);
    // Draw at natural size (width and height 0); CenterX / CenterY centre on x / y.
    BOOL DrawAt(CDC* dc, int x, int y, int mode, const POINT* srcOrigin, const POINT* maskOrigin, const SIZE* srcSize);
    // Draw over rect's left to right and top to bottom inclusive; NULL: the client rectangle of
    // the DC's window (FALSE for a DC of no window).
    BOOL DrawInRect(CDC* dc, const RECT* rect, int mode, const POINT* srcOrigin, const POINT* maskOrigin,
                    const SIZE* srcSize);
    // Cut into 3 x 3 equal cells over rect grown by inflate: corners at natural size, the edges
    // and (with drawCentre) the centre tiled, each part clipped to its own rectangle.
    BOOL DrawFrame(CDC* dc, const RECT* rect, int inflate, BOOL drawCentre);

private:
    void DeletePalette();
    void DrawPlain(HDC hdc, HDC mem, int x, int y, POINT src, POINT mask, SIZE size, bool masked, HDC work);

    DWORD rasterOp = SRCCOPY;
    BOOL paletteBackground = TRUE;
    HPALETTE palette = nullptr;
    int colourCount = 0;
};

// kind 0: a bitmap resource; 1, 2, 3: a picture in a resource of type "JPG", "JPEG", "GIF"
// through LoadPictureResource; other kinds NULL. The caller deletes the bitmap.
HBITMAP LoadImageResource(HMODULE module, UINT id, int kind);
HBITMAP LoadImageResource(HMODULE module, const char* name, int kind);
// The resource's bytes through the system's picture loader into a screen-compatible bitmap of
// the picture's size in screen pixels; module NULL: the resource module. NULL on failure; the
// caller deletes the bitmap.
HBITMAP LoadPictureResource(HMODULE module, const char* name, const char* type);
