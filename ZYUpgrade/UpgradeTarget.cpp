/*
 * Decides whether a file may be opened as an upgrade. IsAllowedUpgradeTarget makes both paths
 * full, compares the target's folder part with the given folder, checks that a plain file exists
 * there, and only then asks the signer reader for a name. AuthenticodeSigner is one such reader,
 * and UpgradeFolder returns a folder in the form the comparison needs. Failures on the way end in
 * an empty string or false.
 */
#include "UpgradeTarget.h"

#include <windows.h>
#include <softpub.h>
#include <wincrypt.h>
#include <wintrust.h>

#include "zycommon.h"

namespace {

const char UPGRADE_FOLDER_NAME[] = "upgrade\\";

// The full form of path, or empty when it has none.
CString FullPath(const char* path)
{
    char full[MAX_PATH];
    DWORD length = GetFullPathNameA(path, MAX_PATH, full, nullptr);
    // On success the length leaves out the NUL; for a buffer that is too small it is the size
    // needed, so a value of MAX_PATH or more means full was not filled.
    if (length == 0 || length >= MAX_PATH)
        return CString();
    return CString(full, (int)length);
}

bool IsPlainFile(const char* path)
{
    DWORD attributes = GetFileAttributesA(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The signer's certificate of a verified trust state, or null.
PCCERT_CONTEXT SignerCertificate(HANDLE stateData)
{
    CRYPT_PROVIDER_DATA* provider = WTHelperProvDataFromStateData(stateData);
    CRYPT_PROVIDER_SGNR* signer = provider ? WTHelperGetProvSignerFromChain(provider, 0, FALSE, 0) : nullptr;
    if (!signer || signer->csCertChain == 0 || !signer->pasCertChain)
        return nullptr;
    // The certificate belongs to the trust state and must not be used after that state is closed.
    return signer->pasCertChain[0].pCert;
}

} // namespace

CString AuthenticodeSigner(const char* path)
{
    int wideLength = MultiByteToWideChar(CP_ACP, 0, path, -1, nullptr, 0);
    if (wideLength <= 0)
        return CString();
    std::wstring widePath(wideLength, L'\0');
    MultiByteToWideChar(CP_ACP, 0, path, -1, &widePath[0], wideLength);

    WINTRUST_FILE_INFO file = {sizeof file};
    file.pcwszFilePath = widePath.c_str();
    WINTRUST_DATA trust = {sizeof trust};
    trust.dwUIChoice = WTD_UI_NONE;
    trust.fdwRevocationChecks = WTD_REVOKE_NONE;
    trust.dwUnionChoice = WTD_CHOICE_FILE;
    trust.pFile = &file;
    trust.dwStateAction = WTD_STATEACTION_VERIFY;
    GUID action = WINTRUST_ACTION_GENERIC_VERIFY_V2;

    CString name;
    if (WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &trust) == ERROR_SUCCESS) {
        if (PCCERT_CONTEXT certificate = SignerCertificate(trust.hWVTStateData)) {
            char text[256] = "";
            CertGetNameStringA(certificate, CERT_NAME_SIMPLE_DISPLAY_TYPE, 0, nullptr, text, sizeof text);
            name = text;
        }
    }
    // The verify call can leave state allocated whatever its result, so the close runs on both
    // paths, after name has been copied out of the certificate.
    trust.dwStateAction = WTD_STATEACTION_CLOSE;
    WinVerifyTrust((HWND)INVALID_HANDLE_VALUE, &action, &trust);
    return name;
}

CString UpgradeFolder()
{
    char dir[MAX_PATH];
    if (!GetAppDir(dir, sizeof dir))
        return CString();
    return CString(dir) + UPGRADE_FOLDER_NAME;
}

bool IsAllowedUpgradeTarget(const char* target, const char* folder, const char* expectedSigner,
                            UpgradeSignerReader readSigner)
{
    if (!target || !*target || !folder || !*folder || !expectedSigner || !*expectedSigner)
        return false;
    CString full = FullPath(target);
    CString fullFolder = FullPath(folder);
    int nameStart = full.ReverseFind('\\') + 1;
    if (full.IsEmpty() || fullFolder.IsEmpty() || nameStart == 0 || nameStart == full.GetLength())
        return false;
    // The left part keeps its backslash, so folder must end in one too. A file in a subfolder has
    // a longer left part and fails here.
    if (full.Left(nameStart).CompareNoCase(fullFolder) != 0 || !IsPlainFile(full))
        return false;
    // expectedSigner is known to be non-empty here, so the empty name of an unsigned file cannot
    // match.
    return readSigner(full).Compare(expectedSigner) == 0;
}
