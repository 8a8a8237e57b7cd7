// One field definition's attributes as the command definitions read them: the first line is
// the field element's text, each further line an attribute name=value.
#include <cstdint>
#include <map>
#include <string>

#include "CommandFields.h"
#include "FuzzCheck.h"
#include "PacketWriter.h"
#include "ZyErrors.h"

namespace {

// Feeds ParseFieldAttributes one field definition built from the input and checks its result
// against that same input. LineAttributes stands in for the element's attributes: the parser reads
// them through Get, while the checks ask Has which were present. A refusal must carry an error
// code and text; an accepted definition must keep its limits and agree with the attributes given.
class LineAttributes : public IFieldAttributes {
public:
    bool Get(const char* name, CString& value) const override
    {
        auto it = m_values.find(name);
        if (it == m_values.end())
            return false;
        // Taken as a C string, so a value ends at its first zero byte.
        value = it->second.c_str();
        return true;
    }
    bool Has(const char* name) const { return m_values.count(name) != 0; }
    std::map<std::string, std::string> m_values;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    size_t end = input.find('\n');
    const std::string text = input.substr(0, end);
    LineAttributes attrs;
    while (end != std::string::npos) {
        const size_t start = end + 1;
        end = input.find('\n', start);
        // The last line has no line feed after it; npos as the length then takes all that is left.
        const std::string line = input.substr(start, end == std::string::npos ? end : end - start);
        // Only the first '=' splits, so "a=b=c" gives a the value "b=c". Lines without one are
        // dropped, and emplace keeps the first of two equal names.
        const size_t eq = line.find('=');
        if (eq != std::string::npos)
            attrs.m_values.emplace(line.substr(0, eq), line.substr(eq + 1));
    }

    FieldDef def;
    CErrorInfo error;
    if (!ParseFieldAttributes(text.c_str(), attrs, def, error)) {
        FUZZ_CHECK(error.m_nErrorCode == ERR_DEF_XML && error.m_szErrorText[0] != '\0');
        return 0;
    }
    FUZZ_CHECK(error.m_nErrorCode == 0);
    FUZZ_CHECK(def.type >= FIELDP_UINT8 && def.type <= FIELDP_BINARY);
    // Compared through c_str, because the parser was given the text only up to its first zero
    // byte.
    FUZZ_CHECK(def.name == text.c_str() && def.name.GetLength() <= FieldDef::MAX_NAME);
    FUZZ_CHECK(def.func.GetLength() <= FieldDef::MAX_FUNC && def.defaultText.GetLength() <= FieldDef::MAX_DEFAULT);
    FUZZ_CHECK(def.hasDefault == attrs.Has("default") && def.toUid == attrs.Has("touid"));
    // A uchar field must state its size, and the bound keeps it within a packet after the header
    // and one more byte.
    if (def.type == FIELDP_UCHAR)
        FUZZ_CHECK(attrs.Has("size") && def.size >= 0 && def.size <= PACKET_MAX - PACKET_HEADER - 1);
    if (def.type == FIELDP_STRING || def.type == FIELDP_BINARY)
        FUZZ_CHECK(attrs.Has("maxsize"));
    // An endecrypt attribute on any type but a string must leave the flag clear.
    FUZZ_CHECK(def.hasCrypt == (def.type == FIELDP_STRING && attrs.Has("endecrypt")));
    FUZZ_CHECK(def.cryptKind == CRYPT_NONE || def.cryptKind == CRYPT_ZY || def.cryptKind == CRYPT_PWD_ENCRYPT ||
               def.cryptKind == CRYPT_PWD_DECRYPT);
    FUZZ_CHECK(def.isData == false || def.type == FIELDP_STRING || def.type == FIELDP_BINARY);
    return 0;
}
