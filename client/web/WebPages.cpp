// The page table and the opening of pages.
#include "WebPages.h"

#include <windows.h>

#include "LoginSettings.h"
#include "Seams.h"

// Builds the addresses of the service's pages and opens them in the default browser. An index
// picks a row of kPages, WebPageAddress puts the site root before its path, and FillPageTemplate
// fills in the texts where the row is a template. OpenWebAddress is the last step and lets only
// http and https through. This path is outside the table; the registration wizard joins it to the
// root itself.
const char REGISTRATION_PAGE[] = "myzy/servlet/myzy/template/reg%2CRegUser.htm";

namespace {

struct PageRow {
    const char* path;
    bool isTemplate; // "%s" for the two texts, "%%" for "%"
};

// The position is the index that WebPage names, so a row inserted in between shifts the later
// pages. Plain rows are copied as they stand and write "%2C"; template rows must write "%%2C" for
// the same result. With too few rows the rest would have null paths.
const PageRow kPages[WEB_PAGE_COUNT] = {
    {"myzy/servlet/myzy/template/appeal%2CGetPass1.htm", false},
    {"about/service.htm", false},
    {"myzy/servlet/myzy/template/help%2CHelp.htm", false},
    {"myzy/servlet/myzy/template/buy%2CVipinfo.htm", false},
    {"myzy/servlet/myzy/template/manage%%2CQueryAnnounce.htm?_from_param=1&zyuser=%s&password=%s", true},
    {"about/contract.htm", false},
    {"about/safe.htm", false},
    {"about/aboutus.htm", false},
    {"myzy/servlet/myzy/template/manage%%2CUploadPhoto.htm?_param_uid=%s&_param_pass=%s", true},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=36", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=36", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=40", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=43", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=49", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=59", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=178", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=183", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=187", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=87", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=145", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=95", false},
    {"myzy/servlet/myzy/template/help,Help.htm?param1=71", false},
};

// Plain ranges rather than isalnum, so the locale has no say and bytes above 0x7F are always
// encoded.
bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
           c == '.' || c == '~';
}

bool StartsWithNoCase(const char* text, const char* prefix)
{
    int length = lstrlenA(prefix);
    return CString(text).Left(length).CompareNoCase(prefix) == 0;
}

} // namespace

CString PercentEncode(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    CString encoded;
    // Bytes are read as unsigned because a negative char would index outside kHex. Byte 0xD6 gives
    // 13 and 6, so "%D6"; a two-byte character becomes two such groups.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        if (IsUnreserved(*p)) {
            encoded += static_cast<char>(*p);
        } else {
            encoded += '%';
            encoded += kHex[*p >> 4];
            encoded += kHex[*p & 15];
        }
    }
    return encoded;
}

CString FillPageTemplate(const char* pageTemplate, const char* text1, const char* text2)
{
    const char* values[] = {text1, text2};
    int used = 0;
    CString address;
    for (const char* p = pageTemplate; *p; ++p) {
        // Tested before "%s", so "%%s" gives a literal "%s". With "1" and "x y", "a%%2Cb=%s&c=%s"
        // becomes "a%2Cb=1&c=x%20y".
        if (p[0] == '%' && p[1] == '%') {
            address += '%';
            ++p;
        } else if (p[0] == '%' && p[1] == 's' && used < 2) {
            address += PercentEncode(values[used++]);
            ++p;
        } else {
            address += *p;
        }
    }
    return address;
}

bool WebPageAddress(int index, const char* text1, const char* text2, CString& address)
{
    if (index < 0 || index >= WEB_PAGE_COUNT)
        return false;
    const PageRow& row = kPages[index];
    address = CString(WEB_SITE_ROOT) + (row.isTemplate ? FillPageTemplate(row.path, text1, text2) : CString(row.path));
    return true;
}

bool IsWebAddress(const char* address)
{
    return StartsWithNoCase(address, "http://") || StartsWithNoCase(address, "https://");
}

bool OpenWebAddress(const char* address)
{
    // The shell's "open" also starts programs and files, so other addresses must stop here.
    if (!IsWebAddress(address))
        return false;
    HINSTANCE result = ZyShellExecute(nullptr, "open", address, nullptr, nullptr, SW_SHOWNORMAL);
    // ShellExecute reports success with a value above 32; lower values are error codes.
    return reinterpret_cast<INT_PTR>(result) > 32;
}

bool OpenWebPage(int index, const char* text1, const char* text2)
{
    CString address;
    // Null texts become empty ones, since PercentEncode cannot take null; a bad index ends the
    // expression before anything opens.
    return WebPageAddress(index, text1 ? text1 : "", text2 ? text2 : "", address) && OpenWebAddress(address);
}
