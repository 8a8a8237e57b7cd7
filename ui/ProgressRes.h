// Resource ids of the bitmap progress bar and the busy indicator dialog.
#pragma once

#define IDD_PROGRESS 162        // child dialog holding one placeholder for the bar
#define IDB_PROGRESS_TRACK 194  // 173 x 18, green where transparent
#define IDB_PROGRESS_FILL 195
#define IDC_PROGRESS_PLACE 1150
