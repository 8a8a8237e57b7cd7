// The web mailbox of the bound address: WebMailLogin makes the address to open from the
// service's mail settings, WebMailOpen opens it in the browser (through the shell seam).
#pragma once

// The page to open is "url" (the settings' "WU"), which must be an http or https address of
// printable characters that fits out (size bytes with its NUL). The password is never put into
// it. type, data and the four reserved texts are the service's and are not used here.
bool WebMailLogin(int type, const char* url, const char* data, const char* address, const char* password, char* out,
                  int size, const char* reserved1, const char* reserved2, const char* reserved3,
                  const char* reserved4);
// Opens what WebMailLogin gave (show: 1 normal window); false when it is not a web address or
// the shell could not open it.
bool WebMailOpen(const char* page, int show);
// True for "http://..." or "https://..." (any case) with printable characters only.
bool IsWebMailAddress(const char* text);
