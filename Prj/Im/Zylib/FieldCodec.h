// Field bodies by definition: decoding a body into texts and records, and writing a field from
// its text form (defaults, and the answers of the local test service).
#pragma once
#include "CommandFields.h"
#include "KeyValueRecord.h"

class CPacketReader;
class CPacketWriter;

// Reads the fields of list from the reader's position. A name that occurs twice keeps its first
// value. Fails only for an unknown decoding function, recorded in error.
bool DecodeFields(unsigned short command, const FieldList* list, CPacketReader& reader,
                  std::map<CString, CString>& texts, std::map<CString, CKeyValueRecord*>& groups,
                  CErrorInfo& error);

// Writes text as a value of def's type: numbers read as by atoi (_atoi64 for uint64), strings
// unchanged, a uint32 with func v4ip_to_string from its dotted form, a binary field as its raw
// text and uchar as exactly size bytes. False when the value does not fit the buffer.
bool PutFieldText(CPacketWriter& writer, const FieldDef& def, const char* text);

bool IsIpv4Func(const CString& func);

// Unsigned decimal text of n.
CString Decimal(unsigned __int64 n);
