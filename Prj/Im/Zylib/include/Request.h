// CRequest: a request being built, a command code and named values set by type, checked
// against the command's definition.
#pragma once
#include <map>

#include "CString.h"
#include "ZylibApi.h"
#include "zycommon.h"

class CKeyValueRecord;

// The value of one request field; the member used depends on the field's type.
struct FieldValue {
    unsigned char u8 = 0;
    unsigned short u16 = 0;
    unsigned int u32 = 0;
    unsigned __int64 u64 = 0;
    CString text;
    const CKeyValueRecord* record = nullptr; // not owned
};

class ZYLIB_API CRequest : public CErrorInfo {
public:
    CRequest();
    ~CRequest() override;
    CRequest(const CRequest& other);
    CRequest& operator=(const CRequest& other);

    // Discards all values; the code becomes the command when it is defined.
    bool SetCommand(unsigned short code);
    unsigned short GetCommand() const;
    void ClearValues();

    // Setting a field that already holds a value keeps the first value and returns true.
    bool SetUint8(const char* name, unsigned char value);
    bool SetUint16(const char* name, unsigned short value);
    bool SetUint32(const char* name, unsigned int value);
    bool SetUint64(const char* name, unsigned __int64 value);
    bool SetString(const char* name, CString value);
    // The record must stay alive and unchanged until the request has been sent.
    bool SetBinary(const char* name, const CKeyValueRecord* record);

    // The value set under exactly this name, or nullptr.
    const FieldValue* FindValue(const char* name) const;

private:
    bool Store(const char* name, int setterType, const FieldValue& value, const char* checkText,
               const char* storeText);

    std::map<CString, FieldValue> m_values;
    unsigned short m_nCommand;
};
