// CFileDialog: fills OPENFILENAME and asks the seam.
#include "FileDialog.h"

#include "Seams.h"

// Prepares an OPENFILENAME in the constructor, shows the open or save dialog with it in DoModal,
// then cuts name, extension, title and folder out of the path left in m_file. m_ofn points into
// m_file, m_filter and m_defaultExt, so those members must stay alive and unchanged in place while
// the dialog runs.
CFileDialog::CFileDialog(BOOL openDialog, LPCSTR defaultExt, LPCSTR fileName, DWORD flags, LPCSTR filter,
                         CWnd* parent)
    : m_bOpenFileDialog(openDialog), m_defaultExt(defaultExt)
{
    m_file[0] = '\0';
    if (fileName)
        lstrcpynA(m_file, fileName, sizeof(m_file));
    if (filter) {
        // "|" separates the parts; the list ends with two NULs.
        m_filter = filter;
        for (char& ch : m_filter) {
            if (ch == '|')
                ch = '\0';
        }
        // "Text|*.txt||" is now Text, NUL, *.txt, NUL, NUL; the two extra NULs end the list even
        // if the caller left out the closing bars.
        m_filter.append(2, '\0');
    }
    m_ofn = {};
    m_ofn.lStructSize = sizeof(m_ofn);
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.lpstrFilter = filter ? m_filter.c_str() : nullptr;
    m_ofn.lpstrFile = m_file;
    m_ofn.nMaxFile = sizeof(m_file);
    m_ofn.lpstrDefExt = defaultExt ? m_defaultExt.GetString() : nullptr;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLESIZING;
}

INT_PTR CFileDialog::DoModal()
{
    if (!m_ofn.hwndOwner)
        m_ofn.hwndOwner = ::GetActiveWindow();
    BOOL chosen = m_bOpenFileDialog ? ZyGetOpenFileName(&m_ofn) : ZyGetSaveFileName(&m_ofn);
    if (!chosen) {
        // The buffer may still hold the suggested name; emptying it makes the getters return
        // nothing after a cancel.
        m_file[0] = '\0';
        return IDCANCEL;
    }
    return IDOK;
}

CString CFileDialog::GetFileName() const
{
    CString path(m_file);
    // Without a backslash ReverseFind gives -1, so Mid(0) returns the whole text.
    return path.Mid(path.ReverseFind('\\') + 1);
}

CString CFileDialog::GetFileExt() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    return dot < 0 ? CString() : name.Mid(dot + 1);
}

CString CFileDialog::GetFileTitle() const
{
    CString name = GetFileName();
    int dot = name.ReverseFind('.');
    // Only the last dot counts: "a.tar.gz" has the title "a.tar" and the extension "gz".
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    CString path(m_file);
    int slash = path.ReverseFind('\\');
    return slash < 0 ? CString() : path.Left(slash);
}
