// The window framework: everything a window, dialog, control or thread of the client uses.
#pragma once
#include "CString.h"
#include "Collections.h"
#include "Controls.h"
#include "Dialog.h"
#include "Gdi.h"
#include "Menu.h"
#include "Object.h"
#include "Resource.h"
#include "Seams.h"
#include "Types.h"
#include "WinApp.h"
#include "Wnd.h"
