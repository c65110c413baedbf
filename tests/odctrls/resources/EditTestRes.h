// Resource ids of the edit and popup menu tests' own resources, built into the test program.
#pragma once

#define IDD_KEYS 201
#define IDC_BEFORE 2001
#define IDC_KEY 2002
#define IDC_PASSWORD 2003
#define IDC_AFTER 2004
#define IDM_MENU 202
#define IDM_PLAIN 3001
#define IDM_CHECKED 3002
#define IDM_GRAYED 3003
#define IDM_CHILD 3004
