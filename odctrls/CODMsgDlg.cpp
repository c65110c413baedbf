// CODMsgDlg: skin values, button sets and their captions, layout, results and the countdown.
#include "CODMsgDlg.h"

#include <cstdlib>
#include <cstring>
#include <iterator>

#include "CDataExchange.h"
#include "CWinApp.h"
#include "MessageBox.h"
#include "ODCtrlLib.h"
#include "ODSkin.h"

// Runs a message box whose controls come from a skin's dialog template. The constructor copies the
// class-wide skin values, picks the buttons from the type and lets the skin replace their
// captions, so LoadSkin affects only boxes made after it. DoModal leads to OnInitDialog, which
// fills the controls, starts the countdown and has LayOut size everything. The box ends with a
// button's result, IDCANCEL, or -1 when the countdown runs out.
BEGIN_MESSAGE_MAP(CODMsgDlg, CODDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CODMsgDlgValues CODMsgDlg::classValues;

namespace {

using MV = CODMsgDlgValues;

// Key i fills strings[i], and PictureOfType and ButtonSet::list index that same array, so the
// order here must follow the constants of CODMsgDlgValues.
const char* const kStringKeys[MV::kStringCount] = {
    "MB_ICONWARNING", "MB_ICONINFORMATION", "MB_ICONQUESTION", "MB_ICONSTOP",    "MB_ABORTRETRYIGNORE",
    "MB_OKCANCEL",    "MB_RETRYCANCEL",     "MB_YESNO",        "MB_YESNOCANCEL", "MB_OK"};

// captions[i] and results[i] belong to the same button, counted from the left.
struct ButtonSet {
    int list;  // the skin's caption list of the set
    int count;
    const char* captions[3];
    int results[3];
};

// By type & 0x0F; MB_OK also stands for every value without a set of its own.
const ButtonSet& SetOfType(UINT type)
{
    static const ButtonSet kOk = {MV::kOk, 1, {"确定"}, {IDOK}};
    // The position is the type's low four bits, so the order must stay that of the MB_ values:
    // MB_YESNO is 4 and finds the yes/no pair, while 6 lies past the end and gives the single OK
    // button.
    static const ButtonSet kSets[] = {
        kOk,
        {MV::kOkCancel, 2, {"确定", "取消"}, {IDOK, IDCANCEL}},
        {MV::kAbortRetryIgnore, 3, {"放弃", "重试", "忽略"}, {IDABORT, IDRETRY, IDIGNORE}},
        {MV::kYesNoCancel, 3, {"是", "否", "取消"}, {IDYES, IDNO, IDCANCEL}},
        {MV::kYesNo, 2, {"是", "否"}, {IDYES, IDNO}},
        {MV::kRetryCancel, 2, {"重试", "取消"}, {IDRETRY, IDCANCEL}},
    };
    const UINT set = type & 0x0F;
    return set < std::size(kSets) ? kSets[set] : kOk;
}

// A type without an icon flag also gets the warning picture, as does MB_ICONWARNING itself.
int PictureOfType(UINT type)
{
    switch (type & 0xF0) {
    case MB_ICONINFORMATION: return MV::kIconInformation;
    case MB_ICONQUESTION: return MV::kIconQuestion;
    case MB_ICONSTOP: return MV::kIconStop;
    default: return MV::kIconWarning;
    }
}

// The application's name, or the program's file name without its extension.
CString ApplicationName()
{
    if (CWinApp* app = AfxGetApp(); app && app->m_pszAppName && *app->m_pszAppName)
        return app->m_pszAppName;
    char path[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, path, MAX_PATH);
    CString name = path;
    const int slash = name.ReverseFind('\\');
    if (slash >= 0)
        name = name.Mid(slash + 1);
    // "C:\Tools\Edit.exe" has become "Edit.exe" and now turns into "Edit"; a name whose only dot
    // comes first is kept whole.
    const int dot = name.ReverseFind('.');
    if (dot > 0)
        name = name.Left(dot);
    return name;
}

// A client rectangle starts at (0, 0), so its right and bottom are the width and height.
SIZE ClientSize(CWnd& wnd)
{
    RECT r;
    wnd.GetClientRect(&r);
    return SIZE{r.right, r.bottom};
}

}  // namespace

CODMsgDlg::CODMsgDlg(LPCSTR messageText, LPCSTR captionText, UINT messageType, int countdown, BOOL move, CWnd* parent)
    : values(classValues),
      caption(captionText ? captionText : ""),
      text(messageText ? messageText : ""),
      type(messageType),
      seconds(countdown),
      remaining(countdown),
      moving(move)
{
    m_pParentWnd = parent;
    // The standard set must come first: the skin's list then overwrites its captions and perhaps
    // its count, but not the results.
    SetButtonSet();
    ApplyCaptionList();
    if (values.dialogId > 0) {
        dialogTemplate = ODGetSkinDialog(values.dialogId);
        InitModalIndirect(dialogTemplate, parent);
    }
}

CODMsgDlg::~CODMsgDlg()
{
    // The window goes while the member controls and the template still exist.
    if (m_hWnd)
        DestroyWindow();
    std::free(dialogTemplate);
}

// Each present value is passed along as the fallback for its key.
void CODMsgDlg::LoadSkin()
{
    const char* s = "ODMsgDlg";
    MV& v = classValues;
    v.imageId = ODGetSkinInt(s, "ImageID", v.imageId);
    v.textId = ODGetSkinInt(s, "TextID", v.textId);
    v.dialogId = ODGetSkinInt(s, "DialogID", v.dialogId);
    const char* const buttonKeys[kMaxButtons] = {"Btn1ID", "Btn2ID", "Btn3ID", "Btn4ID"};
    for (int i = 0; i < kMaxButtons; ++i) v.buttonIds[i] = ODGetSkinInt(s, buttonKeys[i], v.buttonIds[i]);
    for (int i = 0; i < MV::kStringCount; ++i)
        ODGetSkinString(s, kStringKeys[i], v.strings[i], v.strings[i], sizeof v.strings[i]);
}

void CODMsgDlg::SetButtonSet()
{
    const ButtonSet& set = SetOfType(type);
    buttonCount = set.count;
    for (int i = 0; i < set.count; ++i) {
        captions[i] = set.captions[i];
        results[i] = set.results[i];
    }
}

void CODMsgDlg::ApplyCaptionList()
{
    const char* list = values.strings[SetOfType(type).list];
    if (!list[0])
        return;
    // Each caption goes into a field of its own size; a cut never splits a character.
    char parts[kMaxButtons][kCaptionBytes] = {};
    ODSplitField fields[kMaxButtons];
    for (int i = 0; i < kMaxButtons; ++i) fields[i] = {parts[i], kCaptionBytes};
    const int n = ODSplitString(',', list, kMaxButtons, fields);
    if (n < 1)
        return;
    // A count above kMaxButtons leaves the set's own number of buttons: a yes/no box keeps two,
    // labelled with the first two captions of the list.
    if (n <= kMaxButtons)
        buttonCount = n;
    for (int i = 0; i < n && i < kMaxButtons; ++i) {
        ODCutToWholeCharacters(parts[i]);
        captions[i] = parts[i];
        captions[i].Trim(' ');
    }
}

// LayOut copies the captions into the buttons once, when the dialog opens, so a text set later
// does not reach the screen.
CString CODMsgDlg::SetButtonText(int index, const CString& value)
{
    if (index < 0 || index >= kMaxButtons)
        return CString();
    const CString previous = captions[index];
    captions[index] = value;
    return previous;
}

CString CODMsgDlg::GetButtonText(int index) const
{
    return index >= 0 && index < kMaxButtons ? captions[index] : CString();
}

// The -1 for a missing dialog id is also what an expired countdown returns.
INT_PTR CODMsgDlg::DoModal()
{
    if (values.dialogId == 0) {
        AfxMessageBox("对话框资源错误", MB_OK);
        return -1;
    }
    return CODDialog::DoModal();
}

void CODMsgDlg::DoDataExchange(CDataExchange* dx)
{
    CODDialog::DoDataExchange(dx);
    DDX_Control(dx, values.imageId, picture);
    DDX_Control(dx, values.textId, message);
    // Every button is bound, even those the type does not use, because LayOut has to hide the
    // spare ones.
    for (int i = 0; i < kMaxButtons; ++i) DDX_Control(dx, values.buttonIds[i], buttons[i]);
}

CString CODMsgDlg::TitleWithCountdown() const
{
    if (seconds < 1)
        return caption;
    CString title;
    title.Format("%d ", remaining);
    return title + caption;
}

BOOL CODMsgDlg::OnInitDialog()
{
    // The base call runs DoDataExchange, which attaches the controls; none of them may be used
    // before it.
    CODDialog::OnInitDialog();
    if (caption.IsEmpty())
        caption = ApplicationName();
    // MB_DEFBUTTON2 is 0x100 and gives index 1. An index past the buttons in use sets no focus
    // here.
    const int defaultButton = int((type & 0x300) >> 8);
    if (defaultButton < buttonCount)
        buttons[defaultButton].SetFocus();
    picture.SetImageSet(TRUE);
    picture.GetBkImage().Release();
    ODLoadSkinImage(values.strings[PictureOfType(type)], &picture.GetBkImage());
    if (type & MB_SETFOREGROUND)
        SetForegroundWindow();
    SetWindowText(TitleWithCountdown());
    if (seconds >= 1)
        SetTimer(kCountdownTimer, 1000);
    LayOut();
    CODImage& image = picture.GetBkImage();
    image.SetInterval(300);
    image.StartAnimation();
    if (moving)
        message.GetTextEngine().Run(TRUE);
    CWinApp* app = AfxGetApp();
    // Centring relies on the final size, so it has to follow LayOut.
    CenterWindow(app ? app->m_pMainWnd : nullptr);
    // FALSE keeps the focus set above; TRUE would let the dialog manager place it.
    return FALSE;
}

void CODMsgDlg::LayOut()
{
    int rowWidth = 0, rowHeight = 0;
    for (int i = 0; i < kMaxButtons; ++i) {
        if (i < buttonCount) {
            buttons[i].SetWindowText(captions[i]);
            const SIZE size = ClientSize(buttons[i]);
            rowWidth += size.cx + 10;
            rowHeight = size.cy > rowHeight ? size.cy : rowHeight;
        } else {
            buttons[i].ShowWindow(SW_HIDE);
            buttons[i].EnableWindow(FALSE);
        }
    }
    SIZE pictureSize, messageSize;
    ODPlacePictureAndMessage(picture, message, text, &pictureSize, &messageSize);
    const int w1 = pictureSize.cx, h1 = pictureSize.cy, w2 = messageSize.cx, h2 = messageSize.cy;
    const int tallest = h1 > h2 ? h1 : h2;
    // The 30 is three margins of 10: above the contents, between them and the buttons, and below.
    // With two 75 x 23 buttons, a 32 x 32 picture and a 200 x 40 message, rowWidth is 170, the
    // height 93 and the width 252 + 10 = 262, unless the caption needs more.
    const int height = rowHeight + tallest + 30;
    int width = (rowWidth > w1 + w2 + 20 ? rowWidth : w1 + w2 + 20) + 10;
    {
        CWindowDC dc(this);
        const int captionWidth = GetMinWidth(&dc);
        if (captionWidth > width)
            width = captionWidth;
    }
    const int top = 10 + tallest + 10;
    // The buttons are placed from the last to the first. In the same example right starts at (170
    // + 262) / 2 = 216, so the second button spans 141 to 216 and the first 56 to 131, both at top
    // 60.
    int right = (rowWidth + width) / 2;
    for (int i = buttonCount - 1; i >= 0; --i) {
        const SIZE size = ClientSize(buttons[i]);
        buttons[i].MoveWindow(right - size.cx, top, size.cx, size.cy);
        right -= size.cx + 10;
    }
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // SetWindowPos takes the outer size, so the borders and title bar, measured as window minus
    // client, are added to the client size.
    const int frameW = (window.right - window.left) - client.right,
              frameH = (window.bottom - window.top) - client.bottom;
    SetWindowPos(nullptr, 0, 0, width + frameW, height + frameH, SWP_NOMOVE | SWP_NOZORDER);
}

// Only buttons in use are matched; any other command goes to the base class.
BOOL CODMsgDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    for (int i = 0; i < buttonCount; ++i) {
        if (values.buttonIds[i] == id) {
            EndDialog(results[i]);
            return TRUE;
        }
    }
    return CODDialog::OnCommand(wParam, lParam);
}

// Cancelling gives IDCANCEL even in a box that has no cancel button, such as MB_YESNO.
void CODMsgDlg::OnCancel() { EndDialog(IDCANCEL); }

void CODMsgDlg::OnTimer(UINT_PTR id)
{
    if (id == kCountdownTimer) {
        // Started with 3, the title shows 3, 2 and 1 a second apart, and the third tick closes the
        // box with -1.
        --remaining;
        if (remaining <= 0) {
            KillTimer(kCountdownTimer);
            EndDialog(-1);
        }
        // The cell is read, changed and written back so that its other attributes survive; the
        // direct OnNcPaint call then shows the new number at once.
        CODTxtMovCell cell;
        if (CODTitleBar::text.GetCell(0, 0, &cell)) {
            cell.text = TitleWithCountdown();
            CODTitleBar::text.SetCell(0, 0, cell);
        }
        OnNcPaint();
    }
    CODDialog::OnTimer(id);
}

// The dialog lives on the stack, so its window and template are released before the result reaches
// the caller.
int ODMessageBox(LPCSTR text, LPCSTR caption, UINT type, int seconds, BOOL moving, CWnd* parent)
{
    CODMsgDlg dialog(text, caption, type, seconds, moving, parent);
    return int(dialog.DoModal());
}
