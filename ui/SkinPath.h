// The program folder and its skin folder, each with a trailing backslash; the application
// sets both at start-up, and every bitmap path is built on them.
#pragma once
#include "CString.h"

extern CString g_strAppPath;
extern CString g_strSkinPath;
