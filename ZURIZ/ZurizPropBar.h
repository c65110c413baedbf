// CZurizPropBar: the item bar of the main game window, the dialog's button item 4062
// subclassed. It shows the items the player holds (its CPropQueue, which repaints on every
// change) as icons in eight slots and the front item's name and description; it keeps the
// keyboard focus for the game, eats key presses and tells the main dialog when it gains or
// loses the focus (WM_PROPBAR_FOCUS, WM_PROPBAR_BLUR). User-interface thread only.
#pragma once
#include "ClassLib.h"
#include "KOMemBitmap.h"
#include "PropQueue.h"

class CIniFile;
class CPackFile;

constexpr UINT WM_PROPBAR_FOCUS = 0x420;
constexpr UINT WM_PROPBAR_BLUR = 0x421;

class CZurizPropBar : public CButton, public CPropQueue {
    DECLARE_DYNAMIC(CZurizPropBar)
public:
    enum { kItemIcons = 15, kNameTextBase = 57670, kDescriptionTextBase = 57684 };

    CZurizPropBar() = default;
    ~CZurizPropBar() override = default;

    // [PropBar] of Skin.ini: Back, prop02 to prop14, PropNameRect, proppos1 to proppos8.
    int LoadSkin(CPackFile* package, CIniFile* ini);

    int Push(uint32_t id) override;
    int Remove(uint32_t id) override;
    void Clear() override;
    void PopBack() override;
    void PopFront() override;
    void Rotate() override;

    BOOL PreTranslateMessage(MSG* msg) override { return CWnd::PreTranslateMessage(msg); }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The items that have an icon and texts on the bar.
    static bool ShowsItem(uint32_t id) { return id >= 2 && id < kItemIcons; }
    const RECT& SlotRect(int slot) const { return m_slotRects[slot]; }
    const RECT& NameRect() const { return m_nameRect; }
    // Where slot i's icon goes: centred in its rectangle, halves rounded toward zero.
    static POINT IconPoint(const RECT& slot, int iconWidth, int iconHeight);

protected:
    void OnPaint();
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnSize(UINT, int, int) { Default(); }
    void OnSetFocus(CWnd*);
    void OnKillFocus(CWnd*);
    DECLARE_MESSAGE_MAP()

private:
    void Changed();
    void DrawFrontText(HDC dc);
    void TellParent(UINT message);

    CKOMemBitmap m_back;
    CKOMemBitmap m_icons[kItemIcons];
    RECT m_slotRects[kSlots] = {};
    RECT m_nameRect = {};
};
