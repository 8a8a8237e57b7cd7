// Plain text into a rich edit control.
#pragma once
#include <windows.h>

#include "CString.h"

// Fills the rich edit with text as it stands: a text that starts like RTF is not read as RTF.
void SetPlainText(HWND edit, const CString& text);
