// Names of received files. A name comes from the peer: it is reduced to one plain file name
// that Windows cannot read as a folder, a drive, a device or a stream, and a save path never
// names a file that already exists.
#pragma once
#include "CString.h"

// The name given to a received file whose offered name leaves nothing.
constexpr char RECEIVED_FILE_DEFAULT_NAME[] = "file";
// Longest reduced name in bytes, so that folder and name stay inside MAX_PATH.
enum { RECEIVED_FILE_NAME_MAX = 128 };

// The last component after any '\\', '/' or ':' (read as GBK, so a trail byte is never taken
// for a separator), without control characters and <>"|?*, without leading blanks and trailing
// dots and blanks, at most RECEIVED_FILE_NAME_MAX bytes; a device name (CON, NUL, COM1...,
// also with an extension) gets a leading '_'; nothing left gives RECEIVED_FILE_DEFAULT_NAME.
CString SafeReceivedName(const char* offered);

// folder + name when no file or folder of that path exists, otherwise the first free
// "stem (2).ext", "stem (3).ext"...; folder ends with a backslash.
CString UniqueSavePath(const CString& folder, const CString& name);
