// CODTxtMov: a block of text in rows of cells (each with its colours, font and optional link),
// laid out, painted into the owner's DC, scrolled as a marquee and hit-tested for links. It
// owns no window: it asks its owner to repaint, in the client area or (for a caption) by
// WM_NCPAINT. The marquee steps on the owner's window timer (UI thread) or on a worker thread
// of its own; the worker steps under the engine's lock and is joined when stopped. Texts come
// as plain rows or as the TR/TD mark-up (CODTxtMovMarkup.cpp). Rests on the classlib layer and
// the skin values.
#pragma once
#include <windows.h>

#include <mutex>
#include <vector>

#include "CString.h"

class CDC;
class CWnd;

struct CODTxtMovCell {
    CString text, href, tooltip;
    COLORREF TextColor = COLORREF(-1), FocusColor = COLORREF(-1), VisitedColor = COLORREF(-1);
    // A copy of the caller's font; hasFont FALSE: the engine's font.
    BOOL hasFont = FALSE;
    LOGFONTA font = {};
    int Pos = 0;  // empty pixels before the cell
    int state = 1;
};

// Cell states.
constexpr int kTxtMovPlain = 1, kTxtMovLink = 2, kTxtMovHot = 16, kTxtMovVisited = 32;

struct CODTxtMovRowInfo {
    int Pos = 0;             // empty pixels above the row
    float MovingPos = 0.0f;  // horizontal pixels per step; negative moves left
    int MaxOffset = 0;       // extra distance between the two copies of a moving row
    int Align = 0;           // 0 left, 1 centre, 2 right
};

struct CODTxtMovRow : CODTxtMovRowInfo {
    std::vector<CODTxtMovCell> cells;
};

class CODTxtMov {
public:
    CODTxtMov();
    CODTxtMov(CWnd* owner, UINT timerId, BOOL clientArea);
    virtual ~CODTxtMov();
    CODTxtMov(const CODTxtMov&) = delete;
    CODTxtMov& operator=(const CODTxtMov&) = delete;

    void SetOwner(CWnd* owner, UINT timerId, BOOL clientArea);
    static void LoadSkin();
    virtual void ApplySkin();

    // Plain text: one row per line, one plain cell per row.
    void SetText(LPCSTR text);
    void AddText(LPCSTR text);
    void ClearRows();
    int AddRow(int pos, int align, float movingPos, int maxOffset);
    void AddCell(int row, LPCSTR text, LPCSTR href, LPCSTR tooltip, int pos, COLORREF textColor, COLORREF focusColor,
                 COLORREF visitedColor, const LOGFONTA* font);
    int GetRowCount() const;
    int GetCellCount(int row) const;
    BOOL SetRowInfo(int row, const CODTxtMovRowInfo& info);
    BOOL GetRowInfo(int row, CODTxtMovRowInfo* info) const;
    // Setting recomputes the state from the href.
    BOOL SetCell(int row, int cell, const CODTxtMovCell& value);
    BOOL GetCell(int row, int cell, CODTxtMovCell* value) const;

    // Mark-up: rows of "<TR ...>" with cells "<TD ...>text</TD>"; any other text as plain lines
    // whose "www." and "http" words become links. NULL leaves no rows.
    void SetMarkup(LPCSTR text);
    void ParseMarkup(LPCSTR text);
    // The first occurrence of name in the tag text, then "=" and the value up to a space;
    // value untouched (and FALSE) when there is none.
    static BOOL GetAttribute(const CString& tag, LPCSTR name, CString& value);
    // "r,g,b": the colour, or -1 unless exactly three fields.
    static COLORREF ParseColor(LPCSTR value);
    void GetMarkup(CString& out) const;
    void GetPlainText(CString& out) const;

    // index 0 normal, 1 hot text, 2 link, 3 hot link, 4 visited link; -1 for another index.
    COLORREF SetColor(COLORREF colour, int index);
    COLORREF GetColor(int index) const;
    void SetFont(const LOGFONTA* font);
    const LOGFONTA& GetFont() const { return font; }
    int SetRowSpacing(int value);
    int GetRowSpacing() const { return rowSpacing; }
    BOOL SetUseTimer(BOOL value);
    BOOL GetUseTimer() const { return useTimer; }
    int SetVAlign(int value);
    int GetVAlign() const { return vAlign; }
    float SetVSpeed(float value);
    float GetVSpeed() const { return vSpeed; }
    int SetVGap(int value);
    int GetVGap() const { return vGap; }
    // 0 is ignored (returns 0); a running marquee restarts with the new interval.
    int SetInterval(int value);
    int GetInterval() const { return interval; }
    // Every existing row and the rows made later from plain text.
    int SetAlign(int value);
    int GetAlign() const { return align; }

    void Layout(CDC* dc);
    SIZE Measure(CDC* dc);
    // Without a DC: invalidates, in the owner, where the rows are (with the last rectangle).
    virtual void Draw(CDC* dc, const RECT& rect);

    void Run(BOOL on);
    BOOL IsRunning() const { return running; }
    virtual BOOL StartStop(BOOL start);
    // The owner calls it on each tick of its timer id.
    virtual void OnTimer();
    void Step();
    void ResetPositions();
    float GetRowOffset(int row) const;
    float GetVOffset() const { return vOffset; }
    // Entries of the per-row layout lists (one per row ever added at that index).
    int GetRowListSize() const { return int(rowOffsets.size()); }

    virtual void Invalidate(const RECT* rect, BOOL erase);
    virtual void Update();

    void MouseEvent(BOOL inside, POINT point);
    // which: 0 text, 1 href, 2 tooltip. FALSE unless the mouse is over an existing cell.
    BOOL GetHotCellText(CString& out, int which) const;
    void MarkHotCellVisited();

    static COLORREF classColors[5];

private:
    using Guard = std::lock_guard<std::recursive_mutex>;
    void InitDefaults();
    BOOL OwnerHasWindow() const;
    void DrawRows(CDC* dc, int x, int y, const RECT& r);
    void DrawMovingRow(CDC* dc, int row, int x, int y, const RECT& r);
    void DrawRow(CDC* dc, int row, int x, int y, const RECT& r);
    void AddPlainLine(const CString& line);
    static DWORD WINAPI ThreadProc(void* engine);
    void WorkerLoop();

    COLORREF colours[5];
    BOOL colourSet[5] = {};
    LOGFONTA font = {};
    int rowSpacing = 0;
    int align = 0;
    int vAlign = 0;
    int vGap = 0;
    float vSpeed = 0.0f;
    int interval = 25;
    CWnd* owner = nullptr;
    BOOL useTimer = TRUE;
    BOOL clientArea = TRUE;
    UINT timerId = 0;
    int hotRow = -1, hotCell = -1;
    BOOL mouseInside = FALSE;
    POINT mousePoint = {0, 0};
    BOOL running = FALSE;
    RECT drawRect = {0, 0, 0, 0};
    std::vector<DWORD> rowWidths, rowHeights;
    int totalHeight = 0;
    float vOffset = 0.0f;
    std::vector<float> rowOffsets;
    std::vector<CODTxtMovRow> rows;
    HANDLE worker = nullptr;
    HANDLE stopRequest = nullptr;       // manual-reset event, signalled to end the worker
    mutable std::recursive_mutex lock;  // rows, cells and offsets, between the worker and the UI thread
};
