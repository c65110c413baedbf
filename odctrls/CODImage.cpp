// CODImage: loading, drawing by cell, tiling and stretching, regions and both animations.
// Rests on CKOMemBitmap, CGifFile, BitmapUtil.h and GDI.
#include "CODImage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "BitmapUtil.h"
#include "CWnd.h"
#include "DeviceContexts.h"
#include "GdiHandles.h"
#include "GdiObjects.h"
#include "GifFile.h"
#include "KOMemBitmap.h"

namespace {

// The white space that LoadGIF trims from both ends of a path.
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

// At least a millisecond between steps of the animation thread, so that an interval of 0
// cannot spin it.
constexpr DWORD kMinThreadDelay = 1;

// A GIF frame's bitmap and palette, which the image owns, deleted palette first.
void FreeFrameHandles(HBITMAP bitmap, HPALETTE palette)
{
    const GdiObject<HBITMAP> ownedBitmap(bitmap);
    const GdiObject<HPALETTE> ownedPalette(palette);
}

}  // namespace

CODImage::CODImage() = default;

CODImage::CODImage(CWnd* ownerWindow, UINT ownerTimerId, int ownerRedrawMode)
    : timerId(ownerTimerId), owner(ownerWindow), redrawMode(ownerRedrawMode)
{
}

CODImage::~CODImage() { Release(); }

void CODImage::SetOwner(CWnd* ownerWindow, UINT ownerTimerId, int ownerRedrawMode)
{
    owner = ownerWindow;
    timerId = ownerTimerId;
    redrawMode = ownerRedrawMode;
}

BOOL CODImage::SetBitmap(CBitmap* bitmap, int trans, int cellsAcross, int states, int frames, int newInterval,
                         BOOL verticalLayout)
{
    if (!bitmap || !HBITMAP(*bitmap) || states < 1 || newInterval < 0 || frames < 1 ||
        (!verticalLayout && cellsAcross < 1) || animating)
        return FALSE;
    Release();
    const HBITMAP source = *bitmap;
    CKOMemBitmap* copy = new CKOMemBitmap;
    if (!copy->CreateFromBitmap(source)) {
        delete copy;
        return FALSE;
    }
    surface = copy;
    const int width = surface->GetWidth(), height = surface->GetHeight();
    vertical = verticalLayout;
    transparent = trans != -1;
    if (vertical) {
        cellWidth = width / frames;
        cellHeight = height / states;
    } else {
        cellWidth = width / cellsAcross;
        cellHeight = height;
    }
    if (transparent) {
        GdiObject<HRGN> opaque;
        if (trans >= 0 && trans <= 3) {
            const int x = trans >= 2 ? width - 1 : 0;
            const int y = trans == 1 || trans == 3 ? height - 1 : 0;
            surface->SetColorKeyFromPixel(x, y);
            opaque.Reset(CreateRegionFromBitmapAt(source, x, y));
        } else {
            surface->SetColorKey(COLORREF(trans));
            opaque.Reset(CreateRegionFromBitmap(source, COLORREF(trans)));
        }
        if (opaque.Get()) {
            const DWORD size = GetRegionData(opaque.Get(), 0, nullptr);
            RGNDATA* data = size ? static_cast<RGNDATA*>(malloc(size)) : nullptr;
            if (data && GetRegionData(opaque.Get(), size, data) == size) {
                opaqueRegionData = data;
                opaqueRegionSize = size;
            } else {
                free(data);
            }
        }
    }
    stateCount = states;
    frameCount = frames;
    interval = newInterval;
    {
        std::lock_guard<std::mutex> hold(frameLock);
        frame = 0;
    }
    kind = 1;
    released = FALSE;
    return TRUE;
}

BOOL CODImage::LoadGIF(LPCSTR path)
{
    Release();
    if (!path)
        return FALSE;
    gif = new CGifFile;
    const char* begin = path;
    const char* end = path + strlen(path);
    while (begin < end && IsSpace(*begin)) ++begin;
    while (end > begin && IsSpace(end[-1])) --end;
    const std::string trimmed(begin, end);
    if (gif->OpenFile(trimmed.c_str()) != 0) {
        delete gif;
        gif = nullptr;
        return FALSE;
    }
    gif->GetImageSize(&cellWidth, &cellHeight, &gifBackground);
    int left = 0, top = 0, width = 0, height = 0, flag = 0, index = -1, disposal = 0, delay = 0;
    HBITMAP bitmap = nullptr;
    HPALETTE palette = nullptr;
    while (gif->GetNextImage(&left, &top, &width, &height, &bitmap, &flag, &index, &palette, &disposal, &delay) == 1) {
        CODGifFrame* record = static_cast<CODGifFrame*>(malloc(sizeof(CODGifFrame)));
        if (record)
            *record = {bitmap, palette, left, top, width, height, flag, index, delay, disposal};
        if (!record || !gifFrames.Add(record)) {
            free(record);
            FreeFrameHandles(bitmap, palette);
            continue;
        }
        ++frameCount;
        frame = 0;
        kind = 2;
    }
    stateCount = 1;
    released = FALSE;
    return TRUE;
}

void CODImage::Release()
{
    if (released)
        return;
    StopAnimation(FALSE);
    if (surface) {
        surface->Destroy();
        delete surface;
    }
    delete gif;
    for (int i = 0; i < gifFrames.GetCount(); ++i) {
        CODGifFrame* record = static_cast<CODGifFrame*>(gifFrames[i]);
        FreeFrameHandles(record->bitmap, record->palette);
        free(record);
    }
    gifFrames.RemoveAll();
    for (int i = 0; i < tileCache.GetCount(); ++i) {
        CODImageCacheEntry* entry = static_cast<CODImageCacheEntry*>(tileCache[i]);
        entry->surface->Destroy();
        delete entry->surface;
        delete entry;
    }
    tileCache.RemoveAll();
    free(opaqueRegionData);
    opaqueRegionData = nullptr;
    opaqueRegionSize = 0;
    {
        std::lock_guard<std::mutex> hold(frameLock);
        frame = -1;
    }
    frameCount = stateCount = 0;
    animating = FALSE;
    cellWidth = cellHeight = 0;
    kind = 0;
    transparent = FALSE;
    surface = nullptr;
    gif = nullptr;
    released = TRUE;
}

int CODImage::SetDrawMode(int mode)
{
    const int previous = drawMode;
    drawMode = mode;
    return previous;
}

int CODImage::SetInterval(int milliseconds)
{
    const int previous = interval;
    interval = milliseconds;
    return previous;
}

BOOL CODImage::SetUseOwnerTimer(BOOL use)
{
    const BOOL previous = useOwnerTimer;
    useOwnerTimer = use;
    return previous;
}

int CODImage::GetFrame()
{
    std::lock_guard<std::mutex> hold(frameLock);
    return frame;
}

RECT CODImage::CellRect(int state, int atFrame) const
{
    const int s = ClampState(state);
    int x = 0, y = 0;
    if (vertical) {
        x = atFrame * cellWidth;
        y = s * cellHeight;
    } else {
        x = (frameCount * s + atFrame) * cellWidth;
    }
    return RECT{x, y, x + cellWidth, y + cellHeight};
}

void CODImage::GetCellRect(int state, RECT* out)
{
    if (out)
        *out = CellRect(state, GetFrame());
}

void CODImage::Draw(CDC* dc, const RECT* rect, int state)
{
    if (!dc || !rect || kind == 0 || IsRectEmpty(rect))
        return;
    const int atFrame = GetFrame();
    if (atFrame < 0 || atFrame >= frameCount)
        return;
    lastRect = *rect;
    const HDC hdc = dc->GetSafeHdc();
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (drawMode == 0) {
        DrawCell(hdc, state, atFrame, rect->left, rect->top);
    } else if (drawMode == 1) {
        if (kind == 1) {
            CKOMemBitmap* cache = GetTileCache(state, atFrame, width, height);
            if (!cache)
                return;
            const RECT part = {0, 0, width, height};
            if (transparent)
                cache->DrawTransparent(hdc, &part, rect->left, rect->top);
            else
                cache->Draw(hdc, &part, rect->left, rect->top);
        } else if (cellWidth > 0 && cellHeight > 0) {
            for (int y = rect->top; y < rect->bottom; y += cellHeight)
                for (int x = rect->left; x < rect->right; x += cellWidth) DrawGifFrame(hdc, atFrame, x, y);
        }
    } else {
        const int w = std::max(width, cellWidth), h = std::max(height, cellHeight);
        CDC target;
        target.Attach(hdc);  // borrowed: left to its owner
        CBitmap canvas;      // declared before the DC that holds it, so it outlives it
        CDC memory;
        if (memory.CreateCompatibleDC(&target) && canvas.CreateCompatibleBitmap(&target, w, h)) {
            memory.SelectObject(&canvas);
            BitBlt(memory, 0, 0, w, h, hdc, rect->left, rect->top, SRCCOPY);
            DrawCell(memory, state, atFrame, 0, 0);
            StretchBlt(hdc, rect->left, rect->top, w, h, memory, 0, 0, cellWidth, cellHeight, SRCCOPY);
        }
        target.Detach();
    }
}

void CODImage::DrawCell(HDC hdc, int state, int atFrame, int x, int y)
{
    if (kind == 2) {
        DrawGifFrame(hdc, atFrame, x, y);
        return;
    }
    const RECT cell = CellRect(state, atFrame);
    if (transparent)
        surface->DrawTransparent(hdc, &cell, x, y);
    else
        surface->Draw(hdc, &cell, x, y);
}

void CODImage::DrawGifFrame(HDC hdc, int atFrame, int x, int y)
{
    if (atFrame < 0 || atFrame >= gifFrames.GetCount())
        return;
    const CODGifFrame* record = static_cast<const CODGifFrame*>(gifFrames[atFrame]);
    FillGifBackground(hdc, record, x, y);
    if (!record->bitmap)
        return;
    if (record->transparentFlag)
        DrawTransparentBitmap(record->bitmap, gifBackground, 1, hdc, x + record->left, y + record->top, 0, 0, FALSE);
    else
        DrawBitmap(hdc, record->bitmap, x + record->left, y + record->top);
}

void CODImage::FillGifBackground(HDC hdc, const CODGifFrame* record, int x, int y)
{
    const GdiObject<HRGN> area(CreateRectRgn(x, y, x + cellWidth, y + cellHeight));
    const GdiObject<HRGN> frameArea(CreateRectRgn(x + record->left, y + record->top, x + record->left + record->width,
                                                  y + record->top + record->height));
    const GdiObject<HBRUSH> brush(CreateSolidBrush(gifBackground));
    if (area.Get() && frameArea.Get() && brush.Get() &&
        CombineRgn(area.Get(), area.Get(), frameArea.Get(), RGN_DIFF) != ERROR)
        FillRgn(hdc, area.Get(), brush.Get());
}

CKOMemBitmap* CODImage::GetTileCache(int state, int atFrame, int width, int height)
{
    const int key = frameCount * ClampState(state) + atFrame;
    CODImageCacheEntry* entry = nullptr;
    for (int i = 0; i < tileCache.GetCount() && !entry; ++i) {
        CODImageCacheEntry* candidate = static_cast<CODImageCacheEntry*>(tileCache[i]);
        if (candidate->key == key)
            entry = candidate;
    }
    if (entry && entry->surface->GetWidth() >= width && entry->surface->GetHeight() >= height)
        return entry->surface;
    if (!entry) {
        entry = new CODImageCacheEntry{new CKOMemBitmap, key};
        if (!tileCache.Add(entry)) {
            delete entry->surface;
            delete entry;
            return nullptr;
        }
    }
    CKOMemBitmap* cache = entry->surface;
    if (cache->GetWidth() < width || cache->GetHeight() < height) {
        // Grown to the larger of the old and the asked size, so that it is reused for both.
        if (!cache->Create(std::max(width, cache->GetWidth()), std::max(height, cache->GetHeight())))
            return nullptr;
        COLORREF colourKey = 0;
        if (surface->GetColorKey(&colourKey))
            cache->SetColorKey(colourKey);
    }
    const RECT cell = CellRect(state, atFrame);
    if (cellWidth <= 0 || cellHeight <= 0)
        return cache;
    for (int y = 0; y < cache->GetHeight(); y += cellHeight)
        for (int x = 0; x < cache->GetWidth(); x += cellWidth) cache->Blt(surface, &cell, x, y);
    return cache;
}

BOOL CODImage::StartAnimation()
{
    if (frameCount < 2)
        return FALSE;
    if (!animating)
        animating = Start();
    return animating;
}

BOOL CODImage::StopAnimation(BOOL resetFrame)
{
    if (frameCount < 1)
        return FALSE;
    if (animating && Stop() > 0)
        animating = FALSE;
    if (!animating && resetFrame) {
        std::lock_guard<std::mutex> hold(frameLock);
        frame = 0;
    }
    return !animating;
}

BOOL CODImage::OwnerTimerUsable() const { return useOwnerTimer && owner && IsWindow(owner->GetSafeHwnd()); }

BOOL CODImage::Start()
{
    if (OwnerTimerUsable())
        return SetTimer(owner->GetSafeHwnd(), timerId, UINT(interval), nullptr) != 0;
    stopRequest = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (!stopRequest)
        return FALSE;
    thread = CreateThread(nullptr, 0, AnimationThread, this, 0, nullptr);
    if (!thread) {
        CloseHandle(stopRequest);
        stopRequest = nullptr;
    }
    return thread != nullptr;
}

BOOL CODImage::Stop()
{
    if (thread) {
        SetEvent(stopRequest);
        WaitForSingleObject(thread, INFINITE);
        CloseHandle(thread);
        CloseHandle(stopRequest);
        thread = stopRequest = nullptr;
        return TRUE;
    }
    if (OwnerTimerUsable()) {
        KillTimer(owner->GetSafeHwnd(), timerId);
        return TRUE;
    }
    return FALSE;
}

int CODImage::Tick()
{
    if (kind == 2 && OwnerTimerUsable()) {
        KillTimer(owner->GetSafeHwnd(), timerId);
        const int delay = Advance();
        SetTimer(owner->GetSafeHwnd(), timerId, UINT(delay), nullptr);
    } else {
        Advance();
    }
    return 0;
}

int CODImage::Advance()
{
    RECT area = lastRect;
    if (drawMode == 0) {
        area.right = area.left + cellWidth;
        area.bottom = area.top + cellHeight;
    }
    if (!thread)
        Redraw(&area);
    std::lock_guard<std::mutex> hold(frameLock);
    if (frameCount < 1)
        return interval;
    int delay = interval;
    if (kind == 2 && frame >= 0 && frame < gifFrames.GetCount()) {
        const int own = static_cast<const CODGifFrame*>(gifFrames[frame])->delay;
        if (own > 0)
            delay = own;
    }
    frame = frame + 1 >= frameCount ? 0 : frame + 1;
    return delay;
}

void CODImage::Redraw(const RECT* area)
{
    if (!OwnerTimerUsable())
        return;
    if (redrawMode == 1)
        InvalidateRect(owner->GetSafeHwnd(), area, TRUE);
    else if (redrawMode == 0)
        SendMessageA(owner->GetSafeHwnd(), WM_NCPAINT, 0, 0);
}

DWORD WINAPI CODImage::AnimationThread(void* image)
{
    static_cast<CODImage*>(image)->RunAnimationThread();
    return 0;
}

// The animation thread steps frames only: it never touches the owner window, so that the
// user-interface thread can wait for its end without a send back to itself.
void CODImage::RunAnimationThread()
{
    for (;;) {
        const int delay = Advance();
        if (WaitForSingleObject(stopRequest, std::max(DWORD(delay), kMinThreadDelay)) != WAIT_TIMEOUT)
            return;
    }
}

HRGN CODImage::TiledOpaqueRegion(const RECT* rect)
{
    GdiObject<HRGN> pattern(ExtCreateRegion(nullptr, opaqueRegionSize, opaqueRegionData));
    if (!pattern.Get())
        return CreateRectRgnIndirect(rect);
    if (drawMode == 0) {
        OffsetRgn(pattern.Get(), rect->left, rect->top);
        return pattern.Release();
    }
    const int width = rect->right - rect->left, height = rect->bottom - rect->top;
    HRGN result = CreateRectRgn(0, 0, 0, 0);
    const GdiObject<HRGN> tile(CreateRectRgn(0, 0, 0, 0));
    for (int j = 0; j == 0 || j * cellHeight < height; ++j) {
        for (int i = 0; i == 0 || i * cellWidth < width; ++i) {
            CombineRgn(tile.Get(), pattern.Get(), nullptr, RGN_COPY);
            OffsetRgn(tile.Get(), i * cellWidth, j * cellHeight);
            CombineRgn(result, result, tile.Get(), RGN_OR);
            if (cellWidth <= 0)
                break;
        }
        if (cellHeight <= 0)
            break;
    }
    OffsetRgn(result, rect->left, rect->top);
    return result;
}

HRGN CODImage::GetOpaqueRegion(const RECT* rect, int /*state*/)
{
    if (!rect)
        return nullptr;
    if (!opaqueRegionData || released || drawMode == 2 || !transparent)
        return CreateRectRgnIndirect(rect);
    return TiledOpaqueRegion(rect);
}

HRGN CODImage::GetTransparentRegion(const RECT* rect, int /*state*/)
{
    if (!rect || !opaqueRegionData || released || drawMode == 2 || !transparent || IsRectEmpty(rect))
        return nullptr;
    HRGN whole = drawMode == 0 ? CreateRectRgn(rect->left, rect->top, rect->left + cellWidth, rect->top + cellHeight)
                               : CreateRectRgnIndirect(rect);
    CombineRgn(whole, whole, GdiObject<HRGN>(TiledOpaqueRegion(rect)).Get(), RGN_DIFF);
    return whole;
}
