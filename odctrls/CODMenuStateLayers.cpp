// CODMenuStateLayers: the band's layers, painted gradient first, moving text last.
#include "CODMenuStateLayers.h"

// Paints one band of the menu from back to front, so each layer can cover the one before:
// gradient, image, overlays, text. Overlays handed in are owned and deleted with the band.
CODMenuStateLayers::CODMenuStateLayers() { gradient.SetColors(startColour, endColour); }

CODMenuStateLayers::~CODMenuStateLayers()
{
    for (Overlay& o : overlays) {
        delete o.image;
        delete o.rect;
    }
}

int CODMenuStateLayers::SetThickness(int value)
{
    const int previous = thickness;
    thickness = value;
    return previous;
}

void CODMenuStateLayers::AddOverlay(CODImage* overlayImage, const RECT& rect)
{
    overlays.push_back({overlayImage, new RECT(rect)});
}

void CODMenuStateLayers::Draw(CDC* dc, LPCRECT band)
{
    if (!dc || !band)
        return;
    gradient.Draw(dc, *band, 0, -1, 0);
    if (!image.IsEmpty())
        image.Draw(dc, band, 0);
    for (const Overlay& o : overlays) {
        if (!o.image || !o.rect || o.image->IsEmpty())
            continue;
        RECT at = *o.rect;
        // Shifts a copy, keeping the stored rectangle relative: {2, 2, 18, 18} in a band at (100,
        // 50) becomes {102, 52, 118, 68}.
        OffsetRect(&at, band->left, band->top);
        o.image->Draw(dc, &at, 0);
    }
    text.Draw(dc, *band);
}
