// CODImage: the picture of a skinned control: a bitmap cut into cells (states x frames) or
// the frames of a GIF, drawn at its size, tiled or stretched, keyed by a colour whose opaque
// pixels also give window regions, animated on the owner's timer or on a thread of its own.
// Rests on CKOMemBitmap, CGifFile and the foundation's bitmap helpers. Used on the
// user-interface thread; only the frame is shared with the animation thread, under a lock.
#pragma once
#include <windows.h>

#include <mutex>

#include "CODPtrArray.h"
#include "Geometry.h"

class CBitmap;
class CDC;
class CGifFile;
class CKOMemBitmap;
class CWnd;

struct CODGifFrame {
    HBITMAP bitmap;
    HPALETTE palette;
    int left, top, width, height;
    int transparentFlag;
    int transparentIndex;
    int delay;  // milliseconds
    int disposal;
};

struct CODImageCacheEntry {
    CKOMemBitmap* surface;
    int key;  // frameCount * state + frame
};

class CODImage {
public:
    CODImage();
    CODImage(CWnd* owner, UINT timerId, int redrawMode);
    virtual ~CODImage();
    CODImage(const CODImage&) = delete;
    CODImage& operator=(const CODImage&) = delete;

    void SetOwner(CWnd* owner, UINT timerId, int redrawMode);
    // The bitmap is copied; the caller keeps it. trans: -1 no key, 0 to 3 the colour of a
    // corner pixel (top-left, bottom-left, top-right, bottom-right), else the key colour.
    BOOL SetBitmap(CBitmap* bitmap, int trans, int cellsAcross, int states, int frames, int interval, BOOL vertical);
    BOOL LoadGIF(LPCSTR path);
    void Release();

    virtual void Draw(CDC* dc, const RECT* rect, int state);
    CSize GetSize() const { return CSize(cellWidth, cellHeight); }
    int SetDrawMode(int mode);
    int SetInterval(int milliseconds);
    BOOL SetUseOwnerTimer(BOOL use);
    int GetDrawMode() const { return drawMode; }
    int GetInterval() const { return interval; }
    BOOL GetUseOwnerTimer() const { return useOwnerTimer; }
    int GetKind() const { return kind; }
    BOOL IsEmpty() const { return released; }
    int GetFrameCount() const { return frameCount; }
    int GetStateCount() const { return stateCount; }
    BOOL IsAnimating() const { return animating; }
    int GetFrame();
    void GetCellRect(int state, RECT* out);

    BOOL StartAnimation();
    BOOL StopAnimation(BOOL resetFrame);
    // One step on the owner's timer: the owner's WM_TIMER handler calls it for the timer id.
    virtual int Tick();
    virtual BOOL Start();
    virtual BOOL Stop();
    virtual void Redraw(const RECT* area);

    // Regions for window shapes; the caller owns them.
    HRGN GetOpaqueRegion(const RECT* rect, int state);
    HRGN GetTransparentRegion(const RECT* rect, int state);

private:
    int ClampState(int state) const { return state >= 0 && state < stateCount ? state : 0; }
    RECT CellRect(int state, int atFrame) const;
    BOOL OwnerTimerUsable() const;
    int Advance();
    void DrawCell(HDC hdc, int state, int atFrame, int x, int y);
    void DrawGifFrame(HDC hdc, int atFrame, int x, int y);
    void FillGifBackground(HDC hdc, const CODGifFrame* gifFrame, int x, int y);
    CKOMemBitmap* GetTileCache(int state, int atFrame, int width, int height);
    HRGN TiledOpaqueRegion(const RECT* rect);
    static DWORD WINAPI AnimationThread(void* image);
    void RunAnimationThread();

    int interval = 300;
    int drawMode = 0;
    UINT timerId = 0;
    CWnd* owner = nullptr;
    BOOL useOwnerTimer = TRUE;
    int redrawMode = 1;
    int frameCount = 0;
    int stateCount = 0;
    CKOMemBitmap* surface = nullptr;
    HANDLE thread = nullptr;
    HANDLE stopRequest = nullptr;  // signalled to end the animation thread
    int frame = -1;
    BOOL animating = FALSE;
    int cellWidth = 0;
    int cellHeight = 0;
    RECT lastRect = {0, 0, 0, 0};
    CGifFile* gif = nullptr;
    CODPtrArray gifFrames;
    COLORREF gifBackground = 0;
    int kind = 0;
    BOOL released = TRUE;
    BOOL transparent = FALSE;
    BOOL vertical = FALSE;
    CODPtrArray tileCache;
    RGNDATA* opaqueRegionData = nullptr;
    DWORD opaqueRegionSize = 0;
    std::mutex frameLock;  // the frame, between the animation thread and drawing
};
