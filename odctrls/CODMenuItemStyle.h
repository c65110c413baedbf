// CODMenuItemStyle: one item of the popup menu: its texts, command id, three image slots (own
// images or cells of the menu's image list), a colour table by row and look, its font and
// flags, and the painting of the item into the rectangle the menu gives it. Rests on CODImage
// and CKOImageList.
#pragma once
#include <windows.h>

#include "CString.h"

class CDC;
class CODImage;
class CKOImageList;

class CODMenuItemStyle {
public:
    // Rows of the colour table, and looks.
    enum { kRowBackground, kRowFrame, kRowText, kRowImageFrame, kRowCount };
    enum { kLookNormal, kLookChecked, kLookHot, kLookDisabled, kLookSpare, kLookCount };
    enum { kSlotLeft, kSlotBackground, kSlotRight, kSlotCount };
    static constexpr WORD kNoCell = 0xFFFF;

    CODMenuItemStyle();
    virtual ~CODMenuItemStyle() = default;
    CODMenuItemStyle(const CODMenuItemStyle&) = delete;
    CODMenuItemStyle& operator=(const CODMenuItemStyle&) = delete;

    CString SetText(const CString& value);
    CString GetText() const { return text; }
    CString SetTipText(const CString& value);
    CString GetTipText() const { return tipText; }
    void SetFont(const LOGFONTA* value);
    void GetFont(LOGFONTA* out) const;
    // Out-of-range rows, looks and slots change nothing and give -1, NULL or kNoCell.
    COLORREF SetColor(COLORREF colour, int row, int look);
    COLORREF GetColor(int row, int look) const;
    CODImage* SetImage(int slot, CODImage* image);
    CODImage* GetImage(int slot) const;
    WORD SetCell(int slot, WORD cell);
    WORD GetCell(int slot) const;
    CKOImageList* SetImageList(CKOImageList* list);
    CKOImageList* GetImageList() const { return imageList; }
    UINT SetCommandId(UINT id);
    UINT GetCommandId() const { return commandId; }
    int SetLook(int look);
    int GetLook() const { return look; }
    // Both also set the look: 1 checked, 3 disabled, whatever the value.
    BOOL SetChecked(BOOL value);
    BOOL IsChecked() const { return checked; }
    BOOL SetEnabled(BOOL value);
    BOOL IsEnabled() const { return enabled; }
    BOOL SetAlwaysCommand(BOOL value);
    BOOL IsAlwaysCommand() const { return alwaysCommand; }

    // leftColumn, rightColumn: the menu's image column widths; gap: left column to text.
    void Draw(CDC* dc, LPRECT item, int leftColumn, int gap, int rightColumn);

private:
    static bool ValidSlot(int slot) { return slot >= 0 && slot < kSlotCount; }
    void DrawListCell(CDC* dc, int slot, int x, int y);

    CODImage* images[kSlotCount] = {};
    COLORREF colours[kRowCount][kLookCount];
    CString tipText;
    CString text;
    LOGFONTA font;
    int look = kLookNormal;
    UINT commandId = 0;
    WORD cells[kSlotCount] = {kNoCell, kNoCell, kNoCell};
    CKOImageList* imageList = nullptr;
    BOOL checked = FALSE;
    BOOL enabled = TRUE;
    BOOL alwaysCommand = FALSE;
};
