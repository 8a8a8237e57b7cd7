// The module whose resources (dialog templates, menus, bitmaps, strings) the framework loads.
#pragma once
#include <windows.h>

HINSTANCE AfxGetResourceHandle();
// Also sets the module of CString::LoadString.
void AfxSetResourceHandle(HINSTANCE module);
HINSTANCE AfxGetInstanceHandle();
