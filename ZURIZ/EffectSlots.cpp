/*
 * Keeps the effect table as a fixed array whose entries are refilled in place. Running out only
 * zeroes the seconds, so used entries stay packed at the front, and Add's single forward pass
 * meets an entry of the same kind before a free one.
 */
#include "EffectSlots.h"

#include "KOZuriz.h"

CEffectSlots::CEffectSlots() { Reset(); }

void CEffectSlots::Reset()
{
    entries[0].kind = PROP_INVINCIBILITY;
    entries[0].seconds = 0;
    Clear();
}

void CEffectSlots::Clear()
{
    for (int i = 1; i < kCount; ++i) {
        entries[i].kind = 0;
        entries[i].seconds = 0;
    }
}

EffectRecord* CEffectSlots::Entry(int i) { return i >= 0 && i < kCount ? &entries[i] : nullptr; }

// Invincibility accumulates in entry 0 and stops every other effect. Another kind refills its
// own entry or takes the first free one; speed-up and slow-down end each other.
bool CEffectSlots::Add(const EffectRecord& record)
{
    if (record.kind == PROP_INVINCIBILITY) {
        entries[0].kind = PROP_INVINCIBILITY;
        entries[0].seconds += record.seconds;
        for (int i = 1; i < kCount; ++i) entries[i].seconds = 0;
        return true;
    }
    // -1 stands for a kind without an opposite.
    int opposite = record.kind == PROP_SPEEDDOWN ? PROP_SPEEDUP : record.kind == PROP_SPEEDUP ? PROP_SPEEDDOWN : -1;
    bool added = false;
    for (int i = 1; i < kCount; ++i) {
        EffectRecord& e = entries[i];
        // The pass goes on after the record is placed, since the opposite kind may sit further
        // back. Time adds up: 5 seconds left plus 10 arriving gives 15.
        if (e.kind == opposite)
            e.seconds = 0;
        else if (!added && (e.kind == record.kind || e.kind == 0)) {
            e.kind = record.kind;
            e.seconds += record.seconds;
            added = true;
        }
    }
    return added;
}

void CEffectSlots::RemoveKind(int kind)
{
    for (int i = 1; i < kCount; ++i)
        if (entries[i].kind == kind)
            entries[i].seconds = 0;
}
