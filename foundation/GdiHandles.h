// The one family of small owners of GDI handles: a window's and the screen's DC, a scoped
// selection, memory DCs (bare or with a bitmap selected), and objects deleted when they go out
// of scope. Rests on Win32 GDI.
#pragma once
#include <windows.h>

// The DC of a window's client area, released at the end of its scope.
class ClientDC {
public:
    explicit ClientDC(HWND of) : window(of), hdc(::GetDC(of)) {}
    ~ClientDC()
    {
        if (hdc)
            ::ReleaseDC(window, hdc);
    }
    ClientDC(const ClientDC&) = delete;
    ClientDC& operator=(const ClientDC&) = delete;
    operator HDC() const { return hdc; }

private:
    HWND window;
    HDC hdc;
};

// The DC of the whole screen.
class ScreenDC : public ClientDC {
public:
    ScreenDC() : ClientDC(nullptr) {}
};

// `object` selected into `dc` for the scope; the object it replaced goes back at the end.
class SelectedObject {
public:
    SelectedObject(HDC into, HGDIOBJ object)
        : dc(into), previous(into && object ? ::SelectObject(into, object) : nullptr)
    {
    }
    ~SelectedObject()
    {
        if (previous)
            ::SelectObject(dc, previous);
    }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;
    // False when nothing could be selected.
    bool Ready() const { return previous != nullptr; }

private:
    HDC dc;
    HGDIOBJ previous;
};

// A memory DC compatible with `like`, deleted at the end of its scope.
class CompatibleDC {
public:
    explicit CompatibleDC(HDC like) : hdc(::CreateCompatibleDC(like)) {}
    ~CompatibleDC()
    {
        if (hdc)
            ::DeleteDC(hdc);
    }
    CompatibleDC(const CompatibleDC&) = delete;
    CompatibleDC& operator=(const CompatibleDC&) = delete;
    operator HDC() const { return hdc; }

private:
    HDC hdc;
};

// A memory DC compatible with `like`, with `bitmap` selected until it goes out of scope.
class MemoryDC {
public:
    MemoryDC(HDC like, HGDIOBJ bitmap) : hdc(like), selection(hdc, bitmap) {}
    operator HDC() const { return hdc; }
    // False when the DC could not be made or the bitmap not selected.
    bool Ready() const { return hdc && selection.Ready(); }

private:
    CompatibleDC hdc;  // declared first, so the selection ends before the DC goes
    SelectedObject selection;
};

// A GDI object deleted at the end of its scope unless Release hands it on.
template <class Handle>
class GdiObject {
public:
    explicit GdiObject(Handle h = nullptr) : handle(h) {}
    ~GdiObject()
    {
        if (handle)
            ::DeleteObject(handle);
    }
    GdiObject(const GdiObject&) = delete;
    GdiObject& operator=(const GdiObject&) = delete;
    Handle Get() const { return handle; }
    Handle Release()
    {
        Handle h = handle;
        handle = nullptr;
        return h;
    }
    void Reset(Handle h = nullptr)
    {
        if (handle)
            ::DeleteObject(handle);
        handle = h;
    }

private:
    Handle handle;
};

// A memory DC compatible with `like` that owns its bitmap: selected while the DC lives, deleted
// after it.
class BitmapDC {
public:
    BitmapDC(HDC like, HBITMAP owned) : bitmap(owned), dc(like, owned) {}
    operator HDC() const { return dc; }
    // False when the DC or the bitmap could not be made.
    bool Ready() const { return bitmap.Get() && dc.Ready(); }

private:
    GdiObject<HBITMAP> bitmap;  // declared first, so it outlives the DC that holds it
    MemoryDC dc;
};
