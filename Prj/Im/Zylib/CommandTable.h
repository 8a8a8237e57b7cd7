// Command definitions: per command code its request and answer fields, and the texts of the
// return codes, read from comm.dat (enciphered) or command.xml.
#pragma once
#include <map>
#include <memory>
#include <mutex>

#include "CString.h"
#include "zycommon.h"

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

struct CommandDef {
    CString name;
    unsigned short id = 0;
    CString server;
    std::unique_ptr<FieldList> request;
    std::unique_ptr<FieldList> response;
};

// One loaded set of definitions. It is never changed once loaded: a new load makes a new set,
// and readers that hold the old one keep it until they let go.
struct CommandSet {
    std::map<unsigned short, CommandDef> commands;
    std::map<int, CString> retcodes;

    const FieldList* GetRequestFields(unsigned short code) const;
    const FieldList* GetResponseFields(unsigned short code) const;
    const FieldDef* GetFieldDef(unsigned short code, const char* name) const;
};

// Definitions with their loader. The process-wide ones are CCommandTable; the local test service
// keeps a set of its own.
class CCommandDefs : public CErrorInfo {
public:
    enum { MAX_NAME = 31, MAX_COMMAND_NAME = 31, MAX_SERVER = 29, MAX_FUNC = 47, MAX_DEFAULT = 47 };

    CCommandDefs();
    ~CCommandDefs() override;
    CCommandDefs(const CCommandDefs&) = delete;
    CCommandDefs& operator=(const CCommandDefs&) = delete;

    // comm.dat in the program folder if it exists, else plainFile in the current directory.
    bool Load(const char* plainFile);
    // As Load; a failure is recorded in error as well.
    bool Load(const char* plainFile, CErrorInfo& error);
    // As Load, with comm.dat looked for in folder (ending in a backslash).
    bool LoadFrom(const char* folder, const char* plainFile);
    bool LoadXml(const char* text);

    // The current set, for a reader that walks field lists while another thread may load.
    std::shared_ptr<const CommandSet> Snapshot() const;

    bool HasCommand(unsigned short code) const;
    // These point into the current set: valid until the next load or Clear.
    const FieldList* GetRequestFields(unsigned short code) const;
    const FieldList* GetResponseFields(unsigned short code) const;
    const FieldDef* GetFieldDef(unsigned short code, const char* name) const;
    int GetFieldType(unsigned short code, const char* name) const;
    bool CheckFieldType(unsigned short code, const char* name, int setterType) const;
    bool GetRetcodeText(int code, char* buffer, int size) const;
    void Clear();

private:
    void Publish(std::shared_ptr<const CommandSet> set);
    bool DecryptCommDat(const char* path, std::string& plain);
    bool ParseCommLib(struct IXMLDOMDocument* doc);
    bool ParseCommand(struct IXMLDOMNode* node);
    bool ParseFields(struct IXMLDOMNode* list, FieldList& fields);
    bool ParseField(struct IXMLDOMNode* node, FieldDef& def);
    bool ParseRetcodes(struct IXMLDOMNode* commlib);

    std::recursive_mutex m_loadLock; // one load at a time; it also guards the error record
    std::unique_ptr<CommandSet> m_building; // the set being parsed
    mutable std::mutex m_setLock;
    std::shared_ptr<const CommandSet> m_set;
};

// The one table of the process. Constructing a second one throws.
class CCommandTable : public CCommandDefs {
public:
    CCommandTable();
    ~CCommandTable() override;

    // The table, created empty on first use and again after the last client let go of it.
    static CCommandTable* Instance();
    // A client's hold on the table: the table is deleted when the last hold is released, so a
    // client that goes first never frees it under another.
    static CCommandTable* Acquire();
    static void Release(CCommandTable* table);
};
