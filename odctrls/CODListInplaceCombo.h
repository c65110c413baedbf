// CODListInplaceCombo: a cell editor as a combo box, for lists whose parent supplies it. It
// ends like the in-place edit (Tab, Enter or Esc hand the focus back to the list; any loss of
// the focus ends it) and reports the end once, as ODLN_ENDEDIT. The object owns itself once
// its window exists. User-interface thread only.
#pragma once
#include <windows.h>

#include "Controls.h"

class CODListInplaceCombo : public CComboBox {
public:
    CODListInplaceCombo(int row, int column);
    // Drop-down combos take the character into their edit, unless it is 1 or Enter.
    void StartEdit(int startChar);
    // Reports the end once and closes the editor.
    void EndEdit();

    BOOL PreTranslateMessage(MSG* msg) override;

protected:
    void PostNcDestroy() override;
    int OnCreate(LPCREATESTRUCTA cs);
    UINT OnGetDlgCode() { return DLGC_WANTALLKEYS; }
    void OnFocusLeft() { EndEdit(); }
    DECLARE_MESSAGE_MAP()

private:
    BOOL ending = FALSE;
    int row;
    int column;
    UINT endKey = 13;
    BOOL ownsItself = FALSE;  // set once the window is whole
};
