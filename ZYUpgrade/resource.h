// Resource ids of the upgrade tool ZYUpgrade.exe.
#pragma once

#define IDR_UPGRADE_MAINFRAME 128
#define IDD_ZYUPGRADE_DIALOG 102
#define IDC_UPGRADE_STATUS 1002
