// CODProgressBlock: a progress value drawn as a row of separate blocks, either small framed
// rectangles or cells of a block image (state 0 an empty block, 1 a lit one); a base of the
// progress control, which hands it the orientation before each paint. Its skin keys begin
// with "Block" and are read from the section it is given. Rests on CODImage and the skin values.
#pragma once
#include <windows.h>

#include "CODImage.h"

class CDC;

struct CODProgressBlockValues {
    COLORREF colours[4] = {0x875A32, 0xDCBEA0, 0x875A32, 0xFFDCBE};  // edge, face, lit edge, lit face
    BOOL fill = FALSE;                                               // TRUE: every block up to the value is lit
    int count = 20;
    int smooth = 5;
    int space = 1;
    int mode = 0;  // 1 blocks from the block image
    char blockImg[128] = "";
    char vertBlockImg[128] = "";
};

class CODProgressBlock {
public:
    CODProgressBlock() : values(classValues) {}
    virtual ~CODProgressBlock() = default;
    CODProgressBlock(const CODProgressBlock&) = delete;
    CODProgressBlock& operator=(const CODProgressBlock&) = delete;

    static void LoadSkin(LPCSTR section);
    // The section is not read; vertical chooses the block image as SetMode does.
    void ApplySkin(LPCSTR section, BOOL vertical);
    static CODProgressBlockValues classValues;

    // Each Set returns the previous value and marks the value as set.
    COLORREF SetColor(COLORREF colour, int index);
    COLORREF GetColor(int index) const;
    BOOL SetFill(BOOL value);
    BOOL GetFill() const { return values.fill; }
    int SetCount(int value);
    int GetCount() const { return values.count; }
    int SetSmooth(int value);
    int GetSmooth() const { return values.smooth; }
    int SetSpace(int value);
    int GetSpace() const { return values.space; }
    // Mode 1 loads the block image (vertical or horizontal form) unless an image was set.
    int SetMode(int value);
    int GetMode() const { return values.mode; }
    void SetVertical(BOOL value) { vertical = value; }
    BOOL IsVertical() const { return vertical; }
    void SetReverse(BOOL value) { reverse = value; }
    BOOL IsReverse() const { return reverse; }

    // fraction: the filled part, 0 to 1.
    void Draw(CDC* dc, LPRECT rect, float fraction);
    SIZE GetPreferredSize(LPRECT rect);
    RECT GetBlockRect(int, int) const { return RECT{0, 0, 0, 0}; }

    CODImage blockImage;

private:
    bool UsesImage() const { return values.mode == 1 && !blockImage.IsEmpty(); }
    void LoadBlockImage();
    // The block at index i from the start end, length long, spanning the rectangle across.
    RECT BlockAt(const RECT& r, int i, int length, int across) const;
    void DrawBlocks(CDC* dc, const RECT& r, float fraction);
    void DrawImageBlocks(CDC* dc, const RECT& r, float fraction);

    CODProgressBlockValues values;
    struct Flags {
        BOOL colours[4] = {};
        BOOL fill = FALSE, count = FALSE, smooth = FALSE, space = FALSE, mode = FALSE, blockImg = FALSE,
             vertBlockImg = FALSE;
    } flags;
    BOOL vertical = FALSE, reverse = FALSE;
};
