// What the plain and the skinned message boxes share: their buttons by the style's button
// bits, their default button by its default bits, and the message's lines and measured size.
#pragma once
#include <string>
#include <vector>

#include "ClassLib.h"

struct MsgBoxButtonSet {
    int count;
    const char* keys[3];  // the skinned box's theme keys of the button pictures
    UINT captions[3];     // string ids of the captions
    int results[3];
};

// By the style's button bits; bits above 5 give the OK box.
const MsgBoxButtonSet& MsgBoxButtons(UINT style);

// The icon by the style's icon bits: the skinned box's theme key and the system's icon.
struct MsgBoxIconChoice {
    const char* key;
    LPCSTR systemIcon;
};
MsgBoxIconChoice MsgBoxIcon(UINT style);

// The index of the default button by the style's default bits; -1 when none is chosen (then
// the first button's result is the default result).
int MsgBoxDefaultButton(UINT style, int buttonCount);

// The message's lines: breaks at CR or LF (a second one directly after belongs to the same
// break) and at a backslash followed by "n". A double-byte character is taken whole, so its
// trail byte is never read as a backslash.
std::vector<std::string> SplitMessageLines(const CString& text);

// The icon and text boxes of a message box, side by side at one top: the shorter one moves
// down to be centred on the taller. The content height is the icon's height + 16 when the
// icon is taller, else the text's height + textPad.
struct MsgBoxContent {
    CRect icon;
    CRect text;
    int height;
};
MsgBoxContent AlignIconAndText(CRect icon, CRect text, int textPad);

// Hides the answer fields (controls 29852 and 29853) that a box does not show: both without
// answers, the first with the hide-first flag. Returns the field left for the answer, or NULL.
CWnd* ShowAnswerFields(CWnd* box, BOOL wantsAnswer, BOOL hideFirst);

// Puts count buttons of one size on one row from (x, y), each size.cx + 10 further right, and
// centres the countdown, keeping its size, between the last button's right edge and the
// content width, and vertically on the row.
void PlaceButtonRow(CWnd* const* buttons, int count, int x, int y, CSize size, CWnd* countdown, int contentWidth);

// Width of the widest line and the sum of (line height + 2), plus 2, in the dialog's font; an
// empty line measures as one blank.
CSize MeasureMessage(CWnd* dialog, const CString& text);
