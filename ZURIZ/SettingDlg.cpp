// CSettingDlg: filling from the key tables, the keys pressed in the fields, the check boxes'
// effects and storing on OK.
#include "SettingDlg.h"

#include "CDataExchange.h"
#include "MessageBox.h"
#include "MessageFunctions.h"
#include "ODCtrlLib.h"

BEGIN_MESSAGE_MAP(CSettingDlg, CODDialog)
    ON_MESSAGE(WM_HOTKEY_ENTER, OnHotKeyEnter)
    ON_COMMAND(kDefaultButton, OnDefault)
    ON_BN_CLICKED(kOnlyLeftRightBox, UpdateArrowKeys)
    ON_BN_CLICKED(kPropTypeBox, UpdateUserKeyLabels)
    ON_BN_DOUBLECLICKED(kPropTypeBox, UpdateUserKeyLabels)
    ON_COMMAND(57670, OnNoCommand)
    ON_COMMAND(4066, OnNoCommand)
    ON_COMMAND(kBackMusicBox, OnNoCommand)
END_MESSAGE_MAP()

const CSettingDlg::Binding CSettingDlg::kFields[kFieldCount] = {
    {5000, kKeyUp},        {5001, kKeyDown},     {5002, kKeyLeft},        {5003, kKeyRight}, {5004, kKeyProp},
    {5005, kKeyUser0},     {5006, kKeyUser1},    {5007, kKeyUser2},       {5008, kKeyUser3}, {5009, kKeyGameSetting},
    {5010, kKeyGameStart}, {5011, kKeyGameHelp}, {5012, kKeyLastPropKey},
};

const CSettingDlg::Binding CSettingDlg::kChecks[kCheckCount] = {
    {kPropTypeBox, kKeyPropType},           {kShowHelpBox, kKeyShowHelp},
    {kBackMusicBox, kKeyDisableBackMusic},  {kGameMusicBox, kKeyDisableGameMusic},
    {kOnlyLeftRightBox, kKeyOnlyLeftRight},
};

namespace {

constexpr int kStaticIds[CSettingDlg::kStaticCount] = {
    4028, 4029, 4026, 4027, 4071, 4039, 4042, 4041, 4040, 4072, 4073, 4047, 4049, 4048, 4000, 4001,
};
// The labels of the User0..User3 fields and their texts by seat and by display position.
constexpr int kUserLabels[4] = {4039, 4042, 4041, 4040};
constexpr UINT kSeatLabelTexts = 57799, kPositionLabelTexts = 57803;
constexpr int kUpField = 5000, kDownField = 5001;

DWORD KeyCodeOf(WPARAM key) { return DWORD(key) + (::GetKeyState(VK_CONTROL) < 0 ? CHotKeyEdit::kCtrl : 0); }

}  // namespace

CSettingDlg::CSettingDlg(CWnd* parent) : CODDialog(kTemplateId, parent) {}

void CSettingDlg::DoDataExchange(CDataExchange* dx)
{
    CODDialog::DoDataExchange(dx);
    for (int i = 0; i < kStaticCount; ++i) DDX_Control(dx, kStaticIds[i], m_statics[i]);
    for (int i = 0; i < kCheckCount; ++i) DDX_Control(dx, kChecks[i].id, m_checks[i]);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
    DDX_Control(dx, kDefaultButton, m_default);
    for (int i = 0; i < kFieldCount; ++i) DDX_ODControl(dx, kFields[i].id, &m_fields[i]);
}

BOOL CSettingDlg::OnInitDialog()
{
    CODDialog::OnInitDialog();
    Fill(theApp.m_keys);
    return TRUE;
}

CHotKeyEdit* CSettingDlg::Field(int id)
{
    for (int i = 0; i < kFieldCount; ++i)
        if (kFields[i].id == id)
            return &m_fields[i];
    return nullptr;
}

CODButton* CSettingDlg::CheckBox(int id)
{
    for (int i = 0; i < kCheckCount; ++i)
        if (kChecks[i].id == id)
            return &m_checks[i];
    return nullptr;
}

CODStatic* CSettingDlg::Label(int id)
{
    for (int i = 0; i < kStaticCount; ++i)
        if (kStaticIds[i] == id)
            return &m_statics[i];
    return nullptr;
}

void CSettingDlg::Fill(const DWORD* keys)
{
    for (int i = 0; i < kFieldCount; ++i) m_fields[i].SetKeyCode(keys[kFields[i].entry]);
    for (int i = 0; i < kCheckCount; ++i) m_checks[i].SetCheck(keys[kChecks[i].entry] != 0, TRUE);
    UpdateArrowKeys();
    UpdateUserKeyLabels();
}

void CSettingDlg::OnDefault() { Fill(theApp.m_defaultKeys); }

void CSettingDlg::UpdateArrowKeys()
{
    const BOOL enabled = !CheckBox(kOnlyLeftRightBox)->GetCheck();
    Field(kUpField)->EnableWindow(enabled);
    Field(kDownField)->EnableWindow(enabled);
}

void CSettingDlg::UpdateUserKeyLabels()
{
    const UINT first = CheckBox(kPropTypeBox)->GetCheck() ? kPositionLabelTexts : kSeatLabelTexts;
    for (int i = 0; i < 4; ++i) {
        CODStatic* label = Label(kUserLabels[i]);
        label->SetText(ResourceText(first + UINT(i)));
        label->Invalidate();
    }
}

void CSettingDlg::ClearKey(DWORD code)
{
    for (CHotKeyEdit& field : m_fields)
        if (field.GetKeyCode() == code)
            field.SetKey(0, FALSE);
}

CHotKeyEdit* CSettingDlg::FocusedField()
{
    const HWND focus = ::GetFocus();
    for (CHotKeyEdit& field : m_fields)
        if (focus && field.GetSafeHwnd() == focus)
            return &field;
    return nullptr;
}

LRESULT CSettingDlg::OnHotKeyEnter(WPARAM key, LPARAM)
{
    ClearKey(KeyCodeOf(key));
    return 0;
}

BOOL CSettingDlg::PreTranslateMessage(MSG* msg)
{
    if (msg->message == WM_KEYDOWN) {
        const DWORD code = KeyCodeOf(msg->wParam);
        if (code == VK_F1)
            return TRUE;
        // The key leaves every field, then reaches the focused one, which takes it; the
        // dialog's own keys (Tab, Esc) do not act while a field has the focus.
        if (FocusedField()) {
            ClearKey(code);
            return FALSE;
        }
    }
    return CODDialog::PreTranslateMessage(msg);
}

void CSettingDlg::OnOK()
{
    for (CHotKeyEdit& field : m_fields) {
        if (field.GetKeyCode())
            continue;
        field.SetFocus();
        ShowMessageBox(m_hWnd, ResourceText(kEmptyFieldText), ResourceText(kCaptionText), MB_OK | MB_ICONERROR);
        return;
    }
    DWORD* keys = theApp.m_keys;
    for (int i = 0; i < kFieldCount; ++i) keys[kFields[i].entry] = m_fields[i].GetKeyCode();
    keys[kKeyShowHelp] = DWORD(CheckBox(kShowHelpBox)->GetCheck());
    const DWORD backMusicOff = DWORD(CheckBox(kBackMusicBox)->GetCheck());
    if (keys[kKeyDisableBackMusic] != backMusicOff) {
        keys[kKeyDisableBackMusic] = backMusicOff;
        theApp.UpdateBackMusic();
    }
    keys[kKeyDisableGameMusic] = DWORD(CheckBox(kGameMusicBox)->GetCheck());
    keys[kKeyOnlyLeftRight] = DWORD(CheckBox(kOnlyLeftRightBox)->GetCheck());
    keys[kKeyPropType] = CheckBox(kPropTypeBox)->GetCheck() ? 1 : 0;
    // Writes local.ini as well.
    theApp.ApplySettings();
    EndDialog(IDOK);
}
