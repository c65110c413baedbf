// CAboutDlg: the program's about box, template 29890 of the resource library. Nothing in the
// game opens it.
#pragma once
#include "ClassLib.h"

class CAboutDlg : public CDialog {
public:
    enum { kTemplateId = 29890 };
    CAboutDlg() : CDialog(kTemplateId) {}
};
