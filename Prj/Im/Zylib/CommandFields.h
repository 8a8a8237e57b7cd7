// Field definitions of the commands and the reading of one field's attributes, apart from the
// XML document that holds them.
#pragma once
#include <map>

#include "CString.h"
#include "ErrorInfo.h"

enum FieldType {
    FIELDP_NONE = 0,
    FIELDP_UINT8 = 1,
    FIELDP_UINT16 = 2,
    FIELDP_UINT32 = 3,
    FIELDP_UINT64 = 4,
    FIELDP_UCHAR = 5,
    FIELDP_STRING = 6,
    FIELDP_BINARY = 7,
};

enum CryptKind { CRYPT_NONE = 0, CRYPT_ZY = 1, CRYPT_PWD_ENCRYPT = 11, CRYPT_PWD_DECRYPT = 12 };

struct FieldDef {
    enum { MAX_NAME = 31, MAX_FUNC = 47, MAX_DEFAULT = 47 };

    CString name;
    int size = 0; // string, binary: maxsize (not enforced); uchar: the fixed byte count
    int type = FIELDP_NONE;
    CString func;
    bool hasDefault = false;
    CString defaultText;
    bool isData = false; // binary bytes stay raw, not parsed as key=value lines
    int cryptKind = CRYPT_NONE;
    bool hasCrypt = false;
    bool toUid = false; // the value is also the packet's to-id
};

// Field definitions by their 1-based position in the file, which is the order on the wire.
typedef std::map<int, FieldDef> FieldList;

// A field element's attributes, looked up by name.
class IFieldAttributes {
public:
    virtual ~IFieldAttributes() = default;
    virtual bool Get(const char* name, CString& value) const = 0;
};

int FieldTypeOf(const CString& name);
int CryptKindOf(const CString& text);

// Fills def from a field element's text (its name) and attributes; a refused field is
// recorded in error.
bool ParseFieldAttributes(const CString& text, const IFieldAttributes& attrs, FieldDef& def, CErrorInfo& error);
