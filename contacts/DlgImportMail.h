// CDlgImportMail: "导入OUTLOOK/FOXMAIL通信录信息" (template 135): the ticked mail programs'
// address books imported into the user's book, with the busy bar shown meanwhile.
#pragma once
#include <memory>

#include "ContactImporter.h"
#include "DlgProgress.h"
#include "ImportSourceDlg.h"
#include "SkinButton.h"

class CDlgImportMail : public CImportSourceDlg {
    DECLARE_MESSAGE_MAP()
public:
    static const char WINDOW_TITLE[];
    static const char FOXMAIL_STATUS[];
    static const char OUTLOOK_STATUS[];

    CDlgImportMail();

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    // Runs the ticked sources in the order Foxmail, Outlook, Outlook Express (the Windows
    // Address Book) on this thread, then refreshes the contact list and closes.
    void OnImport();
    void SetStatus(const char* text);
    void ImportIfTicked(int checkBox, const char* status, int source);

    // Null without an address book to import into.
    std::unique_ptr<CContactImporter> m_importer;
    CDlgProgress m_progress;
    CSkinButton m_btnOk, m_btnCancel, m_btnNext;
};
