// Ids of the dialog tests' resources (DialogTestRes.rc).
#pragma once

#define IDD_CAPTIONED 100
#define IDD_BORDERED 101
#define IDD_PLAIN 102
#define IDB_FLAG 200
#define IDI_RED 201
// One button of each style: IDC_STYLE + the style's type (BS_PUSHBUTTON 0 ... BS_AUTORADIOBUTTON 9).
#define IDC_STYLE 1100
#define IDC_RADIO_A1 1201
#define IDC_RADIO_A2 1202
#define IDC_RADIO_A3 1203
#define IDC_RADIO_B1 1204
#define IDC_LABEL 1301
#define IDC_BUDDY 1401
#define IDC_UPDOWN 1402
