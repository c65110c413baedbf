// CToolBar: the little of a toolbar that menus need: a hidden child window that reads a toolbar
// resource (RT_TOOLBAR: version, image width, image height, button count, then the command ids,
// 0 for a separator, all 16-bit little-endian) and its bitmap, and answers what each button is.
// AfxLoadSysColorBitmap loads a palette bitmap resource with its standard greys and black and
// white turned into the system's button colours.
#pragma once
#include <windows.h>

#include <vector>

#include "CWnd.h"

constexpr DWORD CBRS_TOP = 0x1800;  // aligned to the top, border at the bottom
constexpr UINT AFX_IDW_TOOLBAR = 0xE800;
constexpr UINT TBBS_BUTTON = 0x00, TBBS_SEPARATOR = 0x01;

// The caller owns the bitmap; NULL when the resource is missing, compressed, or shorter than
// its header says.
HBITMAP AfxLoadSysColorBitmap(HINSTANCE module, HRSRC resource, BOOL mono = FALSE);

class CToolBar : public CWnd {
public:
    CToolBar() = default;
    ~CToolBar() override;

    // The window stays hidden whatever the style asks (the control-bar bits are not window styles);
    // without a parent it is the desktop's child.
    BOOL Create(CWnd* parent, DWORD style = WS_CHILD | WS_VISIBLE | CBRS_TOP, UINT id = AFX_IDW_TOOLBAR);
    // FALSE when the resource is missing, or cut short (the whole buttons before the cut are kept).
    BOOL LoadToolBar(LPCSTR name);
    BOOL LoadToolBar(UINT id) { return LoadToolBar(MAKEINTRESOURCEA(id)); }
    BOOL LoadBitmap(LPCSTR name);
    BOOL LoadBitmap(UINT id) { return LoadBitmap(MAKEINTRESOURCEA(id)); }
    // Separators for the zero ids; NULL ids: count separators.
    BOOL SetButtons(const UINT* ids, int count);
    void SetSizes(SIZE button, SIZE image);
    SIZE GetButtonSize() const { return buttonSize; }
    SIZE GetImageSize() const { return imageSize; }
    // A button's image index counts the buttons before it that are not separators.
    void GetButtonInfo(int index, UINT& id, UINT& style, int& image) const;
    int CommandToIndex(UINT id) const;
    int GetCount() const { return int(buttons.size()); }
    // The toolbar's bitmap, kept by it.
    HBITMAP GetBitmap() const { return bitmap; }
    HINSTANCE GetResourceModule() const { return module; }
    HRSRC GetBitmapResource() const { return bitmapResource; }

protected:
    struct Button {
        UINT id, style;
        int image;
    };
    std::vector<Button> buttons;

private:
    SIZE buttonSize = {23, 22}, imageSize = {16, 15};
    HBITMAP bitmap = nullptr;
    HINSTANCE module = nullptr;
    HRSRC bitmapResource = nullptr;
};
