// The contact tree's hover card.
#include "DlgCard.h"

#include "ContactsResource.h"
#include "ZyCommBook.h"

BEGIN_MESSAGE_MAP(CDlgCard, CDialog)
END_MESSAGE_MAP()

CDlgCard::CDlgCard(CContactDb*& book) : CDialog(IDD_CARD), m_book(book) {}

void CDlgCard::ShowContact(int id)
{
    m_nContactId = id;
    CDbRecordset rs;
    const bool found = m_book && m_book->SelectContactById(rs, id);
    SetDlgItemText(IDC_CARD_NAME, found ? rs.GetField(NIKENAME) : CString());
    CString detail;
    if (found)
        detail.Format("%s\r\n%s", (LPCSTR)rs.GetField(MOBILE1), (LPCSTR)rs.GetField(EMAIL1));
    SetDlgItemText(IDC_CARD_DETAIL, detail);
}

BOOL CDlgCard::IsMouseOver() const
{
    if (!m_hWnd || !IsWindowVisible())
        return FALSE;
    CPoint cursor;
    ::GetCursorPos(&cursor);
    CRect r;
    GetWindowRect(&r);
    return r.PtInRect(cursor);
}
