// The downloader's reading of an answer header on arbitrary bytes: status line, header lines,
// Content-Length, Location and Last-Modified, as the lines arrive from the connection.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "HttpHeader.h"
#include "HttpText.h"

namespace {

// The lines as the connection reads them: split at LF, a CR before it dropped.
std::string NextLine(const std::string& text, size_t& pos)
{
    size_t end = text.find('\n', pos);
    if (end == std::string::npos)
        end = text.size();
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    return line;
}

void CheckUrl(const CString& url)
{
    CString host, object;
    unsigned short port = 0;
    if (HttpText::ParseUrl(url, host, object, port)) {
        FUZZ_CHECK(!host.IsEmpty() && port != 0);
        FUZZ_CHECK(object.GetLength() > 0 && object[0] == '/');
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    size_t pos = 0;
    CHttpHeader header;
    const CString status(NextLine(text, pos));
    if (header.ParseStatusLine(status))
        FUZZ_CHECK(header.Status() >= 0 && header.Status() <= 999);
    while (pos < text.size())
        header.AddHeaderLine(CString(NextLine(text, pos)));

    int length = -1;
    if (header.ReadContentLength(length))
        FUZZ_CHECK(length >= 0);
    if (const CString* location = header.Find("Location"))
        CheckUrl(HttpText::ResolveLocation(*location, "127.0.0.1", 8080, "/a/b/c.txt"));
    if (const CString* modified = header.Find("Last-Modified")) {
        int64_t time = -1;
        if (HttpText::ParseDate(*modified, time))
            FUZZ_CHECK(time >= 0);
    }
    CheckUrl(status);
    CString encoded;
    FUZZ_CHECK(Base64Encode(status, encoded) == (status.GetLength() + 2) / 3 * 4);
    return 0;
}
