// The registration site's hand-over address, arbitrary bytes: a taken hand-over's account and
// password are pieces of the address, and the kind is never negative.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzCheck.h"
#include "RegistrationHandOver.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CString address(text.c_str());
    RegistrationHandOver handOver;
    if (!ParseRegistrationHandOver(address, handOver))
        return 0;
    const std::string parsed(address.GetString());
    FUZZ_CHECK(parsed.find(handOver.account.GetString()) != std::string::npos);
    FUZZ_CHECK(parsed.find(handOver.password.GetString()) != std::string::npos);
    FUZZ_CHECK(handOver.account.GetLength() + handOver.password.GetLength() <= address.GetLength());
    FUZZ_CHECK(handOver.kind >= 0 && (handOver.hasKind || handOver.kind == 0));
    return 0;
}
