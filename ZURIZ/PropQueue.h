// CPropQueue: the item bar's eight slots of item ids (0 = empty). The occupied slots are
// always a prefix: slot 0 is the front (the oldest item, the one the next throw uses). The
// changing operations are virtual so that the bar repaints on each. Window-free.
#pragma once
#include <cstdint>

class CPropQueue {
public:
    static constexpr int kSlots = 8;

    CPropQueue() = default;
    virtual ~CPropQueue() = default;

    virtual int Count() const;
    // 0 outside 0 to 7.
    virtual uint32_t Get(int slot) const;
    // A full queue drops its front to make room; returns 1.
    virtual int Push(uint32_t id);
    // The first slot holding id; 0 when none does.
    virtual int Remove(uint32_t id);
    virtual uint32_t Front() const;
    virtual uint32_t Back() const;
    virtual void Clear();
    virtual void PopBack();
    virtual void PopFront();
    // a, b, c becomes b, c, a.
    virtual void Rotate();

private:
    void RemoveAt(int slot);

    uint32_t m_slots[kSlots] = {};
};
