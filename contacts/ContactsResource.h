// Resource ids of the contact windows.
#pragma once

// The contact tree's hover card.
#define IDD_CARD 133
#define IDC_CARD_NAME 1012
#define IDC_CARD_COMPANY 1118
#define IDC_CARD_UID 1100
#define IDC_CARD_PHONE 1098
#define IDC_CARD_MOBILE 1096
#define IDC_CARD_QQ 1097
#define IDC_CARD_MSN 1095
#define IDC_CARD_EMAIL 1099
#define IDC_CARD_PHOTO 1713

// The program's icon (in ZY.exe's resources).
#define IDI_CONTACT_PROGRAM 223

// The contact editor.
#define IDD_EDIT_CONTACT 132
#define IDC_EDIT_UID 1252
#define IDC_EDIT_NAME 1015
#define IDC_EDIT_SEX 1014
#define IDC_EDIT_YEAR 1016
#define IDC_EDIT_MONTH 1017
#define IDC_EDIT_DAY 1018
#define IDC_EDIT_NATION 1019
#define IDC_EDIT_PROVINCE 1020
#define IDC_EDIT_CITY 1021
#define IDC_EDIT_COMPANY 1185
#define IDC_EDIT_QQ1 1022
#define IDC_EDIT_QQ2 1023
#define IDC_EDIT_MSN1 1024
#define IDC_EDIT_MSN2 1025
#define IDC_EDIT_MOBILE1 1026
#define IDC_EDIT_MOBILE2 1027
#define IDC_EDIT_PHONE1 1028
#define IDC_EDIT_PHONE2 1029
#define IDC_EDIT_EMAIL1 1030
#define IDC_EDIT_EMAIL2 1031
#define IDC_EDIT_MINIMIZE 1118
#define IDC_EDIT_CLOSE 1059
#define IDC_EDIT_ASK_CARD 1013

// The add-contact chooser.
#define IDD_ADD_CONTACT_PERSON 198
#define IDC_ADD_NEW_ENTRY 1125
#define IDC_ADD_SEARCH_USERS 1126
#define IDC_ADD_NEXT 1127
#define IDC_ADD_CANCEL 1059
#define IDC_ADD_CLOSE 1128

// The merge window: an edit, a combo and a label per field (ContactMerge.cpp's table).
#define IDD_UNITE_CONTACT 158
#define IDC_UNITE_MINIMIZE 1118
#define IDC_UNITE_CLOSE 1059
#define IDC_UNITE_EDIT_FIRST 1500
#define IDC_UNITE_COMBO_FIRST 1600
#define IDC_UNITE_LABEL_FIRST 1700
