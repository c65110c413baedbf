// Resource ids of the tooltip and static tests' own resources, built into the test program.
#pragma once

#define IDI_RED 101
#define IDB_FLAG 102
#define IDS_TIP 103
#define IDD_STATICS 104
#define IDC_GRADIENT 1001
#define IDC_TILE 1002
#define IDC_PARENT 1003
#define IDC_ICON_STATIC 1004
#define IDC_BORDER 1005
