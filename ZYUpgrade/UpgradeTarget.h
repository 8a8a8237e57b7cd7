// Which file the upgrade tool may open: a plain file name directly inside the program's
// "upgrade" folder whose Authenticode signer is the one this build was made for.
#pragma once
#include "CString.h"

// The signer's name of a signed file, or empty when the file is not signed or its signature
// does not verify.
typedef CString (*UpgradeSignerReader)(const char* path);

// WinVerifyTrust on the file, then the simple display name of the signer's certificate.
CString AuthenticodeSigner(const char* path);

// The program folder's "upgrade" folder, with a trailing backslash.
CString UpgradeFolder();

// True when target names an existing file directly inside folder (after the path is made
// full, so "..\" leaves no way out) and readSigner gives expectedSigner for it.
bool IsAllowedUpgradeTarget(const char* target, const char* folder, const char* expectedSigner,
                            UpgradeSignerReader readSigner);
