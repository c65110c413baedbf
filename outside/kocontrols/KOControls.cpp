// KOChatEx.ocx: the stand-in chat and avatar controls of the service, one in-process server of
// three class ids (extended chat, chat panel, avatar) that registers itself under
// HKEY_CLASSES_ROOT. Each control checks every call against its table of signatures and
// logs it (KOControlObject.h); the chat window shows its lines and user rows, the avatar a
// picture made from its text.
#include "ControlServer.h"
#include "KOControlObject.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

const CLSID kChatExId = {0xbd09250b, 0xae60, 0x4414, {0x94, 0x21, 0x92, 0x22, 0xd9, 0xd5, 0xdb, 0x9a}};
const CLSID kChatId = {0xae93c5df, 0xa990, 0x11d1, {0xae, 0xbd, 0x52, 0x54, 0xab, 0xdd, 0x2b, 0x69}};
const CLSID kAvatarId = {0x26174e2f, 0x0b86, 0x4d78, {0x81, 0x2b, 0xa8, 0x06, 0x3c, 0xbf, 0x43, 0x33}};

// The chat-panel calls, which both chat controls answer.
// Kept as written: the formatter reads the list of entries as one braced block.
// clang-format off
#define KO_PANEL_CALLS                                                                                 \
    {57, false, "B", 0}, {0x12, true, "T", 0}, {0x13, true, "S", 0}, {35, false, "", 'B'},            \
        {49, false, "ML", 'B'}, {47, false, "MLTTTLL", 'B'}, {64, false, "TL", 'L'}
// clang-format on

const DispSignature kChatExCalls[] = {
    {41, false, "", 0},  {48, false, "LB", 'B'}, {70, false, "B", 0},   {56, false, "", 'B'}, {75, false, "T", 0},
    {81, false, "L", 0}, {82, false, "T", 0},    {83, false, "L", 0},   {84, false, "", 0},   {85, false, "B", 0},
    {86, false, "B", 0}, KO_PANEL_CALLS,         {0, false, nullptr, 0}};

const DispSignature kChatCalls[] = {{70, false, "B", 0},   {71, false, "T", 0}, {72, false, "", 0},
                                    {73, false, "B", 0},   {74, false, "B", 0}, KO_PANEL_CALLS,
                                    {0, false, nullptr, 0}};

const DispSignature kAvatarCalls[] = {
    {8, false, "ML", 'L'},    {20, false, "L", 'L'},     {12, false, "L", 'L'},         {1, false, "P", 'L'},
    {14, false, "L", 'L'},    {10, false, "SSSSP", 'L'}, {23, false, "PLLLLLLLL", 'L'}, {24, false, "PLLLLLLLL", 'L'},
    {18, false, "LLLL", 'L'}, {19, false, "", 'L'},      {38, false, "", 'L'},          {39, false, "LLL", 0},
    {40, false, "TTT", 0},    {0, false, nullptr, 0}};

uint32_t Word(const std::string& block, size_t offset)
{
    if (offset + 4 > block.size())
        return 0;
    uint32_t value = 0;
    std::memcpy(&value, block.data() + offset, 4);
    return value;
}

// The chat controls: lines of text (75) above the user rows (47, 64).
class ChatControl : public KOControlObject {
public:
    using KOControlObject::KOControlObject;

protected:
    void OnCall(DISPID id, const std::vector<DispValue>& args) override
    {
        if (id == 75)
            m_lines.push_back(args[0].text);
        if (id == 49)
            m_widths = ColumnWidths(args[0].block);
        if (id == 47)
            m_rows.push_back(RowText(args[0].block));
        if (id == 64)
            m_rows.push_back(args[0].text + " " + std::to_string(args[1].number));
        if (m_window)
            InvalidateRect(m_window, nullptr, TRUE);
    }

    void Paint(HDC dc, const RECT& client) override
    {
        FillRect(dc, &client, HBRUSH(GetStockObject(WHITE_BRUSH)));
        SetBkMode(dc, TRANSPARENT);
        int y = 2;
        for (const std::vector<std::string>* texts : {&m_lines, &m_rows})
            for (const std::string& text : *texts) {
                TextOutA(dc, 2, y, text.data(), int(text.size()));
                y += 16;
            }
    }

private:
    // The column block: u32 total size, u32 count, a u32 width per column, then the slots.
    static std::vector<uint32_t> ColumnWidths(const std::string& block)
    {
        std::vector<uint32_t> widths;
        const uint32_t count = Word(block, 4);
        for (uint32_t i = 0; i < count && 8 + 4 * (i + 1) <= block.size(); ++i)
            widths.push_back(Word(block, 8 + 4 * i));
        return widths;
    }

    std::string RowText(const std::string& block) const
    {
        std::string row;
        size_t at = 8 + 4 * m_widths.size();
        for (uint32_t width : m_widths) {
            if (at + width > block.size())
                break;
            if (!row.empty())
                row += " | ";
            row += std::string(block.c_str() + at, strnlen(block.c_str() + at, width));
            at += width;
        }
        return row;
    }

    std::vector<std::string> m_lines, m_rows;
    std::vector<uint32_t> m_widths;
};

// The avatar control: a 150 x 190 picture coloured from its text (8), drawn in its window and,
// by 23 and 24, into the device context the caller gives.
class AvatarControl : public KOControlObject {
public:
    AvatarControl() : KOControlObject("avatar", kAvatarId, kAvatarCalls) { MakePicture(); }
    ~AvatarControl() override
    {
        if (m_pictureDc)
            DeleteDC(m_pictureDc);
        if (m_picture)
            DeleteObject(m_picture);
    }

protected:
    void OnCall(DISPID id, const std::vector<DispValue>& args) override
    {
        if (id == 8) {
            m_text.assign(args[0].block.c_str(), strnlen(args[0].block.c_str(), args[0].block.size()));
            MakePicture();
            if (m_window)
                InvalidateRect(m_window, nullptr, TRUE);
        }
        if (id == 23 || id == 24) {
            HDC target = reinterpret_cast<HDC>(static_cast<INT_PTR>(args[0].number));
            BitBlt(target, int(args[1].number), int(args[2].number), int(args[5].number), int(args[6].number),
                   m_pictureDc, int(args[3].number), int(args[4].number), SRCCOPY);
        }
    }

    void Paint(HDC dc, const RECT&) override { BitBlt(dc, 0, 0, kWidth, kHeight, m_pictureDc, 0, 0, SRCCOPY); }

private:
    static constexpr int kWidth = 150, kHeight = 190;

    void MakePicture()
    {
        if (!m_pictureDc) {
            HDC screen = GetDC(nullptr);
            m_pictureDc = CreateCompatibleDC(screen);
            m_picture = CreateCompatibleBitmap(screen, kWidth, kHeight);
            ReleaseDC(nullptr, screen);
            SelectObject(m_pictureDc, m_picture);
        }
        // A colour of the text's own, never the transparent magenta.
        uint32_t hash = 2166136261u;
        for (unsigned char c : m_text) hash = (hash ^ c) * 16777619u;
        const COLORREF colour = RGB(hash & 0x7F, (hash >> 8) & 0xFF, (hash >> 16) & 0x7F);
        HBRUSH brush = CreateSolidBrush(colour);
        RECT all = {0, 0, kWidth, kHeight};
        FillRect(m_pictureDc, &all, brush);
        DeleteObject(brush);
        SetBkMode(m_pictureDc, TRANSPARENT);
        SetTextColor(m_pictureDc, RGB(255, 255, 255));
        TextOutA(m_pictureDc, 4, kHeight / 2, m_text.data(), int(m_text.size()));
    }

    std::string m_text;
    HDC m_pictureDc = nullptr;
    HBITMAP m_picture = nullptr;
};

}  // namespace

// The server's classes, for the common server code (ControlServer.h).
const ControlClass g_controlClasses[] = {
    {&kChatExId, "KOChatEx Control",
     [] { return static_cast<KOControlObject*>(new ChatControl("chatex", kChatExId, kChatExCalls)); }},
    {&kChatId, "KOChat Control",
     [] { return static_cast<KOControlObject*>(new ChatControl("chat", kChatId, kChatCalls)); }},
    {&kAvatarId, "KOAvatar Control", [] { return static_cast<KOControlObject*>(new AvatarControl); }},
    {nullptr, nullptr, nullptr}};
