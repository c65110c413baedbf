// CPropEffect: one thrown item flying across the main game window: its animation plays at the
// thrower's send point, then it flies at one pixel per millisecond to the target's while the
// animation loops, and there its icon swells and fades in over eleven steps. At the local
// seat its end delivers the item: the owner is sent WM_PROP_ARRIVED. The icons, send points and
// animations are shared by all effects (LoadSkin). User-interface thread only.
#pragma once
#include <windows.h>

#include <cstdint>

#include "FrameList.h"
#include "GameMessages.h"
#include "MsgFrame.h"

class CIniFile;
class CPackFile;
class CWnd;

constexpr UINT WM_PROP_ARRIVED = 0x600;

// What WM_PROP_ARRIVED's lParam points at: the server's GM_USE_ITEM form, whose header has
// the extra word (1: the throw happened), so that the game's message readers find the body
// where they look for it.
struct PropArrivedRecord {
    MsgHeader header;
    GmUseItem body;
};
static_assert(sizeof(PropArrivedRecord) == 16 && offsetof(PropArrivedRecord, body) == 12);

class CPropEffect {
public:
    enum State : uint8_t { kLaunch = 0, kFlight = 1, kHit = 2 };
    enum { kItemIcons = 15, kPositions = 4, kHitSteps = 11 };

    // fromPosition, toPosition: the screen positions (0 to 3) of the two seats.
    CPropEffect(CWnd* owner, uint8_t fromSeat, uint8_t toSeat, int fromPosition, int toPosition, uint8_t kind);
    virtual ~CPropEffect() = default;
    CPropEffect(const CPropEffect&) = delete;
    CPropEffect& operator=(const CPropEffect&) = delete;

    void Start();
    // ms: the time since the last composed frame.
    void Step(int ms);
    void Draw(CKOMemBitmap* backBuffer);

    // [PropEffect] of Skin.ini into the shared data; returns 1.
    static int LoadSkin(CPackFile* package, CIniFile* ini);
    static void FreeAnimations();
    // The kinds that fly blue; all others fly red.
    static bool FliesBlue(uint8_t kind);
    static POINT SendPoint(int position);
    static void SetSendPoint(int position, POINT point);
    // The shared animation and mask of a colour, for the skin loader and the tests.
    static CFrameList& Animation(bool blue);
    static CFrameList& AnimationMask(bool blue);
    static CKOMemBitmap& Icon(int kind);

    int X() const { return m_x; }
    int Y() const { return m_y; }
    State GetState() const { return m_state; }
    int IsFinished() const { return m_finished; }
    int HitCounter() const { return m_hitCounter; }

private:
    void StepCursors(int ms);
    void Arrive();

    int m_x, m_y;
    int m_targetX, m_targetY;
    CWnd* m_owner;
    uint8_t m_fromSeat, m_toSeat;
    uint8_t m_kind;
    State m_state = kLaunch;
    CFrameCursor m_animation;
    CFrameCursor m_mask;
    int m_finished = 0;
    int m_hitCounter = 0;
};
