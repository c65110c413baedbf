// The item bar's queue.
#include "PropQueue.h"

// Keeps the ids packed from slot 0, so the first zero ends the queue and a filled last slot means
// it is full. Removal closes the gap to preserve this, and arrival order with it.
int CPropQueue::Count() const
{
    int n = 0;
    for (const uint32_t id : m_slots) n += id != 0;
    return n;
}

uint32_t CPropQueue::Get(int slot) const { return slot >= 0 && slot < kSlots ? m_slots[slot] : 0; }

void CPropQueue::RemoveAt(int slot)
{
    for (int i = slot; i + 1 < kSlots; ++i) m_slots[i] = m_slots[i + 1];
    m_slots[kSlots - 1] = 0;
}

int CPropQueue::Push(uint32_t id)
{
    // When full, the shift frees the last slot for the new id, so the oldest item is lost.
    if (m_slots[kSlots - 1]) {
        RemoveAt(0);
        m_slots[kSlots - 1] = id;
        return 1;
    }
    for (uint32_t& slot : m_slots)
        if (!slot) {
            slot = id;
            break;
        }
    return 1;
}

int CPropQueue::Remove(uint32_t id)
{
    // Testing id as well keeps a request for 0 from matching an empty slot.
    for (int i = 0; i < kSlots; ++i)
        if (m_slots[i] == id && id) {
            RemoveAt(i);
            return 1;
        }
    return 0;
}

uint32_t CPropQueue::Front() const { return m_slots[0]; }

uint32_t CPropQueue::Back() const
{
    for (int i = kSlots - 1; i >= 0; --i)
        if (m_slots[i])
            return m_slots[i];
    return 0;
}

void CPropQueue::Clear()
{
    for (uint32_t& slot : m_slots) slot = 0;
}

void CPropQueue::PopBack()
{
    for (int i = kSlots - 1; i >= 0; --i)
        if (m_slots[i]) {
            m_slots[i] = 0;
            return;
        }
}

void CPropQueue::PopFront()
{
    if (m_slots[0])
        RemoveAt(0);
}

void CPropQueue::Rotate()
{
    const int n = Count();
    if (n < 2)
        return;
    const uint32_t front = m_slots[0];
    // Only the n occupied slots turn; rotating all eight would bring a zero to the front.
    for (int i = 0; i + 1 < n; ++i) m_slots[i] = m_slots[i + 1];
    m_slots[n - 1] = front;
}
