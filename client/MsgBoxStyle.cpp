// The message boxes' shared style tables and text measurement.
#include "MsgBoxStyle.h"

#include <algorithm>

#include "UiHelpers.h"

namespace {

const MsgBoxButtonSet kButtonSets[] = {
    {1, {"IDOK"}, {29700}, {IDOK}},
    {2, {"IDOK", "IDCANCEL"}, {29700, 29706}, {IDOK, IDCANCEL}},
    {3, {"IDABORT", "IDRETRY", "IDIGNORE"}, {29701, 29702, 29703}, {IDABORT, IDRETRY, IDIGNORE}},
    {3, {"IDYES", "IDNO", "IDCANCEL"}, {29704, 29705, 29706}, {IDYES, IDNO, IDCANCEL}},
    {2, {"IDYES", "IDNO"}, {29704, 29705}, {IDYES, IDNO}},
    {2, {"IDRETRY", "IDCANCEL"}, {29702, 29706}, {IDRETRY, IDCANCEL}},
};

}  // namespace

const MsgBoxButtonSet& MsgBoxButtons(UINT style)
{
    const UINT bits = style & MB_TYPEMASK;
    return kButtonSets[bits < std::size(kButtonSets) ? bits : 0];
}

MsgBoxIconChoice MsgBoxIcon(UINT style)
{
    switch (style & MB_ICONMASK) {
    case MB_ICONHAND: return {"ICONHAND", IDI_HAND};
    case MB_ICONQUESTION: return {"ICONQUESTION", IDI_QUESTION};
    case MB_ICONEXCLAMATION: return {"ICONEXCLAMATION", IDI_EXCLAMATION};
    case MB_ICONASTERISK: return {"ICONASTERISK", IDI_ASTERISK};
    default: return {"IDI_EXCLAMATION", IDI_EXCLAMATION};
    }
}

int MsgBoxDefaultButton(UINT style, int buttonCount)
{
    switch (style & MB_DEFMASK) {
    case MB_DEFBUTTON1: return 0;
    case MB_DEFBUTTON2: return buttonCount >= 2 ? 1 : -1;
    case MB_DEFBUTTON3: return buttonCount >= 3 ? 2 : -1;
    default: return -1;
    }
}

std::vector<std::string> SplitMessageLines(const CString& text)
{
    std::vector<std::string> lines(1);
    const std::string& s = text.str();
    for (size_t i = 0; i < s.size(); ++i) {
        const char c = s[i];
        if (IsDBCSLeadByte(BYTE(c)) && i + 1 < s.size()) {
            lines.back() += s.substr(i, 2);
            ++i;
        } else if (c == '\r' || c == '\n') {
            if (i + 1 < s.size() && (s[i + 1] == '\r' || s[i + 1] == '\n'))
                ++i;
            lines.emplace_back();
        } else if (c == '\\' && i + 1 < s.size() && s[i + 1] == 'n') {
            ++i;
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

MsgBoxContent AlignIconAndText(CRect icon, CRect text, int textPad)
{
    const int ih = icon.Height(), th = text.Height();
    if (ih > th) {
        text.OffsetRect(0, (ih - th) / 2);
        return {icon, text, ih + 16};
    }
    icon.OffsetRect(0, (th - ih) / 2);
    return {icon, text, th + textPad};
}

CWnd* ShowAnswerFields(CWnd* box, BOOL wantsAnswer, BOOL hideFirst)
{
    CWnd* first = box->GetDlgItem(29852);
    CWnd* second = box->GetDlgItem(29853);
    if (!wantsAnswer) {
        first->ShowWindow(SW_HIDE);
        second->ShowWindow(SW_HIDE);
        return nullptr;
    }
    if (!hideFirst)
        return first;
    first->ShowWindow(SW_HIDE);
    return second;
}

void PlaceButtonRow(CWnd* const* buttons, int count, int x, int y, CSize size, CWnd* countdown, int contentWidth)
{
    for (int i = 0; i < count; ++i, x += size.cx + 10) buttons[i]->MoveWindow(x, y, size.cx, size.cy);
    const CRect r = ChildRectIn(countdown->GetParent(), countdown);
    const int lastRight = x - 10;
    countdown->MoveWindow(lastRight + (contentWidth - lastRight - r.Width()) / 2, y + (size.cy - r.Height()) / 2,
                          r.Width(), r.Height());
}

CSize MeasureMessage(CWnd* dialog, const CString& text)
{
    int width = 0, height = 2;
    for (const std::string& line : SplitMessageLines(text)) {
        const CSize size = line.empty() ? DialogTextExtent(dialog, " ") : DialogTextExtent(dialog, line.c_str());
        width = std::max(width, int(size.cx));
        height += size.cy + 2;
    }
    return CSize(width, height);
}
