// The window framework: everything a window, dialog, control or thread of the client uses.
//
// How it is used:
// - A window class lists its messages between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP (MsgMap.h);
//   handlers are named without '&' (ON_BN_CLICKED(IDC_X, OnX), or Base::OnX for a base's);
//   the ..._FN forms take a free function with the window first, shared by several maps.
// - A parent hands WM_COMMAND and WM_NOTIFY of a control, WM_DRAWITEM, WM_MEASUREITEM and
//   WM_CTLCOLOR* to the control's object first (ON_CONTROL_REFLECT, ON_WM_CTLCOLOR_REFLECT,
//   the controls' virtual DrawItem and MeasureItem); menu items go to the CMenu object.
// - An object may delete itself in PostNcDestroy, or delete itself (and so its window) in a
//   handler: the framework never touches it afterwards.
// - Message boxes, shell open, sounds, beeps and file dialogs go through Seams.h.
#pragma once
#include "CString.h"
#include "Collections.h"
#include "CommonControls.h"
#include "Controls.h"
#include "Dialog.h"
#include "FileDialog.h"
#include "Gdi.h"
#include "Menu.h"
#include "Object.h"
#include "Resource.h"
#include "Seams.h"
#include "Types.h"
#include "WinApp.h"
#include "Wnd.h"
