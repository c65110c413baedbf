// CODWaitDlg: skin values, creation from the skin's template, layout, the progress timer and
// the button.
#include "CODWaitDlg.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "CDataExchange.h"
#include "MessageBox.h"
#include "ODSkin.h"

// Only the timer is routed through the map; the button's click arrives through the OnCommand
// override.
BEGIN_MESSAGE_MAP(CODWaitDlg, CODDialog)
    ON_WM_TIMER()
END_MESSAGE_MAP()

CODWaitDlgValues CODWaitDlg::classValues;

namespace {

// A client rectangle starts at 0,0, so its right and bottom are already the width and height.
SIZE ClientSize(CWnd& wnd)
{
    RECT r;
    wnd.GetClientRect(&r);
    return SIZE{r.right, r.bottom};
}

}  // namespace

// Each dialog starts with a copy of the class values; a later LoadSkin reaches it only through
// ApplySkin.
CODWaitDlg::CODWaitDlg() : values(classValues) {}

// The window must go while the control members still exist, since they are destroyed before the
// base destructor runs.
CODWaitDlg::~CODWaitDlg()
{
    if (m_hWnd)
        DestroyWindow();
}

void CODWaitDlg::LoadSkin()
{
    const char* s = "ODWaitDlg";
    CODWaitDlgValues& v = classValues;
    v.imageId = ODGetSkinInt(s, "ImageID", v.imageId);
    v.textId = ODGetSkinInt(s, "TextID", v.textId);
    v.dialogId = ODGetSkinInt(s, "DialogID", v.dialogId);
    v.btnId = ODGetSkinInt(s, "BtnID", v.btnId);
    v.progressId = ODGetSkinInt(s, "ProgressID", v.progressId);
    ODGetSkinString(s, "Image", v.image, v.image, sizeof v.image);
    v.mode = ODGetSkinInt(s, "Mode", v.mode);
}

// A value whose flag is set belongs to this dialog and survives a skin change; SetMode, for
// instance, sets flags.mode. The rest are taken anew from the class values.
void CODWaitDlg::ApplySkin()
{
    CODDialog::ApplySkin();
    const CODWaitDlgValues& c = classValues;
    if (!flags.imageId)
        values.imageId = c.imageId;
    if (!flags.textId)
        values.textId = c.textId;
    if (!flags.dialogId)
        values.dialogId = c.dialogId;
    if (!flags.btnId)
        values.btnId = c.btnId;
    if (!flags.progressId)
        values.progressId = c.progressId;
    if (!flags.image)
        std::memcpy(values.image, c.image, sizeof values.image);
    if (!flags.mode)
        values.mode = c.mode;
    // Before the window exists there is no picture to refresh; OnInitDialog loads it later from
    // the values just copied.
    if (!picture.GetSafeHwnd())
        return;
    // The animation is stopped before LoadPicture releases the image it is running on.
    picture.GetBkImage().StopAnimation(TRUE);
    LoadPicture();
    picture.GetBkImage().SetInterval(300);
    picture.GetBkImage().StartAnimation();
}

void CODWaitDlg::LoadPicture()
{
    // Marked as the dialog's own, so that the static's skin does not replace it.
    picture.SetImageSet(TRUE);
    picture.GetBkImage().Release();
    ODLoadSkinImage(values.image, &picture.GetBkImage());
}

BOOL CODWaitDlg::Create(CWnd* parent, BOOL withCaption, LPCSTR titleText)
{
    if (titleText)
        title = titleText;
    // Stored before the window is made, because OnInitDialog runs during CreateIndirect and reads
    // it.
    caption = withCaption;
    if (values.dialogId == 0) {
        AfxMessageBox("对话框资源错误", MB_OK);
        return FALSE;
    }
    void* dialogTemplate = ODGetSkinDialog(values.dialogId);
    if (!dialogTemplate)
        return FALSE;
    const BOOL made = CreateIndirect(dialogTemplate, parent);
    // The template belongs to this method and is freed whether or not the dialog could be made.
    std::free(dialogTemplate);
    return made;
}

// Binds the members to the template's controls by the ids in values, so those ids must be right
// before Create is called.
void CODWaitDlg::DoDataExchange(CDataExchange* dx)
{
    CODDialog::DoDataExchange(dx);
    DDX_Control(dx, values.imageId, picture);
    DDX_Control(dx, values.textId, message);
    DDX_Control(dx, values.progressId, progress);
    DDX_Control(dx, values.btnId, button);
}

BOOL CODWaitDlg::OnInitDialog()
{
    // WS_CAPTION contains the WS_BORDER bit, so taking the caption away would also remove the
    // border; it is added back.
    if (caption)
        ModifyStyle(0, WS_CAPTION);
    else
        ModifyStyle(WS_CAPTION, WS_BORDER);
    CODDialog::OnInitDialog();
    button.SetWindowText(buttonText);
    LoadPicture();
    progress.SetRange(0, 100);
    progress.SetPos(0);
    progress.SetPrgMode(1);
    progress.SetText("Waiting...");
    progress.ModifyStyle(0, CODProgressCtrl::kNumberMask);
    progress.SetStep(values.mode == 1 ? -1 : 1);
    return TRUE;
}

int CODWaitDlg::SetMode(int mode)
{
    const int previous = values.mode;
    values.mode = mode;
    flags.mode = TRUE;
    if (previous != mode && m_hWnd)
        Invalidate(TRUE);
    return previous;
}

// Does nothing before Create has succeeded. The texts are stored first because LayOut measures the
// stored ones.
void CODWaitDlg::Show(LPCSTR textValue, LPCSTR buttonValue, UINT period, LPCSTR titleValue)
{
    if (!m_hWnd)
        return;
    if (textValue)
        text = textValue;
    if (buttonValue)
        buttonText = buttonValue;
    if (titleValue)
        title = titleValue;
    interval = period;
    LayOut(period);
    SetWindowText(title);
    CODImage& image = picture.GetBkImage();
    image.SetInterval(300);
    image.StartAnimation();
    // Setting the timer again under the same id replaces the running one, so a repeated Show just
    // changes the period.
    if (period > 0)
        SetTimer(kStepTimer, period);
    picture.Invalidate(TRUE);
    message.Invalidate(TRUE);
    ShowWindow(SW_SHOW);
    UpdateWindow();
    button.SetFocus();
}

void CODWaitDlg::LayOut(UINT period)
{
    const SIZE buttonSize = ClientSize(button);
    const int w0 = buttonText.IsEmpty() ? 0 : buttonSize.cx, h0 = buttonText.IsEmpty() ? 10 : buttonSize.cy + 20;
    SIZE pictureSize, messageSize;
    ODPlacePictureAndMessage(picture, message, text, &pictureSize, &messageSize);
    const int w1 = pictureSize.cx, h1 = pictureSize.cy, w2 = messageSize.cx, h2 = messageSize.cy;
    const int tallest = std::max(h1, h2);
    // With a 32x32 picture, a 150x40 message, an 80x24 button and a 200x12 bar, height is 40 + 44
    // + 10 = 94 and width 192. The bar raises them to 116 and 200, and the margins make the width
    // 220. The bar then sits at y 60 and the button at 70,82, ending 10 above the bottom.
    int height = tallest + h0 + 10, width = std::max(w0, w1 + w2 + 10);
    const SIZE progressSize = ClientSize(progress);
    if (period > 0) {
        width = std::max(width, int(progressSize.cx));
        height += progressSize.cy + 10;
    }
    width += 20;
    {
        CWindowDC dc(this);
        // The minimum width is applied before anything is placed, so the bar's length and the
        // button's centring use the final width.
        width = std::max(width, GetMinWidth(&dc));
    }
    int y = 10 + tallest + 10;
    if (period > 0) {
        progress.MoveWindow(10, y, width - 20, progressSize.cy);
        progress.ShowWindow(SW_SHOW);
        y += progressSize.cy + 10;
    } else {
        progress.ShowWindow(SW_HIDE);
    }
    if (!buttonText.IsEmpty()) {
        button.MoveWindow((width - buttonSize.cx) / 2, y, buttonSize.cx, buttonSize.cy);
        button.SetWindowText(buttonText);
        button.ShowWindow(SW_SHOW);
    } else {
        button.ShowWindow(SW_HIDE);
    }
    RECT window, client;
    GetWindowRect(&window);
    GetClientRect(&client);
    // The sizes so far are for the client area; the frame's share is added so that the client
    // comes out at width by height.
    const int frameW = (window.right - window.left) - client.right,
              frameH = (window.bottom - window.top) - client.bottom;
    SetWindowPos(nullptr, 0, 0, width + frameW, height + frameH, SWP_NOMOVE | SWP_NOZORDER);
    CenterWindow(CWnd::FromHandle(::GetDesktopWindow()));
}

void CODWaitDlg::Hide()
{
    if (!m_hWnd)
        return;
    ShowWindow(SW_HIDE);
    KillTimer(kStepTimer);
}

BOOL CODWaitDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (int(LOWORD(wParam)) != values.btnId)
        return CODDialog::OnCommand(wParam, lParam);
    // Posted rather than sent, so the parent handles it after this handler has returned and the
    // dialog is hidden.
    if (HWND parent = ::GetParent(m_hWnd))
        ::PostMessageA(parent, kCancelMessage, 0, 0);
    Hide();
    return TRUE;
}

// The limit is tested before the step. With the range 0 to 100, mode 0 at 100 goes to 0 and then
// steps to 1, and mode 1 at 0 goes to 100 and then steps down to 99. Any other mode only turns the
// step's sign, so 100 is followed by 99 and 0 by 1.
void CODWaitDlg::OnTimer(UINT_PTR id)
{
    if (id == kStepTimer && progress.GetSafeHwnd()) {
        int lower = 0, upper = 0;
        progress.GetRange(&lower, &upper);
        if (values.mode == 0) {
            if (progress.GetPos() >= upper)
                progress.SetPos(lower);
        } else if (values.mode == 1) {
            if (progress.GetPos() <= lower)
                progress.SetPos(upper);
        } else {
            if (progress.GetPos() >= upper)
                progress.SetStep(-1);
            if (progress.GetPos() <= lower)
                progress.SetStep(+1);
        }
        progress.StepIt();
    }
    CODDialog::OnTimer(id);
}
