// CODMenuStateLayers: a band painter of the popup menu (top, bottom, left or right of its item
// area): a two-colour gradient, a tiled image, image overlays and a moving text, all within
// the band's rectangle. Rests on CODGradient, CODImage and CODTxtMov.
#pragma once
#include <windows.h>

#include <vector>

#include "CODGradient.h"
#include "CODImage.h"
#include "CODTxtMov.h"

class CDC;

class CODMenuStateLayers {
public:
    // An image at a rectangle relative to the band's top-left corner; the band owns both.
    struct Overlay {
        CODImage* image;
        RECT* rect;
    };

    CODMenuStateLayers();
    virtual ~CODMenuStateLayers();
    CODMenuStateLayers(const CODMenuStateLayers&) = delete;
    CODMenuStateLayers& operator=(const CODMenuStateLayers&) = delete;

    int GetThickness() const { return thickness; }
    int SetThickness(int value);
    // The band takes the image and the rectangle.
    void AddOverlay(CODImage* image, const RECT& rect);
    void Draw(CDC* dc, LPCRECT band);

    CODImage& GetImage() { return image; }
    CODGradient& GetGradient() { return gradient; }
    CODTxtMov& GetText() { return text; }

private:
    std::vector<Overlay> overlays;
    COLORREF startColour = 0xFF0000;
    COLORREF endColour = 0xFF0000;
    int thickness = 20;
    CODImage image;
    CODGradient gradient;
    CODTxtMov text;
};
