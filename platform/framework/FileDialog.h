// CFileDialog: the open and save dialogs, shown through the file-dialog seams.
#pragma once
#include "Wnd.h"

#include <commdlg.h>

class CFileDialog {
public:
    // filter: pairs of description and pattern separated by '|', ending with "||".
    CFileDialog(BOOL openDialog, LPCSTR defaultExt = nullptr, LPCSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with a chosen file, else IDCANCEL.
    virtual INT_PTR DoModal();
    CString GetPathName() const { return m_file; }
    CString GetFileName() const;
    CString GetFileExt() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;

    OPENFILENAMEA m_ofn;

private:
    BOOL m_bOpenFileDialog;
    std::string m_filter;
    CString m_defaultExt;
    char m_file[MAX_PATH * 4];
};
