// CLocalZuriz: the view of the user's own seat. It queues the direction keys, moves the zuriz on
// the game tick with a short grace before obstacles, looks one cell ahead to eat, take items,
// burn or die, applies the items that reach this seat, keeps their effects second by second,
// places the beans of its board and reports every change through its owner. A looker-on's view
// of the watched seat is one too, moving on its own between that seat's reports and sending
// nothing. User-interface thread only.
#pragma once
#include "EffectSlots.h"
#include "ZurizWnd.h"

#include <vector>

// The sound events of the local zuriz (besides the view's).
enum : int {
    SND_EAT_NORMAL_BEAN = 4,
    SND_EAT_WATER_BEAN = 5,
    SND_GET_PROP = 8,
    SND_LOST_2 = 12,
    SND_ADD_LEN_1 = 14,
    SND_ZURIZ_BEND = 23,
};

// One sprite of the body as a frame draws it: which image, where, and what of it shows.
struct BodySprite {
    int part = SPRITE_BODY;
    bool turn = false;
    int index = 0;  // straight: direction, + 4 burning; turn: orientation, + 8 burning
    int half = 0;   // turn sprites: 0 the leaving half, 1 the arriving half
    int frame = 0;  // turn sprites: 0..2, the phase's third of the cell
    RECT place{};   // the sprite's cell-sized rectangle on the view's canvas
    RECT clip{};    // the part of it that is drawn
};

class CLocalZuriz : public CZurizWnd {
public:
    static constexpr int kTurnQueueSize = 5;
    static constexpr BYTE kNoTurn = 255;
    static constexpr int kCellSize = 27;
    static constexpr int kNameStripHeight = 15;

    CLocalZuriz();

    // The model's and the view's operations this class overrides, in their slot order.
    ~CLocalZuriz() override;
    bool ReadSnapshot(const BYTE* data, size_t length) override;
    bool PlaceNextBean() override;
    bool LoadMap(const char* path) override;
    bool StepHead() override { return Move(); }
    bool SyncTo(int x, int y, int direction) override;
    bool AddEffect(const EffectRecord* record) override;
    bool OnDie() override;
    bool SetFlags(WORD newFlags) override;
    void SetTurnGrace(int ticks) override;
    void DrawScore() override;
    void DrawResult() override;
    void OnEffectEnd(int item) override;
    void ShowEffect(int item, int count) override;
    void DrawEffectEnd() override;
    void DrawEffects() override;
    bool SetFieldOrigin(int x, int y, int, int) override;
    void DrawBoard() override;
    void DrawBody() override;
    void OnSecond(int) override;
    void OnFrame(int) override;
    void SendHead() override;
    void SendDeath() override;
    void QueueTurn(int direction, int leftRight) override;
    bool IsLocal() override { return true; }
    // The view's section and the local extras: win and lose marks, the help picture, the turn
    // sprites in halves and frames, the invincibility and reverse animations.
    bool LoadSkin(CPackFile* package, CIniFile* ini) override;

    // One passing tick's movement: the queued turn, the grace before a blocked cell, the step
    // when the head has crossed a whole cell. True when the zuriz stepped.
    bool Move();
    // The first acceptable queued turn for the current departure direction, or -1.
    int NextTurn(int current);
    // A cell the zuriz may not enter: off the board, or not free without head fire.
    bool IsBlocked(int x, int y);
    // Entering (x, y) kills: stopped, no head, off the board, on the body before the tail, or
    // too short.
    bool IsOnOwnBody(int x, int y);
    bool IsInvincible() const { return (flags & ZF_INVINCIBLE) != 0; }
    // The cell's rectangle moved by the phase along the direction; returns phase / 9.
    int GetMovingCellRect(int x, int y, int direction, RECT* rect);
    // The strip at the top of the board where the name goes.
    void GetNameRect(RECT* rect);
    // The body's sprites from the tail to the head: gliding by the phase when player-driven,
    // cell by cell when network-driven. Empty while nothing is drawn (ready, no map, no body,
    // blink 0).
    std::vector<BodySprite> PlanBody();

    CEffectSlots& Effects() { return effects; }
    int GetTurnGrace() const { return turnGrace; }
    int GetHoldCount() const { return holdCount; }
    bool IsTurnTaken() const { return turnTaken != 0; }
    int GetMovesSinceReport() const { return movesSinceReport; }
    int GetEndedEffect() const { return endedEffect; }
    bool IsBeanOnBoard() const { return beanOnBoard != 0; }
    BYTE GetTakenItem() const { return takenItem; }
    bool IsLeftRightOnly() const { return leftRightOnly != 0; }
    // The queued keys in arrival order, kNoTurn for an empty entry.
    const BYTE* TurnQueue() const { return turnQueue; }

protected:
    void SendSpeed();
    void SendEffectEnd(int item);
    void SendBeanEaten(int kind, int x, int y);
    void SendItemTaken(BYTE item, int x, int y);
    void SendBeanPlaced(int x, int y, int item);
    // Clears the burning flag; a fire that was burning stops its looping sound.
    void PutOutFire();
    void LookAhead();
    void ReportTakenItem();
    void UpdateBlink();
    // The start or end animation of an effect (0 invincibility, 1 reverse) centred on the
    // head, through its mask; true when it has played to its end and started again.
    bool DrawEffectAnimation(CFrameCursor* image, CFrameCursor* mask);
    void DrawHeadFireAhead();

    CEffectSlots effects;
    int turnTaken = 0;
    int holdCount = 0;
    int turnGrace = 5;
    BYTE turnQueue[kTurnQueueSize] = {kNoTurn, kNoTurn, kNoTurn, kNoTurn, kNoTurn};
    int movesSinceReport = 0;
    int endedEffect = 0;
    BYTE takenItem = 0;
    int beanOnBoard = 0;
    int leftRightOnly = 0;
    // A bean placing that found no entry is logged once until one fits again.
    bool beanMissLogged = false;

    // Drawing. Turn sprites by part, half (0 leaving, 1 arriving), frame and orientation.
    static constexpr int kTurnFrames = 3;
    static constexpr int kEffectAnimations = 2;  // invincibility, reverse
    CKOMemBitmap turnSprites[kSpriteParts][2][kTurnFrames][kTurnSprites];
    ViewMark winMark;
    ViewMark lostMark;
    CFrameList effectStart[kEffectAnimations], effectStartMask[kEffectAnimations];
    CFrameList effectEnd[kEffectAnimations], effectEndMask[kEffectAnimations];
    CFrameCursor startCursor[kEffectAnimations], startMaskCursor[kEffectAnimations];
    CFrameCursor endCursor[kEffectAnimations], endMaskCursor[kEffectAnimations];
};
