// Resource ids of the list box tests' own resources, built into the test program.
#pragma once

#define IDD_COMBO_HOST 600
#define IDC_COMBO_BEFORE 601
#define IDC_COMBO 602
#define IDC_COMBO_AFTER 603
