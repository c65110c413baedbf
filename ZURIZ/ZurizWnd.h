// CZurizWnd: one seat's view, the model CKOZuriz plus what moving and showing a zuriz needs:
// the speed gate, the phase within a cell, the step that keeps trimmed tail nodes behind the
// tail (vanishing nodes) so that it can be undone, the head reports, the obstacle timers and
// their contacts, the growth while burning and the salvage cut; and its drawing: two canvases
// of the view's size (the panel, recomposed on seat, go, death and result; the frame, rebuilt
// from it by Animate), the sprites of its skin section with every turned, mirrored and keyed
// form made at load, and the text images. It is not a window; the local and the remote zuriz
// derive from it. What it sends and plays goes through its owner.
#pragma once
#include "KOZuriz.h"

#include <windows.h>

#include <string>

#include "FrameList.h"
#include "GameMessages.h"
#include "KOMemBitmap.h"
#include "MsgFrame.h"

class CIniFile;
class CPackFile;

// What a view asks of the main dialog that owns it.
class CZurizViewOwner {
public:
    virtual ~CZurizViewOwner() = default;
    virtual BOOL SendGameMsg(MsgHeader* message) = 0;
    virtual void PlaySoundEvent(int event, BOOL looped) = 0;
    virtual void StopSoundEvent(int event) = 0;
    // The user only looks on: no seat of his own to drive.
    virtual BOOL IsLookerOn() = 0;
    // The own-status animation shows the outcome (3: the user's zuriz died).
    virtual void NotifyResult(int) {}
    // The font the views' texts are drawn in (their height and weight are the view's); null:
    // the system's GUI font. The owner keeps it.
    virtual HFONT GetViewFont() { return nullptr; }
};

// The sound events a view plays.
enum : int {
    SND_FIRE_BODY = 2,
    SND_BODY_BURNING = 3,
    SND_BALK_DOOR = 9,
    SND_BALK_FIRE = 13,
    SND_SUB_LEN_1 = 15,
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

// Sprite tables. A straight sprite has 8 images: index = direction + 4 for the burning zuriz
// (given facing up; left, down and right are turned counter-clockwise from it). A turn sprite
// has 8 orientations + 8 for the burning zuriz, orientation = TurnOrientation(departure,
// arrival); orientation 0 (entered moving right, left moving down) is given, 1 to 3 are turned
// clockwise one from the other, 4 is 3 mirrored left to right, 5 to 7 turned clockwise again.
enum SpritePart : int { SPRITE_HEAD, SPRITE_BODY, SPRITE_TAIL, kSpriteParts };
constexpr int kStraightSprites = 8;
constexpr int kTurnOrientations = 8;
constexpr int kTurnSprites = 16;
constexpr int kBurningStraight = 4;
constexpr int kBurningTurn = 8;
constexpr int kRankImages = 4;
constexpr int kSeatBadges = 4;
constexpr int kItemImages = 15;  // items 1..14; entry 0 stays empty
constexpr int kWallImages = 4;
constexpr int kBoardBacks = 5;  // 0 team A, 1 team B, 2 unused, 3 other teams, 4 empty seat

// The turn orientation of a node entered moving arrival and left moving departure; 0 for a
// straight or reversed pair and for values that are no direction.
int TurnOrientation(int departure, int arrival);
// Fills images[1..3] from images[0], facing up: left, down, right. Each made image is keyed
// on its top-left pixel. An empty source leaves them empty.
void MakeStraightSprites(CKOMemBitmap* images);
// Fills orientations 1..7 of images[0..7] from orientation 0, keyed as above.
void MakeTurnSprites(CKOMemBitmap* images);

// A picture of the skin with the point it is drawn at and, where it has one, its alpha mask.
struct ViewMark {
    CKOMemBitmap image;
    CKOMemBitmap mask;
    POINT at = {0, 0};
};

// What derived views call (the local and the remote zuriz):
// - LoadSkin: call CZurizWnd::LoadSkin first, then read the section's extra keys with
//   LoadSkinImage / LoadSkinMark / LoadSkinGif (SkinSection names the section); make the
//   derived sprites with MakeStraightSprites / MakeTurnSprites.
// - Drawing into the frame canvas (view coordinates; GetCellRect and GetPhasedCellRect give
//   the cells): DrawImageAt (keyed), DrawImageClipped (keyed, within a rectangle),
//   BlendImageAt (through an alpha mask), DrawWallAt and DrawItemAt (a cell's wall or item,
//   at the cell's corner or centred), StraightSprite, DrawBodyByCells (the nodes cell by cell
//   with a turn sprite table), DrawHeadFire (the head-fire animation at a point),
//   AdvanceLooping (a frame cursor that restarts at its end).
// - Text images: RenderInfoText (DrawScore's two lines into the info image).
// Sprites: straight[part][index], boardBacks, walls, items, itemChannel, ranks, seatBadges,
// scoreMark, readyMark, gameOverMark, helpMark (filled by the local view's skin; DrawPanel
// draws it), doorFrames, doorStills, fireFrames, headFireFrames.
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
    // Reads the view's section of the skin ([LZuriz] for a local view, else [RZuriz]) and
    // places the board (SetFieldOrigin at GameArea of the display position). A missing picture
    // leaves its sprite empty. false without a package or INI.
    virtual bool LoadSkin(CPackFile* package, CIniFile* ini);

    // Placing and showing.
    // Stores the view rect and makes both canvases of its size, keyed on magenta.
    void SetViewRect(int x, int y, int width, int height);
    void GetViewRect(RECT* rect) const { *rect = viewRect; }
    // The frame canvas, keyed, at the view rect's top-left of target.
    void BlitTo(CKOMemBitmap* target) const;
    // Recomposes the panel: the view's back, the board's back, the avatar and the info text.
    void DrawPanel();
    void DrawBalk(BalkRecord& balk);
    // Where the head is drawn, in view coordinates: a phase ahead of its cell on the user's
    // own board, else its cell. Nothing without a head.
    void GetHeadPixel(int* x, int* y, int* width, int* height);
    // The cell's rectangle moved offset pixels along direction.
    void GetPhasedCellRect(int x, int y, int direction, int offset, RECT* rect);
    void SetAvatarPicture(const CKOMemBitmap* picture);
    void GetAvatarRect(RECT* rect) const { *rect = avatarRect; }
    // The board: its origin and size as SetFieldOrigin set them.
    void GetBoardRect(RECT* rect) const;
    void SetInfoRect(const RECT& rect) { infoRect = rect; }
    void OffsetByView(RECT* rect) const;
    // The image over the drawing canvas at half strength (constant alpha 128), and the image's
    // colours added to the canvas's, each channel kept at its largest value.
    void BlendImageHalfAt(const CKOMemBitmap* image, int x, int y);
    void AddImageAt(const CKOMemBitmap* image, int x, int y);
    const CKOMemBitmap& Canvas() const { return canvas; }
    const CKOMemBitmap& PanelCanvas() const { return background; }
    int IsDrawn() const { return drawn; }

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
    // The source and line of the view's error-log records, "load image error" among them.
    static constexpr char kLogSource[] = "ZurizWnd";
    static constexpr int kLogLine = 1848;
    // A seat message with its plain header, sent through the owner.
    template <class Body>
    void SendBody(DWORD id, const Body& body)
    {
        if (!owner)
            return;
        GameMsg<Body> message{};
        message.head.id = id;
        message.head.length = sizeof(Body);
        message.body = body;
        owner->SendGameMsg(reinterpret_cast<MsgHeader*>(&message));
    }
    void SendLength(int change, BYTE balkKind);
    void SendBalk(const BalkRecord& balk, int state);
    void SendFlags();
    void PlaySound(int event, BOOL looped = FALSE);
    void RestartBalk(BalkRecord& balk, bool all);
    static bool NextCell(int* x, int* y, int direction);
    // The board at (x, y) with square cells of the given size: its origin, cell and pixel size.
    bool PlaceBoard(int x, int y, int cellSize)
    {
        cellWidth = cellHeight = cellSize;
        originX = x;
        originY = y;
        viewWidth = kGridWidth * cellSize;
        viewHeight = kGridHeight * cellSize;
        return true;
    }

    // Skin reading, in the view's section.
    const char* SkinSection();
    std::string SkinKey(CIniFile* ini, const char* key);
    bool LoadSkinImage(CPackFile* package, CIniFile* ini, const char* key, CKOMemBitmap* image);
    // An image spec (name and point) and, when maskKey is given, its mask picture.
    void LoadSkinMark(CPackFile* package, CIniFile* ini, const char* key, const char* maskKey, ViewMark* mark);
    // A GIF value into list; other data leaves it empty.
    void LoadSkinGif(CPackFile* package, CIniFile* ini, const char* key, CFrameList* list);
    RECT SkinRect(CIniFile* ini, const char* key);

    // Drawing into the frame canvas.
    void DrawImageAt(const CKOMemBitmap* image, int x, int y);
    void DrawImageClipped(const CKOMemBitmap* image, int x, int y, const RECT& clip);
    // Blended through mask (read at the image's coordinates); keyed when there is no mask.
    void BlendImageAt(const CKOMemBitmap* image, const CKOMemBitmap* mask, int x, int y);
    void DrawMark(const ViewMark& mark, bool blended);
    // The wall of a low nibble 0..3 and the item 1..14 of a cell, at the cell's top-left or
    // centred in it; other values draw nothing.
    void DrawWallAt(int x, int y, int nibble, bool centred);
    // Where an image goes in a cell: its top-left corner, or centred.
    POINT CellImagePoint(int x, int y, const CKOMemBitmap& image, bool centred);
    void DrawItemAt(int x, int y, int item, bool centred);
    BYTE CellByte(int x, int y) const { return IsInsideGrid(x, y) ? grid[x * kGridHeight + y] : 0; }
    // The straight sprite of a node's part and direction, burning when the flag is set.
    const CKOMemBitmap* StraightSprite(int part, int direction) const;
    static int PartOf(const ZurizSegment* node, const ZurizSegment* headNode, const ZurizSegment* tailNode);
    // Every node from the tail to the head at its cell's top-left: straight sprites where the
    // node goes on as it came, else turns[part][orientation + 8 when burning]; then the head
    // fire in front of the head.
    using TurnSpriteTable = const CKOMemBitmap* [kSpriteParts][kTurnSprites];
    void DrawBodyByCells(const TurnSpriteTable& turns);
    // The head-fire animation of direction at (x, y), advanced by the frame time.
    void DrawHeadFire(int direction, int x, int y);
    // Advances by ms; at the end it starts again. true when it restarted.
    static bool AdvanceLooping(CFrameCursor* cursor, int ms);

    // Text images on magenta, two lines split at half height, single line each, vertically
    // centred and left aligned, in the owner's font at height and weight.
    void RenderTextImage(CKOMemBitmap* image, int height, int weight, COLORREF colour, const char* upper,
                         const char* lower, UINT extraFormat);
    void RenderInfoText(const char* upper, const char* lower, UINT extraFormat);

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

    // Drawing.
    RECT viewRect = {0, 0, 0, 0};
    CKOMemBitmap background;  // the panel
    CKOMemBitmap canvas;      // the frame
    CKOMemBitmap scoreText;
    RECT scoreTextRect = {0, 0, 0, 0};
    CKOMemBitmap infoText;
    RECT infoRect = {0, 0, 0, 0};
    CKOMemBitmap avatar;
    RECT avatarRect = {0, 0, 0, 0};
    CKOMemBitmap straight[kSpriteParts][kStraightSprites];
    CKOMemBitmap boardBacks[kBoardBacks];
    CKOMemBitmap viewBack;
    POINT seatPoint = {0, 0};
    ViewMark ranks[kRankImages];  // images and masks of results 0..3; at: the point of display position i
    CKOMemBitmap seatBadges[kSeatBadges];
    CKOMemBitmap itemChannel;
    CKOMemBitmap items[kItemImages];
    CKOMemBitmap walls[kWallImages];
    ViewMark scoreMark;
    ViewMark readyMark;
    ViewMark gameOverMark;
    ViewMark helpMark;
    CFrameList doorFrames[2];  // horizontal, vertical
    CKOMemBitmap doorStills[2];
    CFrameList fireFrames[5];  // centre, flames above, left, below, right
    CFrameList headFireFrames[4];
    CFrameCursor headFireCursors[4];

    static char kindNames[kKindNameCount][kKindNameSize];
    static int kindNameCount;
};
