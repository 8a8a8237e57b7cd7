// The texts of the downloader as portable functions: URLs, HTTP dates, redirect targets and
// Base64. The downloader's own names for them are in HttpDownload.h.
#pragma once
#include <cstdint>

#include "CString.h"

namespace HttpText {

// "http://host[:port]/object"; false for anything else.
bool ParseUrl(const CString& url, CString& host, CString& object, unsigned short& port);
// A GMT date as seconds since 1970 UTC; false when it holds no usable time.
bool ParseDate(const CString& text, int64_t& time);
// The absolute URL a Location value leads to from object on host:port.
CString ResolveLocation(const CString& location, const CString& host, unsigned short port,
                        const CString& object);

} // namespace HttpText

// Base64 with the RFC 4648 alphabet and '=' padding; returns the length of out.
int Base64Encode(const CString& text, CString& out);
