// Ids of the framework tests' resources.
#pragma once

// Gives the tests numeric ids for the frame, dialogs, controls, string and menu command they use.
#define IDR_TESTFRAME 128
#define IDD_TEST 200
#define IDC_NAME 1001
#define IDC_DRAWN 1002
#define IDC_LABEL 1003
#define IDC_PLAIN 1004
#define IDC_KIND 1005
#define IDC_CLOSE 1006
#define IDD_RICHLIST 201
#define IDC_RICH 1011
#define IDC_LIST 1012
#define IDS_GREETING 300
#define ID_FILE_OPEN_TEST 400
