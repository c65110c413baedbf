// CZurizPropWnd: the item animation panel, an animated form of the item bar. Up to nine items
// stand in nine positions (0 the front, 8 the back), each carried by an animated figure: a new
// item walks in from the back to the first free position, a used item leaves the front
// downward while the others walk forward one position, and the front item's name is shown as a
// bold text image. It draws into the owner's back buffer on each OnFrame. Nothing in the game
// creates it (the main window uses the item bar). User-interface thread only; rests on the
// frame animations of FrameList.h and the game skin.
#pragma once
#include <windows.h>

#include <cstdint>
#include <optional>

#include "FrameList.h"
#include "KOMemBitmap.h"

class CIniFile;
class CPackFile;
class CWnd;

// An item on the panel: its id (0 = none) and seven words that the caller keeps with it.
struct PropItemRecord {
    uint32_t id = 0;
    uint32_t words[7] = {};
};
static_assert(sizeof(PropItemRecord) == 32);

class CZurizPropWnd {
public:
    enum { kPositions = 9, kItemIcons = 15, kNameTextBase = 57670, kLeaveStep = 10 };
    enum State { kIdle = 0, kFrontLeaving = 1, kAllLeaving = 3, kWalkingIn = 4, kFrontRemoved = 5 };

    CZurizPropWnd() = default;
    CZurizPropWnd(const CZurizPropWnd&) = delete;
    CZurizPropWnd& operator=(const CZurizPropWnd&) = delete;

    // owner: its font names the items; backBuffer: what Draw draws into (may be NULL).
    void Attach(CWnd* owner, int value, CKOMemBitmap* backBuffer);
    // [Position] PropNameRect; [Common] AntMove0-8, AntStop0-8 and prop02-prop14. Returns 1.
    int LoadSkin(CPackFile* package, CIniFile* ini);

    // The operations; each first settles a running movement. AddItem refuses id 0 (0).
    int AddItem(const PropItemRecord& item);
    void UseFront();
    // 0 when the front is empty.
    int RemoveFront();
    void ClearAll();
    void RotateFront();
    std::optional<PropItemRecord> GetFront();
    // Ends a running movement at once, as if it had played out.
    void Settle();

    // The name of item id (none for 0) into the name image.
    void MakeNameImage(uint32_t id);
    // ms: the time since the last frame. Steps every animation, then draws.
    void OnFrame(int ms);
    void Draw();

    State GetState() const { return m_state; }
    int LeaveOffset() const { return m_leaveOffset; }
    int AttachedValue() const { return m_value; }
    // 0 for an empty position or one outside 0 to 8.
    uint32_t ItemAt(int position) const;
    std::optional<PropItemRecord> RecordAt(int position) const;
    bool IsMoving(int position) const;
    // Whether the position's figure is on its walking animation.
    bool IsWalking(int position) const;

    // The skin, for the loader and the tests.
    CFrameList& WalkAnimation(int position) { return At(position).walk; }
    CFrameList& StandAnimation(int position) { return At(position).stand; }
    // walkRect: the walking figure's place (its top-left corner is where it is drawn);
    // standPoint: the standing figure's; carry: the icon's offset from standPoint.
    void SetPlaces(int position, const RECT& walkRect, POINT standPoint, POINT carry);
    const RECT& WalkRect(int position) const { return At(position).walkRect; }
    POINT StandPoint(int position) const { return At(position).standPoint; }
    POINT CarryOffset(int position) const { return At(position).carry; }
    // Ids outside 0 to 14 share an empty image.
    CKOMemBitmap& Icon(uint32_t id);
    void SetNameRect(const RECT& rect) { m_nameRect = rect; }
    const RECT& NameRect() const { return m_nameRect; }
    const CKOMemBitmap& NameImage() const { return m_nameImage; }
    // Where a walking position's icon is at its walking frame: on the line from its own carry
    // point towards the one ahead, by frame index / (frame count - 1).
    POINT WalkingIconPoint(int position) const;

private:
    struct Position {
        CFrameList walk, stand;
        CFrameCursor walkCursor, standCursor;
        RECT walkRect = {};
        POINT standPoint = {}, carry = {};
        PropItemRecord item;
        bool moving = false;
        CFrameCursor* cursor = nullptr;  // walkCursor or standCursor while occupied
    };

    Position& At(int position);
    const Position& At(int position) const;
    bool Occupied(int position) const { return ItemAt(position) != 0; }
    bool AnyMoving() const;
    void StartWalking(int position);
    void Stand(int position);
    void Empty(int position);
    void MoveInto(int from, int to);
    void WalkAllForwardBehindFront();
    void ShowName(int position) { MakeNameImage(ItemAt(position)); }
    void DrawFigure(CKOMemBitmap* image, int x, int y);
    POINT CarryPoint(int position) const;

    Position m_positions[kPositions];
    CKOMemBitmap m_icons[kItemIcons];
    CKOMemBitmap m_noIcon;
    CKOMemBitmap m_nameImage;
    RECT m_nameRect = {};
    State m_state = kIdle;
    int m_leaveOffset = 0;
    CWnd* m_owner = nullptr;
    int m_value = 0;
    CKOMemBitmap* m_backBuffer = nullptr;
};
