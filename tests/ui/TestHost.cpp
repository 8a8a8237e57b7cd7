// The message map of the control tests' host window.
#include "TestHost.h"

BEGIN_MESSAGE_MAP(TestHost, CWnd)
    ON_WM_LBUTTONDOWN()
    ON_MESSAGE(WM_PROGRESS_POS, OnProgressPos)
    ON_MESSAGE(WM_SPLITTER_MOVED, OnSplitterMoved)
END_MESSAGE_MAP()
