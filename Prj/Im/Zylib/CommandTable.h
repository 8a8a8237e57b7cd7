// Command definitions: per command code its request and answer fields, and the texts of the
// return codes, read from comm.dat (enciphered) or command.xml.
#pragma once
#include <map>
#include <memory>
#include <mutex>

#include "CString.h"
#include "CommandFields.h"
#include "ErrorInfo.h"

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
    enum { MAX_COMMAND_NAME = 31, MAX_SERVER = 29 };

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
