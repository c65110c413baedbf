// The round clock: whole seconds from the tick count, the remainder carried, and its drawing.
#include "LimitedTimer.h"

#include <cstdio>

#include "SkinImages.h"
#include "SkinValues.h"

namespace {

constexpr char kSource[] = "LimitedTimer";
constexpr int kGlyphs = 11;  // "0" to "9", then ":"

}  // namespace

CLimitedTimer::CLimitedTimer() : m_lastTick(::GetTickCount()) {}

int CLimitedTimer::LoadSkin(CPackFile* package, CIniFile* ini)
{
    struct Piece {
        const char* key;
        CKOMemBitmap* image;
        RECT* spec;
    };
    const Piece pieces[] = {
        {"EnableBack", &m_enabledBack, &m_enabledSpec},
        {"DisableBack", &m_disabledBack, &m_disabledSpec},
        {"Number", &m_digits, &m_numberSpec},
    };
    for (const Piece& piece : pieces) {
        const std::string value = SkinValue(ini, "Timer", piece.key);
        char name[MAX_PATH] = {};
        SplitImageSpec(value.c_str(), name, sizeof name, piece.spec, ',');
        LoadSkinImage(package, name, piece.image, kSource, __LINE__, __LINE__);
    }
    m_digitHeight = m_digits.GetHeight();
    // The strip is cut into eleven equal cells, so 110 pixels give 10 per glyph. A missing or too
    // narrow strip gives 0, and Draw then shows the background without digits.
    m_digitWidth = m_digits.GetWidth() / kGlyphs;
    return 1;
}

void CLimitedTimer::StartAt(DWORD now)
{
    m_lastTick = now;
    // A limit of 0 starts the value at 0, from where Tick counts up.
    m_value = m_limit;
    m_running = 1;
}

void CLimitedTimer::Tick(DWORD now)
{
    if (!m_running)
        return;
    if (now < m_lastTick) {  // the tick count wrapped
        // The time since the last counted second is dropped here and counting goes on from now, so
        // the value neither jumps nor runs out.
        m_lastTick = now;
        return;
    }
    const DWORD elapsed = now - m_lastTick;
    // More than a whole second: exactly 1000 ms does not count yet.
    if (elapsed < 1001)
        return;
    const DWORD seconds = elapsed / 1000;
    // The remainder stays uncounted for the next call: 2350 ms add 2 seconds and put m_lastTick
    // 350 ms before now.
    m_lastTick = now - elapsed % 1000;
    if (m_limit == 0)
        m_value += seconds;
    else
        m_value = m_value > seconds ? m_value - seconds : 0;
}

void CLimitedTimer::FormatValue(DWORD value, char* text, size_t size)
{
    // 75 gives "01:15". Minutes may outgrow two digits, as 6000 gives "100:00"; the largest DWORD
    // still fits Draw's 16 bytes.
    std::snprintf(text, size, "%02u:%02u", unsigned(value / 60), unsigned(value % 60));
}

void CLimitedTimer::Draw(CKOMemBitmap* target)
{
    if (!target)
        return;
    if (!m_running) {
        target->Blt(&m_disabledBack, nullptr, m_disabledSpec.left, m_disabledSpec.top);
        return;
    }
    char text[16];
    FormatValue(m_value, text, sizeof text);
    target->Blt(&m_enabledBack, nullptr, m_enabledSpec.left, m_enabledSpec.top);
    if (m_digitWidth <= 0 || m_digitHeight <= 0)
        return;
    int x = m_numberSpec.left;
    for (const char* c = text; *c; ++c) {
        // Glyph 7 is cut from 7 to 8 digit widths, and the colon is the last cell of the strip.
        const int glyph = *c == ':' ? 10 : *c - '0';
        RECT source = {glyph * m_digitWidth, 0, (glyph + 1) * m_digitWidth, m_digitHeight};
        target->BltKeyed(&m_digits, &source, x, m_numberSpec.top);
        x += m_digitWidth;
    }
}
