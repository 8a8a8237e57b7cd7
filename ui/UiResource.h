// Resource ids of the skinned controls' bitmaps.
#pragma once

// The combo boxes' arrows, 16 x 16, 24 bits, magenta where transparent.
#define IDB_COMBO_ARROW_NORMAL 229
#define IDB_COMBO_ARROW_DROPPED 230
#define IDB_COMBO_ARROW_HOVER 231
#define IDB_COMBO_ARROW_DISABLED 232
