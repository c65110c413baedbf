// CKOZuriz: the model of one seat's board and zuriz: the 18 x 13 grid, the body chain with its
// spare nodes, the pending length change, the life-cycle state, beans, items, obstacles, the map
// file and the seat snapshot. Window-free; the views (CZurizWnd and its snakes) derive from it.
#pragma once
#include "KOBaseTypes.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Board geometry. Cell (x, y) is grid byte x * 13 + y.
constexpr int kGridWidth = 18;
constexpr int kGridHeight = 13;
constexpr int kGridBytes = kGridWidth * kGridHeight;

// Directions; opposite directions differ by 2. A head report's 255 keeps the current one.
enum : BYTE { DIR_UP = 0, DIR_LEFT = 1, DIR_DOWN = 2, DIR_RIGHT = 3, DIR_KEEP = 255 };

// Cell types (high nibble of a cell). Types 4 and 5 are door kinds, never stored in a cell.
enum : BYTE { CELL_FREE = 0, CELL_WALL = 3, CELL_FIRE = 6, CELL_DOOR_POST = 7 };

// Item ids (low nibble of a free cell); the names are PropNameTable's.
enum : BYTE {
    PROP_NONE = 0,
    PROP_ADD1 = 1,
    PROP_SUB1 = 2,
    PROP_WATER = 3,
    PROP_INVINCIBILITY = 4,
    PROP_REVERSE = 5,
    PROP_SPEEDUP = 6,
    PROP_SPEEDDOWN = 7,
    PROP_FLASH = 8,
    PROP_EMPTY = 9,
    PROP_ADD2 = 10,
    PROP_ADD3 = 11,
    PROP_SUB2 = 12,
    PROP_PERSISTADD5 = 13,
    PROP_HEADFIRE = 14,
    PROP_WALL = 15,
    PROP_DOOR = 16,
    PROP_FIRE = 17,
};
constexpr int kMapPropFirst = PROP_SUB1;  // ids that a map gives percentages and the generator draws
constexpr int kMapPropLast = PROP_HEADFIRE;

// Effect flags.
enum : WORD {
    ZF_BURNING = 0x01,
    ZF_HEADFIRE = 0x02,
    ZF_FLASH = 0x04,
    ZF_REVERSE = 0x08,
    ZF_INVINCIBLE = 0x10,
};

// Life-cycle states.
enum : BYTE {
    ZS_EMPTY = 0,
    ZS_SEATED = 1,
    ZS_READY = 2,
    ZS_MAP_PLACED = 3,
    ZS_PLAYING = 4,
    ZS_STOPPED = 5,
    ZS_RESULT = 6,
};

// Body node kinds.
enum : BYTE { SEG_SPARE = 0, SEG_VANISHING = 1, SEG_BODY = 2 };

// Obstacle kinds and states.
enum : BYTE { BALK_DOOR = 4, BALK_DOOR_ALWAYS = 5, BALK_FIRE = 6 };
enum : BYTE { BALK_WAITING = 0, BALK_ACTIVE = 1, BALK_IDLE = 2 };

// One node of the body chain head -> ... -> tail -> spare or vanishing nodes -> last.
struct ZurizSegment {
    BYTE kind;
    int8_t x, y;
    BYTE requested;      // direction the next new head takes; a turn writes it into the head
    BYTE departure;      // direction of the body toward the head; for the head, its next step
    BYTE arrival;        // departure of the node behind it when this node became the head
    ZurizSegment* next;  // toward the tail
    ZurizSegment* prev;  // toward the head
};

// One entry of the 100-entry bean sequence, the same 3 bytes on the wire.
struct BeanEntry {
    BYTE x, y, kind;
};
static_assert(sizeof(BeanEntry) == 3, "bean entries are 3 bytes on the wire");
constexpr int kBeanCount = 100;
constexpr int kBeanSequenceBytes = kBeanCount * 3;

// The obstacles' animation cursors belong to the views (CFrameCursor); the model only frees them
// with their obstacle, through the deleter that the view gave each one.
class CFrameCursor;
struct FrameCursorDeleter {
    void (*free)(CFrameCursor*) = nullptr;
    void operator()(CFrameCursor* cursor) const
    {
        if (free)
            free(cursor);
    }
};
using BalkAnimation = std::unique_ptr<CFrameCursor, FrameCursorDeleter>;
constexpr int kBalkAnimationCount = 5;  // a fire uses all five, a door the first

// One obstacle: a door (kinds 4, 5) or a fire (6); other kinds act as kind 4.
struct BalkRecord {
    BYTE kind = 0;
    BYTE orientation = 0;    // doors: 0 horizontal, other values vertical
    BYTE minWait = 0;        // seconds
    BYTE maxWait = 0;        // seconds
    int32_t activeTime = 0;  // ms spent active
    BYTE x = 0, y = 0;
    int32_t countdown = 0;  // ms left waiting
    BYTE state = BALK_IDLE;
    BYTE number = 0;  // position in the map's Balks section
    BalkAnimation animations[kBalkAnimationCount];
};

// Snapshot layout sizes.
constexpr size_t kSnapshotHeaderBytes = 8;
constexpr size_t kSnapshotBalkBytes = 40;
constexpr size_t kSnapshotNodeBytes = 5;

struct EffectRecord;  // the item effect record of the local zuriz
class CDataFile;
class CDC;  // the class library's device context and window, for DebugPaint (Win32 layer only)
class CWnd;

// The signed number of cells by which b lies ahead of a along a's departure direction (negative
// when b is ahead). An off-line b or a non-direction is logged; the result stands all the same.
int CompareHeadPos(const ZurizSegment& a, const ZurizSegment& b);

// An obstacle's next waiting time in ms: min + rand() % |max - min| seconds, min when equal.
int32_t BalkWaitMs(const BalkRecord& balk);

class CKOZuriz {
public:
    CKOZuriz();
    CKOZuriz(const CKOZuriz&) = delete;
    CKOZuriz& operator=(const CKOZuriz&) = delete;

    // Virtual operations, in their slot order.
    virtual ~CKOZuriz();
    virtual bool ReadSnapshot(const BYTE* data, size_t length);
    virtual void SetResult(int result, int score, BOOL add);
    virtual bool PlaceNextBean();
    virtual bool SetBalkState(int number, int state);
    virtual bool LoadMap(const char* path);
    virtual void ReservedHook(int);
    virtual bool StepHead();
    virtual bool Trim();
    virtual bool SetCellItem(int x, int y, int item);
    virtual int GetCellItem(int x, int y);
    virtual bool Grow(int delta, int reserved);
    virtual int GetHead(int* x, int* y);
    virtual bool SyncTo(int x, int y, int direction);
    virtual void SetSeat(BYTE newSeat);
    virtual BYTE GetSeat();
    virtual bool Go();
    virtual bool UndoStep();
    virtual bool IsOnHeadLine(int x, int y);
    virtual bool IsFreeCell(int x, int y);
    virtual bool TakeItem(int x, int y, BYTE* item);
    virtual bool CopyFrom(const CKOZuriz& other);
    virtual bool AddEffect(const EffectRecord* record);
    virtual BYTE GetTeam();
    virtual void SetTeam(BYTE newTeam);
    virtual bool ReservedQuery();
    virtual bool OnGo();
    virtual bool OnDie();
    virtual bool SetFlags(WORD newFlags);
    virtual bool SetSpeed(int speed);
    // A snapshot of the model and its size; the caller owns the buffer. Null when the body or
    // the obstacles are too many for the snapshot's 16-bit lengths.
    virtual std::unique_ptr<BYTE[]> WriteSnapshot(size_t* size);

    // Grid cells; outside the grid a cell reads 0 and cannot be written.
    int GetCellType(int x, int y) const;
    bool SetCellType(int x, int y, int type);
    static bool IsInsideGrid(int x, int y) { return x >= 0 && x < kGridWidth && y >= 0 && y < kGridHeight; }

    // Life cycle.
    void Reset();
    bool Die();
    void Stop() { state = ZS_STOPPED; }
    bool SetReady();
    bool IsReady() const { return state == ZS_READY; }
    bool IsMapPlaced() const { return state >= ZS_MAP_PLACED; }
    bool IsPlaying() const { return state == ZS_PLAYING; }
    bool IsStopped() const { return state == ZS_STOPPED; }
    bool IsResultKnown() const { return state == ZS_RESULT; }
    // The main dialog seats a view: 0 for an empty seat, 1 for an occupied one.
    void SetState(BYTE newState) { state = newState; }
    BYTE GetState() const { return state; }

    // Body.
    bool IsHeadDead();
    int GetLength() const;  // nodes head through tail plus the pending length
    void FreeBody();
    int GetPending() const { return pending; }
    int GetInitialLength() const { return initialLength; }
    const ZurizSegment* GetHeadSegment() const { return head; }
    const ZurizSegment* GetTailSegment() const { return tail; }
    const ZurizSegment* GetLastSegment() const { return last; }

    // Beans and items.
    void SetBeanSequence(const BYTE* sequence);  // kBeanSequenceBytes bytes
    void GetBeanSequence(BYTE* sequence) const;  // kBeanSequenceBytes bytes
    bool SetBeanIndex(int index);
    int GetBeanIndex() const { return beanIndex; }
    const BeanEntry& GetBeanEntry(int i) const { return beans[i]; }
    // Builds an offline round's sequence from the map. false (and an empty sequence) when the
    // map has no bean candidate cell to draw from.
    bool GenerateBeanSequence();
    int GetBeanCandidateCount() const { return candidateCount; }
    WORD GetBeanCandidate(int i) const { return candidates[i]; }
    int GetItemPercent(int id) const { return id >= 0 && id < kItemPercentCount ? itemPercent[id] : 0; }
    int GetNormalBeanRun() const { return normalBeanRun; }

    // Obstacles.
    bool BurnBalkAt(int x, int y);
    void ClearBalks();
    int GetBalkCount() const { return static_cast<int>(balks.size()); }
    BalkRecord& GetBalk(int i) { return *balks[static_cast<size_t>(i)]; }

    // The map.
    bool ParseMapData(const char* data, size_t size);
    const char* GetMapName() const { return mapName; }

    // Fields read and written by the main dialog.
    WORD GetFlags() const { return flags; }
    int GetScore() const { return score; }
    int GetResult() const { return result; }
    int GetTotalScore() const { return totalScore; }
    void SetKind(int kind) { zurizKind = kind; }
    int GetKind() const { return zurizKind; }
    void SetDisplayPos(BYTE position) { displayPos = position; }
    BYTE GetDisplayPos() const { return displayPos; }
    int TakeUse(int limit);
    bool GetCellTypeAt(int x, int y, int* type) const;
    bool GetHeadCellType(int* type) const;

    // For looking at a board while debugging (KOZurizDebugPaint.cpp, the Win32 layer): the
    // board plainly drawn into the seat's quarter (0 top left, 1 top right, 2 bottom left, 3
    // bottom right) of the window's client area, or of a width x height area at (0, 0) of a DC.
    // White quarter, black grid lines, yellow cells with an item or a type and the item as
    // "%02d", black body cells.
    void DebugPaint(CWnd* window) const;
    void DebugPaintQuarter(CDC* dc, int width, int height) const;

protected:
    static constexpr int kItemPercentCount = 15;
    static constexpr int kMapNameSize = 20;
    static constexpr int kCandidateLimit = 100;

    // Empties the board (grid, body, obstacles, map data, flags) whatever the state.
    void ClearBoard();
    // CompareHeadPos of the head and the cell (x, y); there must be a head.
    int HeadOffsetTo(int x, int y) const;
    // Links node in front of the head as the new head at (x, y), taking the old head's requested
    // direction, one step of the pending length.
    void PushHead(ZurizSegment* node, int x, int y);
    // Appends a node behind the tail; null when memory is short.
    ZurizSegment* AppendNode(int x, int y, BYTE requested, BYTE departure, BYTE arrival, BYTE kind);
    static void LogModelError(int line, const char* tag = "DG_ERROR");

    int normalBeanRun = 3;
    int result = 0;
    int score = 0;
    WORD candidates[kCandidateLimit] = {};
    int candidateCount = 0;
    BYTE itemPercent[kItemPercentCount] = {};
    char mapName[kMapNameSize] = {};
    BYTE grid[kGridBytes] = {};
    ZurizSegment* head = nullptr;
    ZurizSegment* tail = nullptr;
    ZurizSegment* last = nullptr;
    int pending = 0;
    BYTE seat = 0;
    BYTE displayPos = 0;
    BYTE team = 'F';
    BYTE beanIndex = 0;
    BeanEntry beans[kBeanCount] = {};
    std::vector<std::unique_ptr<BalkRecord>> balks;
    WORD flags = 0;
    BYTE state = ZS_EMPTY;
    int totalScore = 0;
    int zurizKind = 0;
    BYTE useCounter = 0;
    int initialLength = 0;

private:
    bool ParseMapGrid(const CDataFile& map);
    bool ParseMapZuriz(const CDataFile& map);
    bool ParseMapBalks(const CDataFile& map);
    bool AppendSnapshotBalk(const BYTE* record);
};
