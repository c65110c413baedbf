// CFrameList and CFrameCursor: the game's frame animations. A list holds the frames of one
// animation (images keyed on their top-left pixel, each with its delay), filled from GIF data;
// a cursor walks a list on the milliseconds it is given. Several cursors may walk one list.
// User-interface thread only; rests on CKOMemBitmap.
#pragma once
#include <windows.h>

#include <memory>
#include <vector>

#include "KOMemBitmap.h"

struct FrameEntry {
    std::unique_ptr<CKOMemBitmap> image;
    int delay = 0;  // milliseconds
};

class CFrameList {
public:
    CFrameList() = default;
    CFrameList(const CFrameList&) = delete;
    CFrameList& operator=(const CFrameList&) = delete;

    // Replaces the frames with those of GIF data: every frame composed up to itself, keyed on
    // its top-left pixel, with its own delay. 0 when the data is no GIF or cannot be opened
    // (the list is then empty). The frame count is that of the frames the list holds.
    int LoadGif(const void* data, int size);
    // Appends a frame; the list owns the image.
    void Append(std::unique_ptr<CKOMemBitmap> image, int delay);
    void Free();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    int FrameCount() const { return m_frameCount; }
    int FixedDelay() const { return m_fixedDelay; }
    void SetFixedDelay(int ms) { m_fixedDelay = ms; }
    // NULL outside the frames.
    const FrameEntry* Entry(int index) const;

private:
    int m_width = 0, m_height = 0;
    int m_frameCount = 0;
    int m_fixedDelay = 0;  // 0: each frame's own delay
    std::vector<FrameEntry> m_frames;
};

class CFrameCursor {
public:
    CFrameCursor() = default;
    virtual ~CFrameCursor() = default;

    int Attach(const CFrameList* list);
    // 1 when the current frame's delay has been reached (the time then starts again; the
    // excess is dropped).
    int Advance(int ms);
    int Next();
    int Prev();
    int Reset();
    int SeekEnd();
    int SetIndex(int index);
    int GetIndex() const { return m_index; }
    int FrameCount() const { return m_list ? m_list->FrameCount() : 0; }
    int IsEnded() const { return m_ended; }
    // NULL when unattached or outside the list.
    CKOMemBitmap* CurrentImage() const;

private:
    int m_fixedDelay = 0;
    int m_index = 0;
    const CFrameList* m_list = nullptr;
    int m_time = 0;
    int m_ended = 1;
};
