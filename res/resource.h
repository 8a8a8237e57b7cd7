// Resource numbers of the client program: frame, dialog templates, their controls and strings.
#pragma once

// The hidden frame: its menu and its title string.
#define IDR_MAINFRAME 128
// The OLE-initialisation failure message.
#define IDS_OLE_INIT_FAILED 129

// Login window.
#define IDD_LOGIN 130
#define IDC_LOGIN_ADVANCED 1032
#define IDC_LOGIN_BUTTON 1033
#define IDC_LOGIN_PASSWORD 1053
#define IDC_LOGIN_ACCOUNT 1062
#define IDC_LOGIN_ID_LABEL 1075
#define IDC_LOGIN_REGISTER 1090
#define IDC_LOGIN_CLOSE 1092
#define IDC_LOGIN_MINIMIZE 1093
#define IDC_LOGIN_REMEMBER 1123
#define IDC_LOGIN_FORGOT 1233
#define IDC_LOGIN_CLEAR 1234

// Login tip.
#define IDD_LOGIN_TIP 159
#define IDC_TIP_MINIMIZE 1059
#define IDC_TIP_TEXT 1133
#define IDC_TIP_CLOSE 1139
#define IDC_TIP_BUTTON 1146
#define IDC_TIP_ANIMATION 1169

// Icons: the application's, and the tray icon's states and notice kinds.
#define IDI_TRAY_ONLINE 220
#define IDI_TRAY_SMS 221
#define IDI_TRAY_CALL 222
#define IDI_ZY 223
#define IDI_TRAY_OFFLINE 225
#define IDI_TRAY_NOTICE 226

// Main window.
#define IDD_USER 139
#define IDC_USER_SERVICE 1048
#define IDC_USER_MAIN_MENU 1056
#define IDC_USER_SEARCH 1057
#define IDC_USER_SMS 1080
#define IDC_USER_IMPORT 1081
#define IDC_USER_BOOK_MANAGER 1082
#define IDC_USER_STATUS 1083
#define IDC_USER_NOTICES 1085
#define IDC_USER_ADD_CONTACT 1086
#define IDC_USER_PHONE 1087
#define IDC_USER_TREE 1088
#define IDC_USER_CLOSE 1092
#define IDC_USER_MINIMIZE 1093
#define IDC_USER_MAIL_TEXT 1099
#define IDC_USER_NUMBER 1115
#define IDC_USER_NICKNAME 1119

// The message router (hidden) and the windows it opens.
#define IDD_ZY_CHAT 196
#define IDC_ZY_CHAT_NEXT 1047
#define IDC_ZY_CHAT_REPLY 1129
#define IDC_ZY_CHAT_HISTORY 1160
#define IDC_ZY_CHAT_CLOSE 1161
#define IDC_ZY_CHAT_TEXT 1162
#define IDC_ZY_CHAT_CLOSE_TOP 1199
#define IDC_ZY_CHAT_MINIMIZE 1200
#define IDD_MSG_DISPATCH 203

// The upgrade download (template 213).
#define IDD_NEW_VERSION 213
#define IDC_NEW_VERSION_PROGRESS 1150
#define IDC_NEW_VERSION_STATUS 1231

// Menu command of the frame and the tray menu.
#define ID_APP_EXIT_SYSTEM 41

// File send and file receive windows; both show the progress line in IDC_TRANSFER_PROGRESS.
#define IDD_FILE_SEND 204
#define IDD_FILE_REC 205
#define IDC_FILE_GIVE_UP 1059
#define IDC_FILESEND_MINIMIZE 1120
#define IDC_FILESEND_SEND 1179
#define IDC_FILESEND_INFO 1180
#define IDC_FILEREC_INFO 1181
#define IDC_FILEREC_ACCEPT 1182
#define IDC_FILEREC_SAVE_AS 1183
#define IDC_FILESEND_CLOSE 1204
#define IDC_FILEREC_CLOSE 1205
#define IDC_FILEREC_MINIMIZE 1206
#define IDC_TRANSFER_PROGRESS 1229

// Leave-message window and the history panel under it.
#define IDD_CHAT_RECORDER 202
#define IDD_ZY_CHAT_SEND 208
#define IDC_CHAT_SEND_CLOSE 1092
#define IDC_CHAT_SEND_MINIMIZE 1093
#define IDC_CHAT_RECORDER_LIST 1143
#define IDC_CHAT_SEND_HISTORY 1201
#define IDC_CHAT_SEND_TEXT 1202
#define IDC_CHAT_SEND_ANIMATION 1238

// Notice window: a system notice or a queued notice of the main window.
#define IDD_SYS_MSG 157
#define IDC_SYS_MSG_REFUSE 1059
#define IDC_SYS_MSG_CLOSE 1092
#define IDC_SYS_MSG_MINIMIZE 1093
#define IDC_SYS_MSG_AGREE 1132
#define IDC_SYS_MSG_ANIMATION 1238
#define IDC_SYS_MSG_TEXT 1253

// SMS window (template 199).
#define IDD_SEND_SMS 199
#define IDC_SMS_SIGNATURE 1066
#define IDC_SMS_RECIPIENT_BUTTON 1078
#define IDC_SMS_MINIMIZE 1155
#define IDC_SMS_HISTORY_BUTTON 1157
#define IDC_SMS_CLOSE 1158
#define IDC_SMS_SEND 1159
#define IDC_SMS_PICKER 1165
#define IDC_SMS_TEXT 1166
#define IDC_SMS_HISTORY 1167
#define IDC_SMS_ANIMATION 1169
#define IDC_SMS_STATUS 1236
#define IDC_SMS_RECIPIENT 1250

// Phone window (template 209). Hang-up, minimise and close share their numbers with other
// windows' buttons.
#define IDD_PHONE 209
#define IDC_PHONE_CALL 1209
#define IDC_PHONE_NUMBER 1210
#define IDC_PHONE_DIGIT_0 1213
#define IDC_PHONE_DIGIT_1 1214
#define IDC_PHONE_DIGIT_2 1215
#define IDC_PHONE_DIGIT_3 1216
#define IDC_PHONE_DIGIT_4 1217
#define IDC_PHONE_DIGIT_5 1218
#define IDC_PHONE_DIGIT_6 1219
#define IDC_PHONE_DIGIT_7 1220
#define IDC_PHONE_DIGIT_8 1221
#define IDC_PHONE_DIGIT_9 1222
#define IDC_PHONE_BACKSPACE 1223
#define IDC_PHONE_STAR 1224
#define IDC_PHONE_WELL 1225
#define IDC_PHONE_REDIAL 1226
#define IDC_PHONE_CONTACTS 1228
#define IDC_PHONE_LOGO 1239
#define IDC_PHONE_ANIMATION 1245
#define IDC_PHONE_HANG_UP 1059
#define IDC_PHONE_CLOSE 1092
#define IDC_PHONE_MINIMIZE 1093

// Registration wizard, photo upload and about box (the service's web pages).
#define IDD_REG_WEB 243
#define IDC_REG_WEB_CLOSE 1092
#define IDC_REG_WEB_MINIMIZE 1093
#define IDC_REG_WEB_AREA 1257
#define IDC_REG_WEB_VIEW 1506
#define IDD_UP_PICTURE 215
#define IDC_UP_PICTURE_BROWSER 1000
#define IDD_ZY_ABOUT 233
#define IDC_ABOUT_CLOSE 1092
#define IDC_ABOUT_LINK 1258
