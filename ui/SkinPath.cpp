// Storage of the program and skin folder paths.
#include "SkinPath.h"

CString g_strAppPath;
CString g_strSkinPath;
