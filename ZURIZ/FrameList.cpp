// Frame lists and their cursors.
#include "FrameList.h"

void CFrameList::Append(std::unique_ptr<CKOMemBitmap> image, int delay)
{
    m_frames.push_back({std::move(image), delay});
    m_frameCount = int(m_frames.size());
}

void CFrameList::Free()
{
    m_frames.clear();
    m_frameCount = 0;
    m_width = m_height = 0;
}

const FrameEntry* CFrameList::Entry(int index) const
{
    return index >= 0 && index < int(m_frames.size()) ? &m_frames[size_t(index)] : nullptr;
}

int CFrameList::LoadGif(const void*, int)
{
    // Decoding the frames waits for the animated image reader; until then a list stays empty.
    Free();
    return 0;
}

int CFrameCursor::Attach(const CFrameList* list)
{
    if (!list) return 0;
    m_list = list;
    m_fixedDelay = list->FixedDelay();
    m_index = 0;
    m_time = 0;
    m_ended = 0;
    return 1;
}

int CFrameCursor::Advance(int ms)
{
    if (m_ended || !m_list) return 0;
    m_time += ms;
    int delay = m_fixedDelay;
    if (delay < 1) {
        const FrameEntry* entry = m_list->Entry(m_index);
        delay = entry ? entry->delay : 0;
    }
    if (m_time < delay) return 0;
    m_time = 0;
    return 1;
}

int CFrameCursor::Next()
{
    if (!m_list || m_ended) return 0;
    if (m_index + 1 >= m_list->FrameCount()) {
        m_ended = 1;
        return 0;
    }
    ++m_index;
    return 1;
}

int CFrameCursor::Prev()
{
    if (!m_list || m_index <= 0) return 0;
    --m_index;
    m_ended = 0;
    return 1;
}

int CFrameCursor::Reset()
{
    if (!m_list) return 0;
    m_index = 0;
    m_ended = 0;
    return 1;
}

int CFrameCursor::SeekEnd()
{
    if (!m_list || m_list->FrameCount() == 0) return 0;
    m_index = m_list->FrameCount() - 1;
    m_ended = 1;
    return 1;
}

int CFrameCursor::SetIndex(int index)
{
    if (!m_list || index < 0 || index >= m_list->FrameCount()) return 0;
    m_index = index;
    m_ended = 0;
    return 1;
}

CKOMemBitmap* CFrameCursor::CurrentImage() const
{
    const FrameEntry* entry = m_list ? m_list->Entry(m_index) : nullptr;
    return entry ? entry->image.get() : nullptr;
}
