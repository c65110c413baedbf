// Frame lists and their cursors; GIF data is decoded by the foundation's animated image.
#include "FrameList.h"

#include <cstring>

#include "AnimImage.h"
#include "GdiHandles.h"

void CFrameList::Append(std::unique_ptr<CKOMemBitmap> image, int delay)
{
    m_frames.push_back({std::move(image), delay});
    m_frameCount = int(m_frames.size());
}

void CFrameList::Free()
{
    // Destroys the images, so pointers from Entry or CurrentImage end here; the fixed delay stays.
    m_frames.clear();
    m_frameCount = 0;
    m_width = m_height = 0;
}

const FrameEntry* CFrameList::Entry(int index) const
{
    return index >= 0 && index < int(m_frames.size()) ? &m_frames[size_t(index)] : nullptr;
}

int CFrameList::LoadGif(const void* data, int size)
{
    // Emptied before any check, so each failing return leaves no old frames behind.
    Free();
    if (!data || size < 3 || std::memcmp(data, "GIF", 3) != 0)
        return 0;
    CAnimImage gif;
    if (!gif.LoadFromMemory(data, size, 1))
        return 0;
    const AnimImageRecord* record = gif.GetImage(0);
    if (!record)
        return 0;
    m_width = record->width;
    m_height = record->height;
    m_fixedDelay = 0;
    m_frames.reserve(size_t(record->frames.count));
    for (int i = 0; i < record->frames.count; ++i) {
        // Each frame composed up to itself, as a viewer shows it; one that cannot be made is left out.
        const GdiObject<HBITMAP> bitmap(gif.RenderFrame(0, i));
        // A skipped frame closes the gap: if frame 1 of 0..2 fails, frame 2 gets index 1.
        if (!bitmap.Get())
            continue;
        auto image = std::make_unique<CKOMemBitmap>();
        if (!image->CreateFromBitmap(bitmap.Get()))
            continue;
        image->SetColorKeyFromFirstPixel();
        Append(std::move(image), int(record->frames.items[i]->delay));
    }
    return 1;
}

int CFrameCursor::Attach(const CFrameList* list)
{
    if (!list)
        return 0;
    // The list is borrowed and must outlive the cursor. Its fixed delay is copied, so a later
    // SetFixedDelay on the list has no effect here until the next Attach.
    m_list = list;
    m_fixedDelay = list->FixedDelay();
    m_index = 0;
    m_time = 0;
    m_ended = 0;
    return 1;
}

int CFrameCursor::Advance(int ms)
{
    if (m_ended || !m_list)
        return 0;
    m_time += ms;
    int delay = m_fixedDelay;
    // Without a fixed delay the current frame's own applies; a missing entry counts as 0.
    if (delay < 1) {
        const FrameEntry* entry = m_list->Entry(m_index);
        delay = entry ? entry->delay : 0;
    }
    if (m_time < delay)
        return 0;
    // With a delay of 50, a call of 120 ms reports one step and drops 70. The index does not move
    // here; the caller follows with Next.
    m_time = 0;
    return 1;
}

int CFrameCursor::Next()
{
    if (!m_list || m_ended)
        return 0;
    // At the last frame the index stays, so its image remains current while the cursor counts as
    // ended. Advance then returns 0 until Prev, Reset, SetIndex or Attach clears the mark.
    if (m_index + 1 >= m_list->FrameCount()) {
        m_ended = 1;
        return 0;
    }
    ++m_index;
    return 1;
}

int CFrameCursor::Prev()
{
    if (!m_list || m_index <= 0)
        return 0;
    --m_index;
    m_ended = 0;
    return 1;
}

int CFrameCursor::Reset()
{
    if (!m_list)
        return 0;
    m_index = 0;
    m_ended = 0;
    return 1;
}

int CFrameCursor::SeekEnd()
{
    if (!m_list || m_list->FrameCount() == 0)
        return 0;
    m_index = m_list->FrameCount() - 1;
    m_ended = 1;
    return 1;
}

int CFrameCursor::SetIndex(int index)
{
    if (!m_list || index < 0 || index >= m_list->FrameCount())
        return 0;
    m_index = index;
    m_ended = 0;
    return 1;
}

CKOMemBitmap* CFrameCursor::CurrentImage() const
{
    // Entry checks the index anew, so a list reloaded with fewer frames gives null.
    const FrameEntry* entry = m_list ? m_list->Entry(m_index) : nullptr;
    return entry ? entry->image.get() : nullptr;
}
