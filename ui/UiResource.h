// Resource ids of the skinned controls' bitmaps and cursors.
#pragma once

// The combo boxes' arrows, 16 x 16, 24 bits, magenta where transparent.
#define IDB_COMBO_ARROW_NORMAL 229
#define IDB_COMBO_ARROW_DROPPED 230
#define IDB_COMBO_ARROW_HOVER 231
#define IDB_COMBO_ARROW_DISABLED 232

// The contact list's cursor while an item is dragged, 32 x 32.
#define IDC_CONTACT_DRAG 239
