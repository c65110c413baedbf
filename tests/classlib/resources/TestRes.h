// Ids of the test resource module classlib_testres.dll.
#pragma once

#define IDI_ONE 101
#define IDI_TWO 102
#define IDR_BUSY 201
#define IDR_ONE_FILE 202
#define IDR_TWO_FILE 203
#define IDD_TEST 301
#define IDD_SMALL 302
#define IDS_HELLO 1001
#define IDS_CHINESE 1002
#define IDS_LONG 1003

#define IDC_BUTTON 1101
#define IDC_REFLECT 1102
#define IDC_REFLECT_EX 1103
#define IDC_EDIT 1104
#define IDC_NUMBER 1105
#define IDC_CHECK 1106
#define IDC_PROGRESS 1107
#define IDC_LABEL 1108
