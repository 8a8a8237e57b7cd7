// Resource ids of the contact windows.
#pragma once

// The contact tree's hover card.
#define IDD_CARD 133
#define IDC_CARD_NAME 1301
#define IDC_CARD_DETAIL 1302
