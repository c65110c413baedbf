// Bounded message pumps for window tests: until a condition holds or the time is up, or for a
// fixed time. Every wait ends.
#pragma once
#include <windows.h>

// One message handled, or up to 10 ms waited for one.
inline void PumpOnce()
{
    MSG msg;
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    } else {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Runs step() until done() or the time is up; done()'s last answer.
template <class Done, class Step>
bool StepUntil(Done done, Step step, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        step();
    }
    return true;
}

// Pumps this thread's messages until done() or the time is up; done()'s last answer.
template <class Done>
bool PumpUntil(Done done, DWORD timeoutMs = 3000)
{
    return StepUntil(done, PumpOnce, timeoutMs);
}

// Waits until done() or the time is up, handling no message meanwhile (what a notification
// would read stays unread); done()'s last answer.
template <class Done>
bool WaitWithoutPumping(Done done, DWORD timeoutMs = 3000)
{
    return StepUntil(
        done, [] { Sleep(1); }, timeoutMs);
}

// As PumpUntil, each message offered to offer(&msg) first, as a message loop offers it to the
// window tree (WalkPreTranslateTree); one that offer takes is not dispatched.
template <class Offer, class Done>
bool PumpOfferingUntil(Offer offer, Done done, DWORD timeoutMs = 3000)
{
    const DWORD start = GetTickCount();
    while (!done()) {
        if (GetTickCount() - start >= timeoutMs)
            return false;
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        } else if (!offer(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    return true;
}

// Pumps for ms milliseconds.
inline void PumpFor(DWORD ms)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < ms) PumpOnce();
}
