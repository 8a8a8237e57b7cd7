// Loading and querying the command definitions.
#include "CommandTable.h"

#include <ole2.h>
#include <msxml.h>
#include <wincrypt.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>

#include "Settings.h"
#include "zycommon.h"
#include "ZyErrors.h"

namespace {

// Turns an XML description of commands, read from an enciphered or a plain file, into an in-memory
// set and answers lookups by command code. A load picks its source, deciphers it if needed, lets
// MSXML build a DOM and walks that into m_building. The set is published only after the whole walk
// has succeeded, by swapping a shared pointer under m_setLock, so a reader sees the old set or the
// new one but no half-built one. Loads are serialised by m_loadLock, while the lifetime of the
// process-wide table is managed under g_instanceLock.
const CLSID kClsidDomDocument = {0x2933BF90, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};
const IID kIidXmlDomDocument = {0x2933BF81, 0x7B36, 0x11D2, {0xB2, 0x0E, 0x00, 0xC0, 0x4F, 0x98, 0x3E, 0x60}};

const char kCommDat[] = "comm.dat";

// Releases a COM interface when it goes out of scope.
template <class T> class ComPtr {
public:
    ComPtr() = default;
    ~ComPtr() { Reset(); }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;
    // Drops the interface held so far before handing out the slot, so a pointer reused for a
    // second call leaks nothing. The callee fills the slot with a reference this object then owns.
    T** Out() { Reset(); return &m_p; }
    T* operator->() const { return m_p; }
    T* Get() const { return m_p; }
    explicit operator bool() const { return m_p != nullptr; }
    void Reset()
    {
        if (m_p)
            m_p->Release();
        m_p = nullptr;
    }

private:
    T* m_p = nullptr;
};

// A BSTR freed when it goes out of scope.
class Bstr {
public:
    explicit Bstr(const char* text)
    {
        // With -1 the count includes the terminator, so "abc" gives 4 and 3 characters are
        // allocated. SysAllocStringLen adds room for a terminator itself, which is why the second
        // call may write all 4.
        int n = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
        m_b = SysAllocStringLen(nullptr, n > 0 ? n - 1 : 0);
        if (m_b && n > 1)
            MultiByteToWideChar(CP_ACP, 0, text, -1, m_b, n);
    }
    Bstr() = default;
    ~Bstr() { SysFreeString(m_b); }
    Bstr(const Bstr&) = delete;
    Bstr& operator=(const Bstr&) = delete;
    BSTR* Out() { SysFreeString(m_b); m_b = nullptr; return &m_b; }
    BSTR Get() const { return m_b; }

    CString ToAnsi() const
    {
        if (!m_b)
            return CString();
        // The length passed is SysStringLen, so the count has no terminator and the string is
        // sized to exactly n. An empty BSTR gives 0 and skips the second conversion.
        int n = WideCharToMultiByte(CP_ACP, 0, m_b, SysStringLen(m_b), nullptr, 0, nullptr, nullptr);
        std::string s(n > 0 ? n : 0, '\0');
        if (n > 0)
            WideCharToMultiByte(CP_ACP, 0, m_b, SysStringLen(m_b), &s[0], n, nullptr, nullptr);
        return CString(s);
    }

private:
    BSTR m_b = nullptr;
};

CString NodeName(IXMLDOMNode* node)
{
    Bstr name;
    node->get_nodeName(name.Out());
    return name.ToAnsi();
}

CString NodeText(IXMLDOMNode* node)
{
    Bstr text;
    node->get_text(text.Out());
    return text.ToAnsi();
}

bool IsComment(IXMLDOMNode* node)
{
    DOMNodeType type = NODE_INVALID;
    node->get_nodeType(&type);
    return type == NODE_COMMENT;
}

// Attributes of an element; false for nodes that have none (not an element).
bool GetAttributes(IXMLDOMNode* node, ComPtr<IXMLDOMNamedNodeMap>& attrs)
{
    // Compares with S_OK rather than using SUCCEEDED, because MSXML answers S_FALSE, a success
    // code, when there is no map.
    return node->get_attributes(attrs.Out()) == S_OK && attrs;
}

bool GetAttribute(IXMLDOMNamedNodeMap* attrs, const wchar_t* name, CString& value)
{
    ComPtr<IXMLDOMNode> item;
    BSTR bname = SysAllocString(name);
    HRESULT hr = attrs->getNamedItem(bname, item.Out());
    SysFreeString(bname);
    if (hr != S_OK || !item)
        return false;
    value = NodeText(item.Get());
    return true;
}

bool SelectNode(IXMLDOMNode* parent, const wchar_t* name, ComPtr<IXMLDOMNode>& node)
{
    BSTR bname = SysAllocString(name);
    HRESULT hr = parent->selectSingleNode(bname, node.Out());
    SysFreeString(bname);
    return hr == S_OK && node;
}

// A field element's attributes through the DOM; attribute names are ASCII.
class DomAttributes : public IFieldAttributes {
public:
    explicit DomAttributes(IXMLDOMNamedNodeMap* attrs) : m_attrs(attrs) {}
    bool Get(const char* name, CString& value) const override
    {
        // Holds 31 characters and the terminator; a longer name is cut there and looked up in its
        // shortened form.
        wchar_t wide[32];
        size_t i = 0;
        for (; name[i] && i + 1 < sizeof(wide) / sizeof(wide[0]); ++i)
            wide[i] = static_cast<unsigned char>(name[i]);
        wide[i] = L'\0';
        return GetAttribute(m_attrs, wide, value);
    }

private:
    IXMLDOMNamedNodeMap* m_attrs;
};

// Calls visit(child) for each child that is not a comment; stops at the first false.
template <class Visit> bool ForEachChild(IXMLDOMNode* parent, Visit visit)
{
    ComPtr<IXMLDOMNodeList> children;
    if (parent->get_childNodes(children.Out()) != S_OK || !children)
        return true;
    long count = 0;
    children->get_length(&count);
    for (long i = 0; i < count; ++i) {
        ComPtr<IXMLDOMNode> child;
        if (children->get_item(i, child.Out()) != S_OK || !child)
            continue;
        if (IsComment(child.Get()))
            continue;
        if (!visit(child.Get()))
            return false;
    }
    return true;
}

// Balances the COM initialisation that loading needs on the calling thread.
class ComScope {
public:
    ComScope() : m_hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        // Only a successful initialisation may be undone. S_FALSE, for a thread already
        // initialised, counts as success and needs its CoUninitialize too, while
        // RPC_E_CHANGED_MODE is a failure and must not be balanced.
        if (SUCCEEDED(m_hr))
            CoUninitialize();
    }

private:
    HRESULT m_hr;
};

// Recursive because the calls nest on one thread: Acquire locks and calls Instance, which locks
// and may run the constructor, which locks again. It guards the three variables below.
std::recursive_mutex g_instanceLock;
CCommandTable* g_instance = nullptr;
int g_tableCount = 0;
int g_holds = 0;

} // namespace

// Starts with an empty set instead of null, so queries can dereference Snapshot without a check
// even before the first load.
CCommandDefs::CCommandDefs() : m_set(std::make_shared<CommandSet>()) {}

CCommandDefs::~CCommandDefs() = default;

std::shared_ptr<const CommandSet> CCommandDefs::Snapshot() const
{
    std::lock_guard<std::mutex> lock(m_setLock);
    return m_set;
}

void CCommandDefs::Publish(std::shared_ptr<const CommandSet> set)
{
    std::lock_guard<std::mutex> lock(m_setLock);
    m_set = std::move(set);
}

bool CCommandDefs::Load(const char* plainFile, CErrorInfo& error)
{
    // Held across the inner Load as well, so that no other load can overwrite the error record
    // before it is copied. The inner calls lock again, hence a recursive mutex.
    std::lock_guard<std::recursive_mutex> lock(m_loadLock);
    if (Load(plainFile))
        return true;
    error.SetError(m_nErrorCode, "%s", m_szErrorText);
    return false;
}

bool CCommandDefs::Load(const char* plainFile)
{
    std::lock_guard<std::recursive_mutex> lock(m_loadLock);
    char folder[MAX_PATH];
    if (!GetAppDir(folder, sizeof(folder)))
        folder[0] = '\0';
    return LoadFrom(folder, plainFile);
}

bool CCommandDefs::LoadFrom(const char* folder, const char* plainFile)
{
    std::lock_guard<std::recursive_mutex> lock(m_loadLock);
    CString path = CString(folder) + kCommDat;
    // Existence alone decides: once comm.dat opens, a failure to decipher or parse it is final and
    // plainFile is not tried.
    if (FILE* probe = fopen(path, "rb")) {
        fclose(probe);
        std::string plain;
        if (!DecryptCommDat(path, plain)) {
            // A comm.dat that cannot be deciphered empties the table, whereas a plainFile that is
            // missing or too short returns below with the current set still in place.
            Clear();
            return false;
        }
        return LoadXml(plain.c_str());
    }

    FILE* f = fopen(plainFile, "rb");
    if (!f) {
        SetError(ERR_DEF_FILE, "[%s]文件不存在", plainFile);
        return false;
    }
    std::string text;
    char block[4096];
    size_t n;
    while ((n = fread(block, 1, sizeof(block), f)) > 0)
        text.append(block, n);
    fclose(f);
    if (text.size() <= 9) {
        SetError(ERR_DEF_XML, "[%s]文件无效", plainFile);
        return false;
    }
    return LoadXml(text.c_str());
}

bool CCommandDefs::DecryptCommDat(const char* path, std::string& plain)
{
    FILE* f = fopen(path, "rb");
    if (!f) {
        SetError(ERR_DEF_FILE, "[%s]文件不存在", path);
        return false;
    }
    // Handles start at zero and the calls form one else-if chain, so a failure at any step falls
    // through to the shared cleanup, which frees just what was obtained.
    HCRYPTPROV prov = 0;
    HCRYPTHASH hash = 0;
    HCRYPTKEY key = 0;
    unsigned char* block = nullptr;
    bool ok = false;
    const char* password = CommDatPassword();
    // CryptDeriveKey takes the key length in bits from the upper 16 bits of its flags, so this
    // asks for a 128-bit key.
    const DWORD rc4Key128 = 128u << 16;

    if (!CryptAcquireContextA(&prov, nullptr, nullptr, PROV_RSA_FULL, CRYPT_VERIFYCONTEXT))
        SetError(ERR_DEF_FILE, "[%s]Error during CryptAcquireContext!", path);
    else if (!CryptCreateHash(prov, CALG_MD5, 0, 0, &hash))
        SetError(ERR_DEF_FILE, "[%s]Error during CryptCreateHash!", path);
    else if (!CryptHashData(hash, reinterpret_cast<const BYTE*>(password), strlen(password), 0))
        SetError(ERR_DEF_FILE, "[%s]Error during CryptHashData!", path);
    else if (!CryptDeriveKey(prov, CALG_RC4, hash, rc4Key128, &key))
        SetError(ERR_DEF_FILE, "[%s]Error during CryptDeriveKey!", path);
    else if (!(block = static_cast<unsigned char*>(malloc(1000))))
        SetError(ERR_DEF_FILE, "[%s]Out of memory!", path);
    else {
        ok = true;
        for (;;) {
            DWORD n = static_cast<DWORD>(fread(block, 1, 1000, f));
            // Tested before the end check, because a read error also gives a short count and would
            // otherwise pass for the last block.
            if (ferror(f)) {
                SetError(ERR_DEF_FILE, "[%s]Error reading ciphertext!", path);
                ok = false;
                break;
            }
            // A file of 2500 bytes is read as 1000, 1000 and 500, the last being final. With
            // exactly 2000 bytes the second read does not yet see the end, so a third read of 0
            // bytes closes the stream.
            BOOL last = feof(f) || n < 1000;
            if (!CryptDecrypt(key, 0, last, 0, block, &n)) {
                SetError(ERR_DEF_FILE, "[%s]Error during CryptDecrypt!", path);
                ok = false;
                break;
            }
            plain.append(reinterpret_cast<char*>(block), n);
            if (last)
                break;
        }
    }
    free(block);
    if (key)
        CryptDestroyKey(key);
    if (hash)
        CryptDestroyHash(hash);
    if (prov)
        CryptReleaseContext(prov, 0);
    fclose(f);
    return ok;
}

bool CCommandDefs::LoadXml(const char* text)
{
    std::lock_guard<std::recursive_mutex> lock(m_loadLock);
    // Declared before the interface pointers, so it is destroyed after them and COM is still up
    // when they are released.
    ComScope com;
    ComPtr<IUnknown> unknown;
    ComPtr<IXMLDOMDocument> doc;
    if (FAILED(CoCreateInstance(kClsidDomDocument, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                reinterpret_cast<void**>(unknown.Out()))) ||
        FAILED(OleRun(unknown.Get())) ||
        FAILED(unknown->QueryInterface(kIidXmlDomDocument, reinterpret_cast<void**>(doc.Out())))) {
        Clear();
        SetError(ERR_DEF_XML, "XML无效");
        return false;
    }
    doc->put_async(VARIANT_FALSE);
    Bstr xml(text);
    VARIANT_BOOL loaded = VARIANT_FALSE;
    // Malformed text gives S_FALSE, which FAILED does not catch, so the flag is tested as well.
    if (FAILED(doc->loadXML(xml.Get(), &loaded)) || loaded != VARIANT_TRUE) {
        Clear();
        SetError(ERR_DEF_XML, "XML无效");
        return false;
    }
    m_building.reset(new CommandSet);
    const bool parsed = ParseCommLib(doc.Get());
    // Taken out of m_building whichever way parsing went, so that nothing stays behind there; a
    // failed set is freed on return.
    std::unique_ptr<CommandSet> set(std::move(m_building));
    if (!parsed) {
        Clear(); // no partial table survives
        return false;
    }
    Publish(std::move(set));
    return true;
}

bool CCommandDefs::ParseCommLib(IXMLDOMDocument* doc)
{
    ComPtr<IXMLDOMNode> commlib, commands;
    if (!SelectNode(doc, L"commlib", commlib)) {
        SetError(ERR_DEF_XML, "XML无效: comlib 标签未找到");
        return false;
    }
    if (!SelectNode(commlib.Get(), L"commands", commands)) {
        SetError(ERR_DEF_XML, "XML无效: commands 标签未找到");
        return false;
    }
    if (!ForEachChild(commands.Get(), [this](IXMLDOMNode* node) { return ParseCommand(node); }))
        return false;
    return ParseRetcodes(commlib.Get());
}

bool CCommandDefs::ParseCommand(IXMLDOMNode* node)
{
    ComPtr<IXMLDOMNamedNodeMap> attrs;
    if (!GetAttributes(node, attrs)) {
        SetError(ERR_DEF_XML, "XML无效: commands 属性未找到");
        return false;
    }
    CommandDef def;
    CString name, id, server;
    if (!GetAttribute(attrs.Get(), L"name", name)) {
        SetError(ERR_DEF_XML, "XML无效: commands 属性name未找到");
        return false;
    }
    if (!GetAttribute(attrs.Get(), L"id", id)) {
        SetError(ERR_DEF_XML, "XML无效: commands 属性id未找到");
        return false;
    }
    if (!GetAttribute(attrs.Get(), L"server", server)) {
        SetError(ERR_DEF_XML, "XML无效: commands 属性server未找到");
        return false;
    }
    def.name = name.Left(MAX_COMMAND_NAME);
    def.server = server.Left(MAX_SERVER);
    unsigned int code = 0;
    // "0x0102" becomes 258. An id without the 0x prefix becomes 0, and the cast below keeps the
    // low 16 bits, so "0x10001" ends up as 1.
    if (sscanf(id, "0x%X", &code) != 1)
        code = 0;
    def.id = static_cast<unsigned short>(code);
    // Tests the converted code, so two ids of different spelling collide if they reduce to the
    // same number, for example two unreadable ones that both became 0.
    if (m_building->commands.count(def.id)) {
        SetError(ERR_DEF_DUPLICATE, "XML无效: 重定义命令字[0x%04d]", def.id);
        return false;
    }
    bool ok = ForEachChild(node, [this, &def](IXMLDOMNode* child) {
        CString kind = NodeName(child);
        std::unique_ptr<FieldList>* list = nullptr;
        if (kind == "request")
            list = &def.request;
        else if (kind == "response")
            list = &def.response;
        else {
            SetError(ERR_DEF_XML, "XML无效: request or response 节点未找到");
            return false;
        }
        // A repeated element replaces the list of the earlier one. A command lacking the element
        // keeps a null pointer, which the getters return just as for an unknown code.
        list->reset(new FieldList);
        return ParseFields(child, **list);
    });
    if (!ok)
        return false;
    unsigned short key = def.id;
    m_building->commands.emplace(key, std::move(def));
    return true;
}

bool CCommandDefs::ParseFields(IXMLDOMNode* list, FieldList& fields)
{
    return ForEachChild(list, [this, &fields](IXMLDOMNode* node) {
        // An array element takes no position: field, array, field gives positions 1 and 2.
        if (NodeName(node) == "array")
            return true;
        FieldDef def;
        if (!ParseField(node, def))
            return false;
        int position = static_cast<int>(fields.size()) + 1;
        fields.emplace(position, def);
        return true;
    });
}

bool CCommandDefs::ParseField(IXMLDOMNode* node, FieldDef& def)
{
    ComPtr<IXMLDOMNamedNodeMap> attrs;
    if (!GetAttributes(node, attrs)) {
        SetError(ERR_DEF_XML, "XML无效: field 属性未找到");
        return false;
    }
    return ParseFieldAttributes(NodeText(node), DomAttributes(attrs.Get()), def, *this);
}

bool CCommandDefs::ParseRetcodes(IXMLDOMNode* commlib)
{
    ComPtr<IXMLDOMNode> retcodes;
    if (!SelectNode(commlib, L"retcodes", retcodes)) {
        SetError(ERR_DEF_XML, "XML无效: retcodes 标签未找到");
        return false;
    }
    return ForEachChild(retcodes.Get(), [this](IXMLDOMNode* node) {
        ComPtr<IXMLDOMNamedNodeMap> attrs;
        CString code;
        if (!GetAttributes(node, attrs)) {
            SetError(ERR_DEF_XML, "XML无效: retcode 属性未找到");
            return false;
        }
        if (!GetAttribute(attrs.Get(), L"code", code)) {
            SetError(ERR_DEF_XML, "XML无效: retcode 属性code未找到");
            return false;
        }
        // emplace keeps the first text when a code is listed twice, and atoi turns a code that is
        // not a number into 0.
        m_building->retcodes.emplace(atoi(code), NodeText(node));
        return true;
    });
}

const FieldList* CommandSet::GetRequestFields(unsigned short code) const
{
    auto it = commands.find(code);
    return it == commands.end() ? nullptr : it->second.request.get();
}

const FieldList* CommandSet::GetResponseFields(unsigned short code) const
{
    auto it = commands.find(code);
    return it == commands.end() ? nullptr : it->second.response.get();
}

// Looks through the request fields only, ignoring case; a name that occurs just in the response is
// not found.
const FieldDef* CommandSet::GetFieldDef(unsigned short code, const char* name) const
{
    const FieldList* fields = GetRequestFields(code);
    if (!fields || !name)
        return nullptr;
    for (const auto& entry : *fields)
        if (entry.second.name.CompareNoCase(name) == 0)
            return &entry.second;
    return nullptr;
}

bool CCommandDefs::HasCommand(unsigned short code) const { return Snapshot()->commands.count(code) != 0; }

const FieldList* CCommandDefs::GetRequestFields(unsigned short code) const
{
    return Snapshot()->GetRequestFields(code);
}

const FieldList* CCommandDefs::GetResponseFields(unsigned short code) const
{
    return Snapshot()->GetResponseFields(code);
}

const FieldDef* CCommandDefs::GetFieldDef(unsigned short code, const char* name) const
{
    return Snapshot()->GetFieldDef(code, name);
}

int CCommandDefs::GetFieldType(unsigned short code, const char* name) const
{
    const FieldDef* def = Snapshot()->GetFieldDef(code, name);
    return def ? def->type : FIELDP_NONE;
}

bool CCommandDefs::CheckFieldType(unsigned short code, const char* name, int setterType) const
{
    switch (GetFieldType(code, name)) {
    case FIELDP_UINT8:
    case FIELDP_STRING:
        return setterType == FIELDP_UINT8 || setterType == FIELDP_UINT16 || setterType == FIELDP_UINT32 ||
               setterType == FIELDP_UINT64 || setterType == FIELDP_STRING;
    case FIELDP_UINT16:
        return setterType == FIELDP_UINT16 || setterType == FIELDP_UINT32 || setterType == FIELDP_UINT64 ||
               setterType == FIELDP_STRING;
    case FIELDP_UINT32:
        return setterType == FIELDP_UINT32 || setterType == FIELDP_UINT64 || setterType == FIELDP_STRING;
    case FIELDP_UINT64:
        return setterType == FIELDP_UINT64 || setterType == FIELDP_STRING;
    case FIELDP_BINARY:
        return setterType == FIELDP_BINARY;
    // Unknown commands and fields arrive here as FIELDP_NONE, together with field types that have
    // no case above, such as FIELDP_UCHAR, and no setter is accepted for them.
    default:
        return false;
    }
}

bool CCommandDefs::GetRetcodeText(int code, char* buffer, int size) const
{
    if (!buffer || size <= 0)
        return false;
    buffer[0] = '\0';
    // Held in a local so the text found stays valid while it is copied, even if another thread
    // loads meanwhile.
    std::shared_ptr<const CommandSet> set = Snapshot();
    auto it = set->retcodes.find(code);
    if (it == set->retcodes.end())
        return false;
    // Cuts the text to size - 1 bytes and terminates it: with size 8 at most 7 bytes of text
    // arrive.
    lstrcpynA(buffer, it->second, size);
    return true;
}

void CCommandDefs::Clear() { Publish(std::make_shared<CommandSet>()); }

CCommandTable::CCommandTable()
{
    std::lock_guard<std::recursive_mutex> lock(g_instanceLock);
    // Throws before counting, so a refused table leaves the count at 1; its own destructor does
    // not run, as construction was not completed.
    if (g_tableCount > 0)
        throw std::logic_error("There can be only one.");
    ++g_tableCount;
}

CCommandTable::~CCommandTable()
{
    std::lock_guard<std::recursive_mutex> lock(g_instanceLock);
    --g_tableCount;
    if (g_instance == this)
        g_instance = nullptr;
}

CCommandTable* CCommandTable::Instance()
{
    std::lock_guard<std::recursive_mutex> lock(g_instanceLock);
    if (!g_instance)
        g_instance = new CCommandTable;
    return g_instance;
}

CCommandTable* CCommandTable::Acquire()
{
    std::lock_guard<std::recursive_mutex> lock(g_instanceLock);
    ++g_holds;
    return Instance();
}

void CCommandTable::Release(CCommandTable* table)
{
    {
        std::lock_guard<std::recursive_mutex> lock(g_instanceLock);
        // With two holds the first Release goes from 2 to 1 and returns; the second reaches 0 and
        // goes on to the delete. A table that is not the current instance is left alone, though
        // the hold is still given up.
        if (--g_holds > 0 || g_instance != table)
            return;
        g_instance = nullptr;
    }
    delete table;
}
