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

// The group-name question.
#define IDD_GROUP_NAME 210
#define IDC_GROUP_NAME_PROMPT 1211
#define IDC_GROUP_NAME_EDIT 1212

// The address-book manager; its tool bar's buttons send their own ids as commands.
#define IDD_MANAGER_INFO 147
#define IDC_MANAGER_TREE 1108
#define IDC_MANAGER_LIST 1109
#define IDC_MANAGER_TOOLBAR_PLACE 1110
#define IDC_MANAGER_LINE_TOP 1247
#define IDC_MANAGER_LINE_BOTTOM 1248
#define IDC_MANAGER_SPLITTER 9988
#define IDD_BOOK_TOOLBAR 149
#define ID_MANAGER_ADD 1107
#define ID_MANAGER_DELETE 1246
#define ID_MANAGER_IMPORT 1061
#define ID_MANAGER_MERGE 1101
#define ID_MANAGER_MOVE 1102
#define ID_MANAGER_SORT 1103
#define ID_MANAGER_NONE 1100
#define IDC_TOOLBAR_DISPLAY 1106
#define ID_TOOLBAR_SEARCH 1104
#define IDC_TOOLBAR_SEARCH 1058
#define IDC_TOOLBAR_SEARCH_LABEL 1254

// The manager's icons: tool-bar buttons 20 x 25, tree images 12 x 12 (ContactIcons.rc).
#define IDI_BOOK_ADD 171
#define IDI_BOOK_IMPORT 172
#define IDI_BOOK_MERGE 174
#define IDI_BOOK_MOVE 214
#define IDI_BOOK_DELETE 240
#define IDI_BOOK_GROUP 241
#define IDI_BOOK_CONTACT 242

// The number picker and its row icons (in every program that links the contact windows).
#define IDD_CHOICE_FRIEND 211
#define IDC_CHOICE_SEARCH 1230
#define IDC_CHOICE_LIST 1109
#define IDC_CHOICE_CLOSE 1092
#define IDI_PICK_PHONE 217
#define IDI_PICK_MOBILE 218
