// CZurizWnd: one seat's view, the model CKOZuriz plus what moving and showing a zuriz needs:
// the speed gate, the phase within a cell, the step that keeps trimmed tail nodes behind the
// tail (vanishing nodes) so that it can be undone, the head reports, the obstacle timers and
// their contacts, the growth while burning and the salvage cut. It is not a window; the local
// and the remote zuriz derive from it. What it sends and plays goes through its owner.
#pragma once
#include "KOZuriz.h"

#include <windows.h>

#include "MsgFrame.h"

class CFrameList;


// What a view asks of the main dialog that owns it.
class CZurizViewOwner {
public:
    virtual ~CZurizViewOwner() = default;
    virtual BOOL SendGameMsg(MsgHeader* message) = 0;
    virtual void PlaySoundEvent(int event, BOOL looped) = 0;
    virtual void StopSoundEvent(int event) = 0;
    // The user only looks on: no seat of his own to drive.
    virtual BOOL IsLookerOn() = 0;
};

// The sound events a view plays.
enum : int {
    SND_FIRE_BODY = 2, SND_BODY_BURNING = 3, SND_BALK_DOOR = 9, SND_BALK_FIRE = 13, SND_SUB_LEN_1 = 15,
    SND_DOOR_BODY = 20,
};

// The zuriz-kind names from the server's settings, 24-byte entries.
constexpr int kKindNameCount = 16;
constexpr int kKindNameSize = 24;

// The obstacles' animations, from the view's skin: the fire's centre and four flames, the
// horizontal and the vertical door.
struct BalkAnimationSet {
    const CFrameList* fireCentre = nullptr;
    const CFrameList* flames[4] = {};
    const CFrameList* doors[2] = {};
};

class CZurizWnd : public CKOZuriz {
public:
    CZurizWnd();

    // The model's operations this view overrides, in their slot order.
    ~CZurizWnd() override;
    void SetResult(int result, int score, BOOL add) override;
    bool SetBalkState(int number, int state) override;
    bool LoadMap(const char* path) override;
    bool StepHead() override { return Step(); }
    bool Trim() override;
    bool Grow(int delta, int reserved) override;
    bool SyncTo(int x, int y, int direction) override;
    bool UndoStep() override;
    bool OnGo() override;
    bool OnDie() override;
    bool SetSpeed(int speed) override;

    // The view's own operations, in their slot order.
    virtual void SetTurnGrace(int ticks);
    virtual void DrawScore();
    virtual void DrawResult();
    virtual void OnEffectEnd(int item);
    virtual void ShowEffect(int item, int count);
    virtual void DrawEffectEnd();
    virtual void DrawEffects();
    virtual bool SetFieldOrigin(int x, int y, int, int);
    virtual void DrawBoard();
    virtual void DrawBody();
    virtual void UpdateBalks();
    virtual void OnSecond(int);
    virtual void Animate(int frameMs);
    virtual void OnFrame(int);
    virtual void GetCellRect(int x, int y, RECT* rect);
    virtual void DrawGameOver();
    virtual void DrawOverlay();
    virtual void DrawStatusImage();
    virtual void SendHead();
    virtual void SendDeath();
    virtual void DrawReady();
    virtual void QueueTurn(int direction, int leftRight);
    virtual bool IsLocal();
    virtual void BuildNameBitmap();

    bool Step();
    // Passes on every (speed + 1)-th call.
    bool SpeedGate();
    // A dglog.txt record "name : DG_ERROR" (null text) or "name : text".
    void LogError(const char* text);
    void RunBalkTimer(BalkRecord& balk);
    void BalkContact(BalkRecord& balk);
    void BuildBalkAnimations();
    void BurningGrowth();
    void Salvage();
    // Redraws the view's side panel (names, score, team).
    void DrawPanel();

    void SetOwner(CZurizViewOwner* newOwner) { owner = newOwner; }
    void SetNames(const char* newName, const char* newNickname);
    const char* GetName() const { return name; }
    void SetShowHelp(int flag) { showHelp = flag; }
    void SetBadgeByPosition(int flag) { badgeByPosition = flag; }
    void SetNetworkDriven(int flag) { networkDriven = flag; }
    int GetSpeed() const { return speed; }
    int GetPhase() const { return phase; }
    int GetVanishingCount() const { return vanishingCount; }
    int GetBlink() const { return blink; }
    int GetDeadReckoning() const { return deadReckoning; }
    void SetFrameTime(int ms) { frameTime = ms; }
    void SetBalkAnimations(const BalkAnimationSet& set) { balkAnimations = set; }
    // The user's own zuriz: a local view and the user not a looker-on.
    bool IsOwnZuriz();
    void GetHeadCell(int* x, int* y);
    static void MoveBack(int* x, int* y, int direction);

    // The zuriz-kind names: a comma-separated list, cut to the table and to 23 bytes a name.
    static void SetKindNames(const char* text, size_t size);
    // This seat's kind's name; entry 0 for a kind outside the filled table.
    const char* KindName() const;
    static const char* KindNameAt(int kind);

protected:
    void SendLength(int change, BYTE balkKind);
    void SendBalk(const BalkRecord& balk, int state);
    void SendFlags();
    void PlaySound(int event, BOOL looped = FALSE);
    void RestartBalk(BalkRecord& balk, bool all);
    static bool NextCell(int* x, int* y, int direction);

    CZurizViewOwner* owner = nullptr;
    int drawn = 0;
    int originX = 0, originY = 0;
    int cellWidth = 0, cellHeight = 0;
    int speed = 1;
    int vanishingCount = 0;
    int blink = 1;
    int viewWidth = 0, viewHeight = 0;
    int gateCounter = 0;
    char name[20] = {};
    char nickname[20] = {};
    int deadReckoning = 0;
    int networkDriven = 1;
    int phase = 0;
    int frameTime = 0;
    int showHelp = 0;
    int badgeByPosition = 0;
    BalkAnimationSet balkAnimations;

    static char kindNames[kKindNameCount][kKindNameSize];
    static int kindNameCount;
};
