// The one host of the contact windows.
#include "ContactWindowsHost.h"

namespace {
IContactWindowsHost* s_host = nullptr;
}

void SetContactWindowsHost(IContactWindowsHost* host) { s_host = host; }

IContactWindowsHost* ContactWindowsHost() { return s_host; }
