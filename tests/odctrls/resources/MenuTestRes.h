// Ids of the menu tests' resources.
#pragma once

#define IDM_DROPDOWN 500
#define IDM_CUT 501
#define IDR_TOOLS 510
#define IDR_CUT_TOOLS 511
#define IDB_CHECK 520
#define IDB_CHECK_SELECTED 521
#define IDB_CUT_BITMAP 522

#define ID_OPEN 601
#define ID_SAVE 602
#define ID_CLOSE 603
#define ID_ABOUT 604
#define ID_DEEP 605
