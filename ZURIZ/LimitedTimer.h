// CLimitedTimer: the round clock of the main game window. Counts whole seconds down from the
// limit (or up from 0 without one) on the tick count it is given, and draws "mm:ss" from a
// strip of eleven digit glyphs ("0" to "9", ":") into the back buffer. User-interface thread
// only; rests on CKOMemBitmap and the skin package.
#pragma once
#include <windows.h>

#include "KOMemBitmap.h"

class CIniFile;
class CPackFile;

class CLimitedTimer {
public:
    CLimitedTimer();
    virtual ~CLimitedTimer() = default;
    CLimitedTimer(const CLimitedTimer&) = delete;
    CLimitedTimer& operator=(const CLimitedTimer&) = delete;

    // [Timer] EnableBack, DisableBack and Number of Skin.ini; returns 1.
    int LoadSkin(CPackFile* package, CIniFile* ini);
    void Start() { StartAt(::GetTickCount()); }
    // Start with the tick count given (the tests' clock).
    void StartAt(DWORD now);
    void Stop() { m_running = 0; }
    // now: the tick count in milliseconds.
    void Tick(DWORD now);
    void Draw(CKOMemBitmap* target);

    // The text the clock shows while running ("%02d:%02d").
    static void FormatValue(DWORD value, char* text, size_t size);

    DWORD m_limit = 0;  // seconds; 0 counts up
    int IsRunning() const { return m_running; }
    DWORD Value() const { return m_value; }
    int DigitWidth() const { return m_digitWidth; }
    int DigitHeight() const { return m_digitHeight; }
    POINT NumberPoint() const { return {m_numberSpec.left, m_numberSpec.top}; }

private:
    CKOMemBitmap m_enabledBack;
    CKOMemBitmap m_disabledBack;
    RECT m_enabledSpec = {};
    RECT m_disabledSpec = {};
    RECT m_numberSpec = {};
    CKOMemBitmap m_digits;
    int m_running = 0;
    DWORD m_value = 0;
    DWORD m_lastTick = 0;
    int m_digitHeight = 0;
    int m_digitWidth = 0;
};
