// CODListCtrl: the owner-drawn multi-column list "ODListCtrl". It keeps its rows (or, in
// owner-data mode, asks its parent for them through a small cache), draws them itself in the
// skin's colours, carries its own header (CODListHeaderCtrl) and reports to its parent with its
// own WM_NOTIFY codes. A scroll container as parent lends it its skinned bars. Skin section
// "ODListCtrl". User-interface thread only.
#pragma once
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "CODListCellString.h"
#include "CODListHeaderCtrl.h"
#include "CString.h"
#include "CWnd.h"
#include "GdiHandles.h"
#include "KOMemBitmap.h"

class CImageList;
class CKOImageList;
class CODListColumnChooser;

// List styles, in the low word of the window style.
constexpr DWORD ODLS_SINGLESEL = 0x0001;
constexpr DWORD ODLS_SHOWSELALWAYS = 0x0002;
constexpr DWORD ODLS_KEEPCELLCOLORS = 0x0004;
constexpr DWORD ODLS_ALTROWCOLOR = 0x0008;
constexpr DWORD ODLS_HGRID = 0x0010;
constexpr DWORD ODLS_VGRID = 0x0020;
constexpr DWORD ODLS_NOHEADER = 0x0040;
constexpr DWORD ODLS_NOSORTHEADER = 0x0080;
constexpr DWORD ODLS_DRAGOFFHIDES = 0x0100;
constexpr DWORD ODLS_ENTRYROW = 0x0200;
constexpr DWORD ODLS_CUSTOMDRAW = 0x0400;
constexpr DWORD ODLS_OWNERDATA = 0x0800;
constexpr DWORD ODLS_CELLFOCUS = 0x1000;
constexpr DWORD ODLS_HOVERCELL = 0x2000;
constexpr DWORD ODLS_TREEROWS = 0x4000;
constexpr DWORD ODLS_TREE = 0x8000;

// Row state bits.
constexpr DWORD ODLIS_FOCUSED = 0x001;
constexpr DWORD ODLIS_SELECTED = 0x002;
constexpr DWORD ODLIS_BOLD = 0x004;
constexpr DWORD ODLIS_READONLY = 0x008;
constexpr DWORD ODLIS_CUSTOMDRAW = 0x010;
constexpr DWORD ODLIS_COLLAPSED = 0x020;
constexpr DWORD ODLIS_EXPANDED = 0x040;
constexpr DWORD ODLIS_IMAGETINT1 = 0x080;
constexpr DWORD ODLIS_IMAGETINT2 = 0x100;

// Item record mask bits.
constexpr UINT ODLIF_TEXT = 0x001;
constexpr UINT ODLIF_COLOR = 0x002;
constexpr UINT ODLIF_IMAGE = 0x004;
constexpr UINT ODLIF_CHECK = 0x008;
constexpr UINT ODLIF_ROWCOLOR = 0x010;
constexpr UINT ODLIF_EXTRAHEIGHT = 0x020;
constexpr UINT ODLIF_STATE = 0x040;
constexpr UINT ODLIF_DATA = 0x080;
constexpr UINT ODLIF_INDENT = 0x100;
constexpr UINT ODLIF_OVERLAY = 0x200;

// Notification codes; code c has bit ((-2048 - c) mod 32) in the notification mask.
constexpr int ODLN_PAINTEXTRA = -2048;
constexpr int ODLN_CLICK = -2049;
constexpr int ODLN_DBLCLK = -2050;
constexpr int ODLN_SELCHANGING = -2051;
constexpr int ODLN_SELCHANGED = -2052;
constexpr int ODLN_HEADERCLICK = -2053;
constexpr int ODLN_COLUMNCHANGED = -2054;
constexpr int ODLN_ROWDELETED = -2055;
constexpr int ODLN_GETROWDATA = -2056;
constexpr int ODLN_BEGINEDIT = -2057;
constexpr int ODLN_ENDEDIT = -2058;
constexpr int ODLN_KEYDOWN = -2059;
constexpr int ODLN_DIVIDERDBLCLK = -2060;
constexpr int ODLN_RCLICK = -2061;
constexpr int ODLN_EDITBUTTON = -2062;
constexpr int ODLN_CUSTOMDRAW = -2063;
constexpr int ODLN_ITEMEXPANDING = -2064;
constexpr int ODLN_ITEMEXPANDED = -2065;
constexpr int ODLN_HEADERRCLICK = -2066;
constexpr int ODLN_KILLFOCUS = -2067;

// Find record flags.
constexpr UINT ODLFI_TEXT = 0x001;
constexpr UINT ODLFI_PARTIAL = 0x002;
constexpr UINT ODLFI_IMAGE = 0x004;
constexpr UINT ODLFI_CHECK = 0x008;
constexpr UINT ODLFI_DATA = 0x010;
constexpr UINT ODLFI_WRAP = 0x100;
constexpr UINT ODLFI_BACKWARDS = 0x200;

// Column flags beyond the header format of bits 0 to 15.
constexpr DWORD ODLCF_SIZETOCONTENT = 0x10000;
constexpr DWORD ODLCF_SORTARROWROOM = 0x20000;
constexpr DWORD ODLCF_FIXEDWIDTH = 0x40000;
constexpr DWORD ODLCF_SORTCAPTION = 0x80000;
constexpr DWORD ODLCF_NODRAGOFF = 0x100000;
constexpr DWORD ODLCF_IMAGESPACE = 0x1000000;
constexpr DWORD ODLCF_CHECKSPACE = 0x2000000;
constexpr DWORD ODLCF_NOCELLFOCUS = 0x4000000;

struct ODListTreeNode {
    ODListTreeNode* parent = nullptr;
    ODListTreeNode* firstChild = nullptr;
    ODListTreeNode* nextSibling = nullptr;
    int row = -2;
    int ownColumn = -1;
    BOOL expanded = FALSE;
    int level = 0;
};

// Tree item values: the root as a parent, and the insert-after places besides an existing child.
inline ODListTreeNode* const ODLTI_ROOT = reinterpret_cast<ODListTreeNode*>(UINT_PTR(0xFFFF0000));
inline ODListTreeNode* const ODLTI_FIRST = reinterpret_cast<ODListTreeNode*>(UINT_PTR(0xFFFF0001));
inline ODListTreeNode* const ODLTI_LAST = reinterpret_cast<ODListTreeNode*>(UINT_PTR(0xFFFF0002));
inline ODListTreeNode* const ODLTI_SORT = reinterpret_cast<ODListTreeNode*>(UINT_PTR(0xFFFF0003));

// GetNextItem codes and Expand codes.
enum { ODLGN_TOP, ODLGN_NEXT, ODLGN_PREVIOUS, ODLGN_PARENT, ODLGN_CHILD, ODLGN_FOCUSED };
enum { ODLE_COLLAPSE, ODLE_EXPAND, ODLE_TOGGLE };

struct ODListRow {
    CODListCellString cells;
    int rowColor = -1;
    int extraHeight = 0;
    int indent = -1;
    DWORD state = 0;
    DWORD_PTR itemData = 0;
    ODListTreeNode* treeItem = nullptr;
};

struct ODListItem {
    UINT mask;
    int row;  // -1 the entry row
    int column;
    LPSTR text;
    int textSize;
    int textColor;
    int image;
    int check;
    int rowColor;
    int extraHeight;
    int indent;
    DWORD state;
    DWORD_PTR itemData;
    int overlay;
};

struct ODListFindInfo {
    UINT flags;
    LPCSTR text;
    int image;
    int check;
    DWORD_PTR itemData;
};

struct ODListColumn {
    DWORD flags = 0;
    int width = -1;
    int minWidth = 0;
    int maxWidth = 0;
    int image = 0;
    CString text;
};

struct ODListHitTest {
    int x, y;
    UINT flags;
    ODListTreeNode* treeItem;
    int row;
    int column;
    int position;
    int columnPosition;
    RECT cell;
};

struct ODListNotify {
    NMHDR hdr;
    UINT key;
    int x, y;
    UINT flags;
    ODListTreeNode* treeItem;
    int row;
    int column;
    UINT state;
    DWORD_PTR data;
};

struct ODListPaintNotify {
    NMHDR hdr;
    UINT spare;
    int row;
    DWORD state;
    HDC dc;
    RECT rect;
    DWORD_PTR itemData;
};

struct ODListCustomDraw {
    NMHDR hdr;
    ODListItem* item;
    HDC dc;
    RECT rect;
};

struct ODListDataNotify {
    NMHDR hdr;
    ODListItem item;
};

struct ODListEditNotify {
    NMHDR hdr;
    UINT spare;
    int row;
    int column;
    int editorKind;
    HWND editor;
    RECT rect;
    int character;
    LPSTR text;
    DWORD_PTR data;
};

typedef int(CALLBACK* ODListCompareFunc)(int rowA, int columnA, int rowB, int columnB, DWORD_PTR data);

class CODListCtrl : public CWnd {
    DECLARE_DYNCREATE(CODListCtrl)
public:
    static constexpr int kMaxText = 255;  // bytes of a cell text
    static constexpr int kCacheSize = 128;
    static constexpr UINT kHeaderId = 0;
    // Colour ids of SetColor / GetColor.
    enum {
        kColorBackground = 1,
        kColorBkSelected,
        kColorBkSelectedNoFocus,
        kColorText,
        kColorTextSelected,
        kColorTextSelectedNoFocus,
        kColorGrid,
        kColorTreeLines
    };

    CODListCtrl();
    ~CODListCtrl() override;

    using CWnd::Create;
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);

    // The 27 operations of the list, in this order.
    virtual BOOL Init();
    virtual CString GetRowText(int row, char separator);
    virtual int DrawCell(CDC* dc, RECT* rect, ODListItem* item);
    virtual int DrawCellImage(CDC* dc, RECT* rect, ODListItem* item);
    virtual int DrawCellCheck(CDC* dc, RECT* rect, ODListItem* item);
    virtual int DrawCellText(CDC* dc, RECT* rect, ODListItem* item);
    virtual BOOL DrawBackground(CDC* dc, const RECT* rect, COLORREF colour);
    virtual int CompareRows(int rowA, int columnA, int rowB, int columnB);
    virtual int CompareItems(const ODListItem* a, const ODListItem* b);
    virtual BOOL BeginEdit(int position, int columnPosition, int startChar);
    virtual void EndEdit(BOOL store, ODListEditNotify* record);
    virtual LRESULT SendNotify(NMHDR* record);
    virtual void ResetColors();
    virtual int GetWheelScrollLines();
    virtual ODListRow* GetCachedRow(int row);
    virtual ODListRow* CacheRow(int row);
    virtual void UncacheRow(int row);
    virtual ODListRow* GetRowRecord(int row, int column, UINT mask);
    virtual BOOL SetRowRecord(int row, const ODListRow& record);
    virtual void RequestRowData(ODListRow* record, int row, int column, UINT mask);
    // The cell under the pointer, read with its text and the row state (ODLS_HOVERCELL).
    virtual void OnHoverCell(const ODListItem& cell);
    virtual void SelectRange(int position, int otherEnd, BOOL select, BOOL add, BOOL toggle, BOOL notify);
    virtual void DrawRows(CDC* dc);
    virtual void DrawRow(CDC* dc, const RECT& rowRect, const RECT& clip, int position, ODListItem* item, BOOL odd);
    virtual int DrawTreeBox(CDC* dc, int left, int top, int right, int bottom, BOOL expanded);
    virtual void SortRange(int column, int first, int last, BOOL ascending);
    virtual void SortChildren(int column, ODListTreeNode* parent, BOOL ascending, BOOL recursive);

    DWORD GetStyle() const;
    BOOL ModifyStyle(DWORD remove, DWORD add, UINT flags = 0);
    void SetRedraw(BOOL redraw);

    // Rows and cells.
    int GetItemCount() const;
    void SetItemCount(int count);
    BOOL GetItem(ODListItem* item);
    BOOL SetItem(const ODListItem* item, BOOL inserting = FALSE);
    int InsertItem(const ODListItem* item);
    int InsertItem(int row, LPCSTR text, int image = -1, int check = -1, int textColor = -1);
    int AddItem(LPCSTR text, int image = -1, int check = -1, int textColor = -1);
    int AddEntryRow(const ODListItem* item);
    int DeleteItem(int row);
    BOOL DeleteAllItems();
    int GetItemText(int row, int column, LPSTR buffer, int size);
    CString GetItemText(int row, int column);
    BOOL SetItemText(int row, int column, LPCSTR text);
    int GetItemImage(int row, int column);
    BOOL SetItemImage(int row, int column, int image);
    int GetItemCheck(int row, int column);
    BOOL SetItemCheck(int row, int column, int check);
    DWORD_PTR GetItemData(int row);
    BOOL SetItemData(int row, DWORD_PTR data);
    DWORD GetItemState(int row);
    BOOL SetItemState(int row, DWORD state, DWORD mask);
    int FindItem(const ODListFindInfo* info, int column, int start);
    int RowAtPosition(int position) const;
    int PositionOfRow(int row);
    int GetRowAtPosition(int position, ODListRow* out);
    const std::vector<int>& GetDisplayOrder() const { return displayOrder; }
    BOOL SetDisplayOrder(const std::vector<int>& order);
    BOOL MoveRowUp(int position);
    BOOL MoveRowDown(int position);
    // Hit testing and selection.
    int HitTest(ODListHitTest* test);
    void SelectItem(int row, BOOL add);
    void SelectItems(const int* rowList, int count, BOOL add);
    void SelectTreeItem(const ODListTreeNode* item, BOOL add);
    void SelectTreeItems(ODListTreeNode* const* items, int count, BOOL add);
    void SelectAll();
    void InvertSelection();
    void DeselectAll();
    void SelectMatching(int column, LPCSTR pattern, BOOL add);
    void SelectByData(int column, DWORD_PTR value, BOOL add);
    int GetFirstSelectedRow();
    int GetNextSelectedRow(int after);
    int GetSelectedRows(int* out, int capacity);
    std::vector<int> GetSelectedPositions();
    // The focused display position (-2 none, -1 the entry row) and column position.
    int GetFocus(int* column) const;
    BOOL SetFocusCell(int position, int columnPosition);
    BOOL HasFocus() const { return hasFocus; }

    // Colour table, palette, images.
    int InsertColor(int index, COLORREF colour);
    BOOL RemoveColor(int index);
    void RemoveAllColors();
    BOOL SetTableColor(int index, COLORREF colour);
    COLORREF GetTableColor(int index) const;
    BOOL BuildPalette();
    HPALETTE GetPalette() const { return palette.Get(); }
    BOOL SetImageLists(CImageList* images, CImageList* states);
    CKOImageList* GetImageList() const { return imageList.get(); }
    // The colour the image list's highlight looks mix in; FALSE while there is no image list.
    BOOL SetImageTintColor(COLORREF colour);
    BOOL SetBkImage(HBITMAP bitmap);
    BOOL SetBkImage(LPCSTR resourceName);
    void SetFocusRectStyle(COLORREF colour, int penStyle);
    void SetTreeLines(BOOL on);
    BOOL SetDecorationImages(BOOL deleteBitmaps, HBITMAP topLeft, HBITMAP left, HBITMAP top);

    // Columns and the header.
    int InsertColumnDef(int index, const ODListColumn* column, BOOL refreshChooser = TRUE);
    BOOL SetColumnDef(int index, const ODListColumn* column, BOOL refreshChooser = TRUE);
    BOOL DeleteColumnDef(int index);
    BOOL DeleteAllColumnDefs();
    int GetColumnDefCount() const { return int(columns.size()); }
    const ODListColumn* GetColumnDef(int index) const;
    int ShowColumn(int definition, int position);
    BOOL HideColumn(int definition);
    BOOL HideAllColumns();
    BOOL IsColumnShown(int definition);
    int GetShownColumnCount() const;
    int DefOfPosition(int position);
    int PositionOfDef(int definition);
    int GetColumnWidth(int definition) const;
    BOOL SetColumnWidth(int definition, int width);
    BOOL GetSortColumn(int* definition, BOOL* ascending) const;
    void ColumnChanged();
    BOOL SetFirstColumnExtraWidth(int pixels);
    CODListHeaderCtrl* GetHeaderCtrl() { return header.m_hWnd ? &header : nullptr; }
    // The column chooser (CODListColumnChooser.cpp): its window, made before it is set, becomes
    // the header's drop target; NULL lets the old one go. RefreshChooser follows every change
    // of the definitions or of the shown columns. The chooser paints in the list's 3D colours.
    BOOL SetColumnChooser(CODListColumnChooser* chooser);
    CODListColumnChooser* GetColumnChooser() const { return chooser; }
    void RefreshChooser();
    friend class CODListColumnChooser;
    BOOL MeasureCell(int row, int definition, RECT* out, BOOL withoutDecorations);
    void FitColumn(int headerItem);
    int GetTextWidth(LPCSTR text);
    int GetLinesHeight(CFont* font, int lines);
    int MeasureTextHeight(CFont* font, LPCSTR text, const RECT* rect);
    void UpdateHeaderOrder();
    void BeginColumnUpdate();
    void EndColumnUpdate();
    void EnableHeaderDragDrop(BOOL enable);

    // Geometry and scrolling.
    void Layout(int width, int height);
    int GetRowHeight() const { return rowHeight; }
    int GetCellMargin() const { return cellMargin; }
    void SetRowHeight(int height);
    BOOL GetCellRect(int position, int columnPosition, RECT* out, int part);
    BOOL GetCellRectAbs(int position, int columnPosition, RECT* out, int part);
    BOOL GetSubItemRect(int row, int definition, RECT* out, int part);
    BOOL GetSubItemRectAbs(int row, int definition, RECT* out, int part);
    int GetVisibleRange(BOOL wholeRows, int* first, int* last, BOOL backwards);
    int GetVisibleCount(BOOL wholeRows);
    int GetTopPosition();
    BOOL IsRowVisible(int row, BOOL wholeRows);
    void ScrollPageUp();
    void ScrollPageDown();
    // The bars: a scroll container's when the parent is one (asked at each call), else the
    // window's own. Hiding a container's vertical bar repaints the header over the freed room.
    BOOL SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw = TRUE);
    BOOL GetScrollInfo(int bar, SCROLLINFO* info, UINT mask = SIF_ALL);
    void ShowScrollBar(UINT bar, BOOL show = TRUE);
    int GetScrollPos(int bar, BOOL track = FALSE);
    int SetScrollPos(int bar, int position, BOOL redraw);
    void ScrollTo(int bar, int position);
    BOOL EnsureVisible(int row, BOOL wholeRows);
    void EnsureColumnVisible(int columnPosition);
    const RECT& GetRowsRect() const { return rowsRect; }
    const RECT& GetHeaderRect() const { return headerRect; }
    const RECT& GetEntryRowRect() const { return entryRect; }
    int GetTotalWidth() const { return totalWidth; }

    // Sorting.
    BOOL SortByColumn(int definition, BOOL ascending);
    BOOL SetCompareFunction(ODListCompareFunc function, DWORD_PTR data);
    ODListCompareFunc GetCompareFunction() const { return compareFunc; }

    // Tree items (CODListCtrlTree.cpp); ODLTI_ROOT stands for the root where an item is taken.
    ODListTreeNode* InsertTreeItem(const ODListItem* item, ODListTreeNode* parent, ODListTreeNode* after,
                                   int ownColumn = -1);
    ODListTreeNode* InsertTreeItem(LPCSTR text, int image, int check, int textColor, ODListTreeNode* parent,
                                   ODListTreeNode* after, int ownColumn = -1);
    BOOL DeleteTreeItem(ODListTreeNode* item);
    BOOL Expand(ODListTreeNode* item, int code);
    BOOL ExpandAll(ODListTreeNode* item, int code, int depth = -1);
    BOOL EnsureItemVisible(ODListTreeNode* item, BOOL wholeRows);
    ODListTreeNode* GetNextItem(ODListTreeNode* item, int code);
    BOOL ItemHasChildren(const ODListTreeNode* item) const { return item && item->firstChild; }
    BOOL IsParentOf(const ODListTreeNode* a, const ODListTreeNode* b) const;
    BOOL IsAncestorOf(const ODListTreeNode* a, const ODListTreeNode* b) const;
    int GetItemRow(const ODListTreeNode* item) const { return item ? item->row : -1; }
    ODListTreeNode* GetRowItem(int row) const;
    void SetItemOwnColumn(ODListTreeNode* item, int column);
    int CountChildren(ODListTreeNode* item, BOOL recursive);
    void DrawTreeLines(CDC* dc);
    // The selected rows as text lines, in display order, as CF_TEXT.
    void CopyToClipboard();

    // Notifications, options, column layout.
    BOOL SetOption(int option, DWORD_PTR value);
    BOOL SaveColumnState(LPCSTR section, LPCSTR entry);
    BOOL LoadColumnState(LPCSTR section, LPCSTR entry);
    // The column state text of the current layout.
    CString ColumnStateString();
    BOOL ApplyColumnState(LPCSTR text);

    // Skin.
    static void LoadSkin();
    void ApplySkin();
    COLORREF SetColor(int id, COLORREF colour, BOOL redraw);
    COLORREF GetColor(int id) const;
    // Class-wide values: the 13 colours (the 13th, the tree lines, has no skin key) and 4 ids.
    static COLORREF classColors[13];
    static int bkImageID, topLeftImageID, topImageID, leftImageID;
    static char exportSeparator;
    static std::string exportIndent;

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PreSubclassWindow() override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
    void OnPaint();
    // WM_PRINTCLIENT (also reached through WM_PRINT's default handling): the rows drawn straight
    // into the given device context.
    LRESULT OnPrintClient(WPARAM wParam, LPARAM lParam);
    LRESULT OnQueryNewPalette(WPARAM wParam, LPARAM lParam);
    LRESULT OnPaletteChanged(WPARAM wParam, LPARAM lParam);
    BOOL OnEraseBkgnd(CDC*) { return TRUE; }
    void OnNcPaint();
    void OnDestroy();
    void OnSize(UINT type, int cx, int cy);
    void OnHScroll(UINT code, UINT pos, CWnd* bar);
    void OnVScroll(UINT code, UINT pos, CWnd* bar);
    int ThumbPosition(int bar, UINT pos);
    void OnNcCalcSize(BOOL calcValidRects, NCCALCSIZE_PARAMS* params);
    void OnSetFocus(CWnd* old);
    void OnKillFocus(CWnd* next);
    UINT OnGetDlgCode() { return DLGC_WANTARROWS; }
    // Mouse, keys, the wheel and the editor's end (CODListCtrlInput.cpp, CODListCtrlEdit.cpp).
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonDblClk(UINT flags, CPoint point);
    void OnRButtonDown(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    BOOL OnMouseWheel(UINT flags, short delta, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnChar(UINT ch, UINT repeat, UINT flags);
    BOOL OnSetCursor(CWnd* wnd, UINT hitTest, UINT message);
    LRESULT OnSettingChange(WPARAM wParam, LPARAM lParam);
    void OnEditorEnded(NMHDR* hdr, LRESULT* result);
    DECLARE_MESSAGE_MAP()

    // Colours in the order of classColors.
    enum {
        cBackground,
        cBkSelected,
        cBkSelectedNoFocus,
        cText,
        cTextSelected,
        cTextSelectedNoFocus,
        cGrid,
        c3DFace,
        c3DLight,
        c3DShadow,
        c3DHilight,
        c3DDarkShadow,
        cTreeLines,
        kColorCount
    };
    COLORREF colors[kColorCount];

private:
    LRESULT OnSetFontMessage(WPARAM wParam, LPARAM lParam);
    LRESULT OnListViewMessage(UINT message, WPARAM wParam, LPARAM lParam);
    void HeaderItemClicked(int item);
    void HeaderItemChanged(const NMHEADERA* info);
    LRESULT HeaderEndDrag(const NMHEADERA* info);
    void HeaderDividerDblClk(int item);
    // The header item as wide as its widest measured cell; the leftmost column's cells start
    // at their indent when countIndent is set (FitColumn), at 0 otherwise (a divider double click).
    void FitHeaderItem(int headerItem, BOOL countIndent);
    void FillNotify(NMHDR* hdr, int code);
    LRESULT NotifyRow(int code, int row, int column, UINT state, DWORD_PTR data);
    int DefOfItem(int headerItem) const;
    int HeaderItemOfPosition(int position);
    int HeaderItemWidth(int headerItem) const;
    void SetHeaderItemWidth(int headerItem, int width);
    void RecalcTotalWidth();
    int TextWidthIn(HFONT font, LPCSTR text);
    int FirstOfPageEndingAt(int last);
    BOOL SubItemRect(int row, int definition, RECT* out, int part, BOOL (CODListCtrl::*cellRect)(int, int, RECT*, int));
    BOOL ReadCell(int row, int column, ODListItem* item, char* buffer, int size);
    void TileSurface(CDC* dc, CKOMemBitmap& surface, const RECT& area, int originX, int originY);
    // The paint steps into dc: off screen and copied, or for printing straight into dc.
    void Paint(HDC dc, BOOL printing);
    void ShiftDefsInHeader(int from, int delta);
    int RowDrawnHeight(const ODListRow& row) const;
    int RowDrawnHeightAt(int position);
    void ApplyHScroll();
    void ApplyVScroll();
    void InvalidateRow(int row);
    DWORD RowState(int row);
    void StoreRowState(int row, DWORD state);
    // After a state change: an owner-data row (or any, while owner rows are kept) leaves the cache.
    void DropCachedRow(int row);
    // Changes a row's selected bit: FALSE when the parent vetoes (notify) or nothing changes.
    BOOL ChangeSelection(int row, DWORD newState, BOOL notify);
    void HitCellPart(ODListHitTest* test);
    void ClearCellFocusState(int position);
    void DrawFocusRect(CDC* dc, RECT r);
    int CountRows() const { return int(rows.size()); }
    BOOL ValidRow(int row) const;
    void BuildFonts(const LOGFONTA& base);
    BOOL CopyImageList(std::unique_ptr<CKOImageList>& own, CImageList* source, int* width, int* height);
    void DeleteRowNotify(int row);
    void AfterRowsGone(int deletedPosition);
    void RepairFocusAfterOrder(int focusedRow);
    // Input helpers (CODListCtrlInput.cpp).
    LRESULT NotifyMouse(int code, UINT keyFlags, const ODListHitTest& hit);
    BOOL MayTakeFocus(int columnPosition);
    void MoveFocusByKey(int target, BOOL ctrl, BOOL shift);
    void StepFocusColumn(int step);
    void FocusTreeItem(ODListTreeNode* item);
    BOOL TreeKey(UINT key);
    void ToggleByMouse(const ODListHitTest& hit);
    int InsertRow(const ODListItem* item);
    int RemoveRow(int row);
    void FollowInsertedRow(int row);
    void FollowRemovedRow(int row);
    void FollowAllRowsRemoved();
    // The list shows `count` positions from now on: a focus or a listed row beyond them goes.
    void LimitToCount(int count);
    // The listed selection becomes the list's own rows whose selected bit is set.
    void ListOwnSelectedRows();
    void KeepPageFull(int position);
    // Tree helpers (CODListCtrlTree.cpp).
    struct TreeFocus {
        ODListTreeNode* item;
        int position;  // kept when no tree row had the focus (-1 the entry row, -2 none)
    };
    ODListTreeNode* TreeNode(ODListTreeNode* item) { return item == ODLTI_ROOT ? &treeRoot : item; }
    TreeFocus TakeTreeFocus();
    void RestoreTreeFocus(TreeFocus focus);
    void LinkChild(int column, ODListTreeNode* parent, ODListTreeNode* after, ODListTreeNode* item, BOOL ascending);
    BOOL ComesBefore(int column, ODListTreeNode* item, ODListTreeNode* sibling, BOOL ascending);
    void RebuildDisplay();
    void AppendDisplayed(ODListTreeNode* parent);
    void DeleteSubtree(ODListTreeNode* item);
    void ExpandBelow(ODListTreeNode* item, int code, int depth);
    void AfterExpand(TreeFocus focus);
    void DeselectBelow(ODListTreeNode* item);
    void FreeTreeItems(ODListTreeNode* parent);
    BOOL IsOwnItem(const ODListTreeNode* item) const;
    void SortTree(int column, BOOL ascending);
    BOOL treeDeleting = FALSE;  // while the parent hears of deleted rows, no other deletion or insertion

    BOOL createdByCreate = FALSE;
    BOOL redrawOn = TRUE;
    int cellMargin = 6;
    int wheelScrollLines = 3;
    DWORD style = 0;
    BOOL extraHeightsOn = TRUE;
    BOOL horzBarAllowed = TRUE;
    LOGFONTA normalLogFont = {};
    LOGFONTA boldLogFont = {};
    GdiObject<HFONT> normalFont;
    GdiObject<HFONT> boldFont;
    std::unique_ptr<CKOImageList> imageList, stateImageList;
    int imageWidth = 0, imageHeight = 0;
    int checkWidth = 8, checkHeight = 8;
    std::vector<COLORREF> colorTable;
    GdiObject<HPALETTE> palette;
    int gridPenStyle = PS_SOLID;
    UINT checkFrameLook = DFCS_FLAT;
    int imageDrawMode = 0;
    DWORD option13 = 0xFFFFFF;
    CString emptyText;
    CString sortCaption = "Sort by: %s";
    RECT headerAreaRect = {}, headerRect = {}, entryRect = {}, rowsRect = {};
    int defaultColumnWidth = 200;
    int rowHeight = 10;
    int totalWidth = 0;
    int displayCount = 0;
    std::vector<ODListColumn> columns;
    std::vector<ODListRow> rows;
    ODListTreeNode treeRoot;
    BOOL entryRowInUse = FALSE;
    ODListRow entryRow;
    BOOL keepOwnerRows = TRUE;
    int cacheKeys[kCacheSize];
    ODListRow cache[kCacheSize];
    std::vector<int> selectedRows;
    BOOL headerOrderDirty = FALSE;
    std::vector<int> headerOrder;
    BOOL hasFocus = FALSE;
    int focusPos = -2, focusColumn = -1;
    int anchorPos = 0;
    std::vector<int> displayOrder;
    int firstColumnExtra = 0;
    BOOL extraApplied = FALSE;
    int extraHeaderItem = -1;
    BOOL typeToEdit = FALSE;
    BOOL orderDirty = FALSE;
    std::vector<int> positionMap;  // row -> position, -2 when not displayed
    int editRow = -2, editColumn = -1;
    HWND editWindow = nullptr;
    BOOL editEnding = FALSE;       // the parent is hearing of the editor's end
    std::vector<int> rowsLeaving;  // rows whose deletion the parent is hearing of, innermost last
    BOOL clearing = FALSE;         // every row is being announced before the list empties
    ODListCompareFunc compareFunc = nullptr;
    DWORD_PTR compareData = 0;
    CODListHeaderCtrl header;
    CODListColumnChooser* chooser = nullptr;
    CKOMemBitmap bkImage;
    int bkWidth = 0, bkHeight = 0;
    std::vector<RGBQUAD> bkColourTable;  // the background bitmap's own colour table, for the palette
    std::unique_ptr<CKOMemBitmap> topLeftImage, leftImage, topImage;
    DWORD notifyMask = 0xFFFFFFFF;
    COLORREF focusRectColor = 0;
    int focusRectPen = PS_DOT;
    BOOL treeLinesOn = FALSE;
    BOOL relayoutGuard = FALSE;
    BOOL ownHeaderChange = FALSE;
    BOOL hidingBar = FALSE;  // item changes the list makes itself are not echoed
};
