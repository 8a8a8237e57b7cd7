// The service's web pages: the page table, the addresses made from it, and the opening of a
// page in the user's default browser.
#pragma once
#include "CString.h"

// Rows of the page table that the client opens.
enum WebPage {
    WEB_PAGE_PASSWORD_RECOVERY = 0,
    WEB_PAGE_HELP = 2,
    WEB_PAGE_ANNOUNCEMENTS = 4, // with the user id and the photo key
    WEB_PAGE_SAFETY = 6,
    WEB_PAGE_UPLOAD_PHOTO = 8,  // with the user id and the photo key
    WEB_PAGE_COUNT = 22,
};

// Pages outside the table.
extern const char REGISTRATION_PAGE[];

// Every byte but ASCII letters, digits and "-_.~" as "%XX".
CString PercentEncode(const char* text);
// A page template with its first two "%s" replaced by the encoded values, in order, and "%%"
// by "%"; the rest as it stands. Values are never read as formats.
CString FillPageTemplate(const char* pageTemplate, const char* text1, const char* text2);
// The site's root and the path of row index (its template filled with the two texts); false,
// and nothing written, for an index outside the table.
bool WebPageAddress(int index, const char* text1, const char* text2, CString& address);
// An address the browser may open: "http://" or "https://", in any case.
bool IsWebAddress(const char* address);
// Opens address in the default browser; anything but a web address is not opened. False when
// nothing opened.
bool OpenWebAddress(const char* address);
// Opens row index of the page table (OpenWebAddress of WebPageAddress).
bool OpenWebPage(int index, const char* text1 = "", const char* text2 = "");
