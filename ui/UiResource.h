// Resource ids of the skinned controls' bitmaps and cursors.
#pragma once

// The combo boxes' arrows, 16 x 16, 24 bits, magenta where transparent.
#define IDB_COMBO_ARROW_NORMAL 229
#define IDB_COMBO_ARROW_DROPPED 230
#define IDB_COMBO_ARROW_HOVER 231
#define IDB_COMBO_ARROW_DISABLED 232

// The contact list's cursor while an item is dragged, 32 x 32.
#define IDC_CONTACT_DRAG 239

// The main menu's bitmaps: header 34 x 43, left bar 18 x 7, footer 6 x 33, exit button
// pressed, normal and hovered 50 x 22, and the main window's icon strip of 12 x 12 cells.
#define IDB_FPM_HEADER 180
#define IDB_FPM_LEFT_BAR 181
#define IDB_FPM_FOOTER 182
#define IDB_FPM_EXIT_DOWN 184
#define IDB_FPM_EXIT 185
#define IDB_FPM_EXIT_HOVER 186
#define IDB_FPM_ICONS 187
