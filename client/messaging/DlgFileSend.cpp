// The file send window.
#include "DlgFileSend.h"

#include <objbase.h>

#include "DlgLoginTip.h"
#include "OwnProfile.h"
#include "Request.h"
#include "Seams.h"
#include "TransFileData.h"
#include "ZYGlobals.h"
#include "ZyClient.h"
#include "resource.h"

// Lengths travel as 32 bits: a file must be shorter than 4 GiB.
constexpr unsigned long long MAX_OFFERED_LENGTH = 0xFFFFFFFFull;

IMPLEMENT_DYNAMIC(CDlgFileSend, CTransferDlg)

BEGIN_MESSAGE_MAP(CDlgFileSend, CTransferDlg)
    ON_BN_CLICKED(IDC_FILESEND_SEND, OnSend)
    ON_BN_CLICKED(IDC_FILE_GIVE_UP, OnCancel)
    ON_BN_CLICKED(IDC_FILESEND_CLOSE, OnCancel)
    ON_BN_CLICKED_FN(IDC_FILESEND_MINIMIZE, EmptyHandler)
END_MESSAGE_MAP()

CDlgFileSend::CDlgFileSend(CDlgMsgDispatch* dispatch)
    : CTransferDlg(IDD_FILE_SEND, IDC_FILESEND_MINIMIZE, IDC_FILESEND_CLOSE, dispatch)
{
}

void CDlgFileSend::DoDataExchange(CDataExchange* dx)
{
    DDX_Control(dx, IDC_FILESEND_SEND, m_btnSend);
    DDX_Control(dx, IDC_FILE_GIVE_UP, m_btnGiveUp);
}

BOOL CDlgFileSend::OnInitDialog()
{
    CBitmapDlg::OnInitDialog();
    InitTransferWindow("文件发送");
    CenterWindow();
    SetLoginButtonSkin(m_btnSend, LOGIN_SKIN_BUTTON2);
    SetLoginButtonSkin(m_btnGiveUp, LOGIN_SKIN_BUTTON2);
    return TRUE;
}

// Opens the file rather than just looking it up, so success also means it can be read now. Name
// and length are written even when only the size query fails, so callers must go by the result.
bool CDlgFileSend::GetFileInfo(const char* path, CString* name, unsigned long long* length)
{
    // Sharing for writing lets a file that another program holds open for writing be measured too.
    HANDLE file = ::CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER size = {};
    const BOOL sized = ::GetFileSizeEx(file, &size);
    ::CloseHandle(file);
    // "C:\docs\a.txt" gives "a.txt"; a path without a backslash is taken whole as the name.
    const char* slash = strrchr(path, '\\');
    *name = slash ? slash + 1 : path;
    *length = static_cast<unsigned long long>(size.QuadPart);
    return sized != FALSE;
}

bool CDlgFileSend::SetFile(const char* path)
{
    m_strFilePath = path;
    CString name;
    unsigned long long length = 0;
    if (!GetFileInfo(path, &name, &length))
        return false;
    ::CoCreateGuid(&m_key);
    CString description;
    description.Format("Name:%s\r\nLength:%I64u B\r\nguid:%s\r\nSend time: %sfile path:%s\r\n", name.GetString(),
                       length, GuidText().GetString(), CtimeText(time(nullptr)).GetString(), path);
    SetDlgItemText(IDC_FILESEND_INFO, description);
    return true;
}

// Measures the file again instead of using what SetFile showed, because it may have changed before
// the user pressed send. m_nFileSize is set only here, so ExpectedLength is 0 until an offer has
// been built.
bool CDlgFileSend::BuildOffer(CString* offer)
{
    CString name;
    unsigned long long length = 0;
    if (!GetFileInfo(m_strFilePath, &name, &length))
        return false;
    // 4294967295 bytes still pass; 4294967296 are refused, as the cast below would turn that
    // length into 0.
    if (length > MAX_OFFERED_LENGTH) {
        ZyMessageBox(m_hWnd, "不能发送 4GB 或更大的文件。", TRANSFER_CAPTION, MB_OK);
        return false;
    }
    m_nFileSize = static_cast<DWORD>(length);
    offer->Format("guid:%s\r\nname:%s\r\nlength:%u\r\ntime:%u\r\n", GuidText().GetString(), name.GetString(),
                  static_cast<unsigned>(m_nFileSize), static_cast<unsigned>(time(nullptr)));
    return true;
}

void CDlgFileSend::OnSend()
{
    CString offer;
    if (!BuildOffer(&offer))
        return;
    SendTransferMessage(0, offer);
    // Reached only when an offer was built; after a failed BuildOffer the button stays enabled and
    // the user can try again.
    GetDlgItem(IDC_FILESEND_SEND)->EnableWindow(FALSE);
}

void CDlgFileSend::OnPeerAnswer(int subtype, const CString& /*text*/)
{
    if (subtype == 2) {
        ZyMessageBox(m_hWnd, "对方拒绝", TRANSFER_CAPTION, MB_OK);
    } else if (subtype == 1) {
        // The box is modal, so the relay is requested only once the user has closed it.
        ZyMessageBox(m_hWnd, "对方同意", TRANSFER_CAPTION, MB_OK);
        RequestRelay(); // the transfer starts at offset 0 through the relay, whatever the text says
    }
}

void CDlgFileSend::RequestRelay()
{
    CRequest request;
    // The chain stops at the first field that cannot be set, and then nothing is sent.
    // m_bRelayAsked becomes true only after a successful Send; until then OnRelayAnswer ignores
    // any relay answer. The GUID names the transfer to the service.
    if (g_pZyClient && request.SetCommand(CMD_RELAY_SESSION) && request.SetUint16(FIELD_TYPE, 1) &&
        request.SetUint64(FIELD_TOUID, GetPeerUid()) && request.SetUint64(FIELD_FROMUID, g_ownProfile.uid) &&
        request.SetString(FIELD_GUID, GuidText()) && g_pZyClient->Send(request))
        m_bRelayAsked = true;
}

// The file goes out only after the peer accepted it.
void CDlgFileSend::OnRelayAnswer(const zylib::CRespond& answer)
{
    if (m_bRelayAsked)
        StartRelayedFile(answer, m_strFilePath, TRANS_SEND, 0);
}

void CDlgFileSend::OnCancel()
{
    CancelTransfer();
    DestroyWindow();
}
