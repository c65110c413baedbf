// CSettingDlg: the settings, a skinned modal dialog on template 4006 of the game's resource
// library. Thirteen key fields and five check boxes show the application's working key table;
// OK stores them there, writes local.ini and applies them, Cancel drops them. A key pressed in
// a field leaves every other field first, so no two fields hold one key. Rests on CHotKeyEdit
// and the control library's dialog, button and static text. User-interface thread only.
#pragma once
#include "CODButton.h"
#include "CODDialog.h"
#include "CODStatic.h"
#include "HotKeyEdit.h"
#include "Zuriz.h"

class CSettingDlg : public CODDialog {
public:
    enum { kTemplateId = 4006 };
    enum { kDefaultButton = 4025 };
    enum {
        kPropTypeBox = 4067,
        kShowHelpBox = 4031,
        kBackMusicBox = 4024,
        kGameMusicBox = 4023,
        kOnlyLeftRightBox = 4030
    };
    enum { kEmptyFieldText = 57794, kCaptionText = 57787 };
    enum { kFieldCount = 13, kCheckCount = 5, kStaticCount = 16 };

    // A dialog item and the key-table entry it shows.
    struct Binding {
        int id;
        KeyIndex entry;
    };
    // In control order: the first empty field of this order takes the focus on a refused OK.
    static const Binding kFields[kFieldCount];
    static const Binding kChecks[kCheckCount];

    explicit CSettingDlg(CWnd* parent);

    BOOL PreTranslateMessage(MSG* msg) override;

    // The field, check box or static text of a dialog item id; null for another id.
    CHotKeyEdit* Field(int id);
    CODButton* CheckBox(int id);
    CODStatic* Label(int id);

    // Up and Down disabled while OnlyLeftRight is checked.
    void UpdateArrowKeys();
    // The four User keys' labels name display positions while PropType is checked, else seats.
    void UpdateUserKeyLabels();
    void OnDefault();

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    LRESULT OnHotKeyEnter(WPARAM key, LPARAM);
    void OnNoCommand() {}
    DECLARE_MESSAGE_MAP()

private:
    // The fields and check boxes from a key table.
    void Fill(const DWORD* keys);
    // Clears code from every field that holds it.
    void ClearKey(DWORD code);
    CHotKeyEdit* FocusedField();

    CHotKeyEdit m_fields[kFieldCount];
    CODButton m_checks[kCheckCount];
    CODButton m_ok, m_cancel, m_default;
    CODStatic m_statics[kStaticCount];
};
