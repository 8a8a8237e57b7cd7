// Reading one field definition's attributes.
#include "CommandFields.h"

#include <cstdlib>

#include "PacketWriter.h"
#include "ZyErrors.h"

namespace {

// The most bytes a datagram's body can carry.
const long kMaxFieldBytes = PACKET_MAX - PACKET_HEADER - 1;

} // namespace

// Returns the position in the list plus one, so the order must match FieldType: "uint16" at index
// 1 gives 2. A new name also needs the loop's limit raised.
int FieldTypeOf(const CString& name)
{
    static const char* const names[] = {"uint8", "uint16", "uint32", "uint64", "uchar", "string", "binary"};
    for (int i = 0; i < 7; ++i)
        if (name == names[i])
            return i + 1;
    return FIELDP_NONE;
}

// An unknown word gives CRYPT_NONE, yet ParseFieldAttributes still sets hasCrypt, so it differs
// from an absent attribute.
int CryptKindOf(const CString& text)
{
    if (text.CompareNoCase("zyencrypt") == 0)
        return CRYPT_ZY;
    if (text.CompareNoCase("pwdencrypt") == 0)
        return CRYPT_PWD_ENCRYPT;
    if (text.CompareNoCase("pwddecrypt") == 0)
        return CRYPT_PWD_DECRYPT;
    return CRYPT_NONE;
}

// Fills def as it reads, so a refused field leaves it partly set. Absent optional attributes
// mostly leave their members alone, so def should come in fresh.
bool ParseFieldAttributes(const CString& text, const IFieldAttributes& attrs, FieldDef& def, CErrorInfo& error)
{
    def.name = text;
    if (def.name.GetLength() > FieldDef::MAX_NAME) {
        error.SetError(ERR_DEF_XML, "XML无效: field text 长度超界");
        return false;
    }
    CString type, value;
    if (!attrs.Get("type", type)) {
        error.SetError(ERR_DEF_XML, "XML无效: field 属性type未找到");
        return false;
    }
    def.type = FieldTypeOf(type);
    if (def.type == FIELDP_NONE) {
        error.SetError(ERR_DEF_XML, "XML无效: field type [%s] 未定义", type.GetString());
        return false;
    }
    if (def.type == FIELDP_STRING || def.type == FIELDP_BINARY) {
        if (!attrs.Get("maxsize", value)) {
            error.SetError(ERR_DEF_XML, "XML无效: field 属性maxsize未找到");
            return false;
        }
        def.size = atoi(value);
        def.isData = attrs.Get("data", value) && value.CompareNoCase("yes") == 0;
    } else if (def.type == FIELDP_UCHAR) {
        if (!attrs.Get("size", value)) {
            error.SetError(ERR_DEF_XML, "XML无效: field 属性size未找到");
            return false;
        }
        // Read as atoi does, but a size no datagram can carry is refused, not allocated.
        const long size = strtol(value, nullptr, 10);
        // Digits are read up to the first other character: "12abc" gives 12 and "abc" gives 0,
        // both accepted. A number too large for long comes back as the largest long and fails this
        // test.
        if (size < 0 || size > kMaxFieldBytes) {
            error.SetError(ERR_DEF_XML, "XML无效: field 属性size[%s]超界", value.GetString());
            return false;
        }
        def.size = static_cast<int>(size);
    }
    // Presence alone counts, whatever the value says.
    def.toUid = attrs.Get("touid", value);
    if (def.type == FIELDP_STRING && attrs.Get("endecrypt", value)) {
        def.hasCrypt = true;
        def.cryptKind = CryptKindOf(value);
    }
    if (attrs.Get("func", value))
        def.func = value.Left(FieldDef::MAX_FUNC);
    // The flag tells an empty default from none. Text over 47 characters is cut, whereas a name
    // over 31 is refused.
    if (attrs.Get("default", value)) {
        def.hasDefault = true;
        def.defaultText = value.Left(FieldDef::MAX_DEFAULT);
    }
    return true;
}

