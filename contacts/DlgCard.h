// CDlgCard: the hover card of the contact tree (template 133), a small popup with a contact's
// name and numbers. It shows only what the tree needs until the contact windows arrive.
#pragma once
#include "framework.h"

class CContactDb;

class CDlgCard : public CDialog {
    DECLARE_MESSAGE_MAP()
public:
    explicit CDlgCard(CContactDb*& book);

    // Fills the card with the contact's name, mobile and e-mail.
    void ShowContact(int id);
    int GetContactId() const { return m_nContactId; }
    // Whether the cursor is over the shown card.
    BOOL IsMouseOver() const;

protected:
    void OnCancel() override {}
    void OnOK() override {}

    CContactDb*& m_book;
    int m_nContactId = -1;
};
