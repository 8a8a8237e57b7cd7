// The file receive window.
#include "DlgFileRec.h"

#include "DlgLoginTip.h"
#include "FileDialog.h"
#include "OwnProfile.h"
#include "ReceivedFileName.h"
#include "Seams.h"
#include "SkinPath.h"
#include "TransFileData.h"
#include "TransListener.h"
#include "TransManager.h"
#include "resource.h"

// Shows a peer's file offer and takes the user's decision on it. ShowOffer fills in the key,
// length and save path that the later steps use. OnAccept opens a local listener, tells the peer
// its port and starts the progress timer. The relay answer can start the receiving session only
// after that, because m_bAccepted guards it. OnRefuse serves both the refuse and the close button,
// so it also ends a transfer that is already running.
IMPLEMENT_DYNAMIC(CDlgFileRec, CTransferDlg)

BEGIN_MESSAGE_MAP(CDlgFileRec, CTransferDlg)
    ON_BN_CLICKED(IDC_FILEREC_SAVE_AS, OnSaveAs)
    ON_BN_CLICKED(IDC_FILEREC_ACCEPT, OnAccept)
    ON_BN_CLICKED(IDC_FILE_GIVE_UP, OnRefuse)
    ON_BN_CLICKED(IDC_FILEREC_CLOSE, OnRefuse)
    ON_BN_CLICKED_FN(IDC_FILEREC_MINIMIZE, OnMinimizeButton)
END_MESSAGE_MAP()

CDlgFileRec::CDlgFileRec(CDlgMsgDispatch* dispatch)
    : CTransferDlg(IDD_FILE_REC, IDC_FILEREC_MINIMIZE, IDC_FILEREC_CLOSE, dispatch)
{
}

void CDlgFileRec::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_FILEREC_SAVE_AS, m_btnSaveAs);
    DDX_Control(dx, IDC_FILEREC_ACCEPT, m_btnAccept);
    DDX_Control(dx, IDC_FILE_GIVE_UP, m_btnRefuse);
}

BOOL CDlgFileRec::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    InitTransferWindow("文件接收");
    SetLoginButtonSkin(m_btnSaveAs, LOGIN_SKIN_BUTTON);
    SetLoginButtonSkin(m_btnAccept, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnRefuse, LOGIN_SKIN_BUTTON2);
    return TRUE;
}

// After acceptance the key, length and path belong to a running transfer, so a further offer must
// not replace them.
int CDlgFileRec::ShowOffer(int subtype, const CString& text)
{
    if (subtype != 0 || m_bAccepted)
        return subtype;
    unsigned char guid[TRANSFER_GUID_SIZE] = {};
    CString offered;
    unsigned length = 0, offerTime = 0;
    ParseTransferHeader(text, guid, &offered, &length, nullptr, &offerTime, nullptr);
    memcpy(&m_key, guid, sizeof m_key);
    m_nOfferedLength = length;
    CString folder;
    folder.Format("%s%I64u\\RecFile\\", g_strAppPath.GetString(), g_ownProfile.uid);
    // The name comes from the peer, so it is reduced before it is joined to the folder.
    m_strFileName = SafeReceivedName(offered);
    m_strSavePath = UniqueSavePath(folder, m_strFileName);
    m_bPathChosen = false;
    ShowDescription(offerTime);
    return subtype;
}

void CDlgFileRec::ShowDescription(time_t offerTime)
{
    CString description;
    description.Format("Name:%s\r\nLength:%u B\r\nguid:%s\r\nSend time: %sSave path:%s\r\n", m_strFileName.GetString(),
                       static_cast<unsigned>(m_nOfferedLength), GuidText().GetString(),
                       CtimeText(offerTime).GetString(), m_strSavePath.GetString());
    SetDlgItemText(IDC_FILEREC_INFO, description);
}

void CDlgFileRec::OnSaveAs()
{
    CFileDialog dialog(FALSE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, nullptr, this);
    if (dialog.DoModal() != IDOK)
        return;
    m_strSavePath = dialog.GetPathName();
    m_bPathChosen = true;
}

void CDlgFileRec::OnAccept()
{
    if (m_strSavePath.IsEmpty()) {
        ZyMessageBox(m_hWnd, "Please select save file path!", "WARNING", MB_OK);
        return;
    }
    TransStats stats;
    // A result of 0 or more means the manager already knows this key. Either test makes a second
    // click harmless: no second listener, no second answer.
    if (m_bAccepted || g_transManager.GetStats(m_key, &stats) >= 0)
        return;
    // A file that appeared under the offered name since stays as it is.
    if (!m_bPathChosen) {
        // The backslash stays with the folder, the form ShowOffer also passes:
        // "C:\a\RecFile\x.txt" splits into "C:\a\RecFile\" and "x.txt".
        const int slash = m_strSavePath.ReverseFind('\\');
        m_strSavePath = UniqueSavePath(m_strSavePath.Left(slash + 1), m_strSavePath.Mid(slash + 1));
    }
    CTransListener* listener = new CTransListener(m_key);
    const WORD port = listener->Listen(TRANS_LISTEN_FIRST_PORT);
    // The listener is still owned here until Add returns 0, so either failure deletes it.
    // m_bAccepted is then still false and the user can press accept again.
    if (port == 0 || g_transManager.Add(listener, 3) != 0) {
        delete listener;
        return;
    }
    // Set before the answer goes out, since OnRelayAnswer drops a relay answer while this is
    // false.
    m_bAccepted = true;
    CString accept;
    accept.Format("guid:%s\r\noffset:0\r\n tcpport:%u\r\n", GuidText().GetString(), static_cast<unsigned>(port));
    SendTransferMessage(1, accept);
    SetTimer(IDT_TRANSFER_PROGRESS, TRANSFER_PROGRESS_MS);
}

// Nothing is received before the user accepted.
void CDlgFileRec::OnRelayAnswer(const zylib::CRespond& answer)
{
    if (m_bAccepted)
        StartRelayedFile(answer, m_strSavePath, TRANS_RECEIVE, m_nOfferedLength);
}

// Completion counts from the window's own flag or from the manager's state bits; a negative
// GetStats result means there are no stats to read.
bool CDlgFileRec::IsComplete()
{
    TransStats stats = {};
    return m_bComplete || (g_transManager.GetStats(m_key, &stats) >= 0 && (stats.state & TRANS_FLAG_COMPLETE));
}

// A refusal goes out once, and never after the whole file arrived; what is under way ends.
void CDlgFileRec::OnRefuse()
{
    // Also true after acceptance while the file is incomplete, so closing the window in
    // mid-transfer tells the peer too.
    if (m_bRefusePending && !IsComplete()) {
        m_bRefusePending = false;
        SendTransferMessage(2, "guid:" + GuidText() + "\r\n");
    }
    CancelTransfer();
    DestroyWindow();
}
