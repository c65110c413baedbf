// Driving a list control as its user does: clicks on cells and keys through SendInput, pumped
// the way the program's own loop does it (each message offered to PreTranslateMessage first),
// and a parent that records the editing records with copies of their texts.
#pragma once
#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "CWnd.h"
#include "KeyInput.h"
#include "ListCtrlFixture.h"
#include "MessagePump.h"

// Pumps for ms milliseconds as the program's loop does: each message offered to the window tree.
inline void PumpTranslatedFor(DWORD ms)
{
    PumpOfferingUntil(
        WalkPreTranslateTree, [] { return false; }, ms);
}

// A key pressed and let go.
inline void Tap(WORD key)
{
    InjectKeys({KeyEvent(key, false), KeyEvent(key, true)});
    PumpTranslatedFor(60);
}

struct EditNote {
    int code;
    int row, column, kind;
    HWND editor;
    int character;
    std::string text;
};

struct InputFixture : ListFixture {
    std::vector<EditNote> edits;
    // The parent's answers, after the editing records are noted.
    std::function<LRESULT(NMHDR*)> answer;

    void SetUp() override
    {
        ListFixture::SetUp();
        dialog.onNotify = [this](NMHDR* hdr) -> LRESULT {
            const int code = int(hdr->code);
            if (code == ODLN_BEGINEDIT || code == ODLN_ENDEDIT || code == ODLN_EDITBUTTON) {
                const auto* e = reinterpret_cast<const ODListEditNotify*>(hdr);
                edits.push_back(
                    {code, e->row, e->column, e->editorKind, e->editor, e->character, e->text ? e->text : ""});
            }
            return answer ? answer(hdr) : 0;
        };
    }
    std::vector<EditNote> Edits(int code) const
    {
        std::vector<EditNote> found;
        for (const EditNote& e : edits)
            if (e.code == code)
                found.push_back(e);
        return found;
    }
    // The list with five rows of two texts each.
    void MakeRows(DWORD style)
    {
        Make(style);
        Columns({100, 100});
        Rows({"apple", "banana", "cherry", "date", "elder", "fig", "grape"});
        for (int row = 0; row < list.GetItemCount(); ++row) {
            char text[16];
            wsprintfA(text, "r%d", row);
            list.SetItemText(row, 1, text);
        }
    }
    // A left click inside the text of a visible cell, dx pixels into it, with a key held
    // (0 for none). The key goes down after the cursor has moved: under Wine moving the
    // cursor brings the display's key state back, which knows nothing of injected keys.
    void Click(int position, int columnPosition, int dx = 10, WORD held = 0, bool right = false)
    {
        RECT cell;
        ASSERT_TRUE(list.GetCellRect(position, columnPosition, &cell, 0));
        MoveCursorTo(list.m_hWnd, {cell.left + list.GetCellMargin() + dx, (cell.top + cell.bottom) / 2});
        if (held)
            SendKey(held, true);
        SendMouse(right ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN);
        SendMouse(right ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP);
        if (held)
            SendKey(held, false);
        PumpTranslatedFor(20);
    }
    // The built-in editor, when one is open.
    HWND Editor() const { return FindWindowExA(list.m_hWnd, nullptr, "Edit", nullptr); }
    std::string TextOf(HWND hwnd) const
    {
        char text[512] = "";
        GetWindowTextA(hwnd, text, int(sizeof text));
        return text;
    }
    std::set<int> Selected()
    {
        std::set<int> out;
        for (int row = list.GetFirstSelectedRow(); row != -2; row = list.GetNextSelectedRow(row)) out.insert(row);
        return out;
    }
    int FocusColumn() const
    {
        int column = -9;
        list.GetFocus(&column);
        return column;
    }
    // Pumps until the posted close has taken the editor away.
    bool EditorGone()
    {
        const DWORD until = GetTickCount() + 2000;
        while (Editor() && GetTickCount() < until) PumpTranslatedFor(10);
        return Editor() == nullptr;
    }
};
