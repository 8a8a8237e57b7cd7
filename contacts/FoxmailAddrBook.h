// Foxmail address books: a ".IND" index of fixed entries and a ".BOX" file of record texts,
// read for an import. The reader itself needs no Win32: files come through FoxmailSource.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// One entry of the index, as it is in the file (176 bytes).
struct FoxmailIndexEntry {
    static constexpr size_t SIZE = 176;
    static constexpr size_t NAME_CAPACITY = 157;

    bool deleted = false;      // byte 4 is 1
    uint32_t offset = 0;       // of the record text in the ".BOX" file
    uint32_t length = 0;       // of the record text in bytes
    bool group = false;        // byte 17 non-zero
    uint8_t nameLength = 0;    // as stated in the file; may exceed what the entry holds
    std::string displayName;   // GBK, at most NAME_CAPACITY bytes and whole characters
};

// One person or group of a book.
struct CFoxmailContact {
    std::vector<std::string> emails;
    std::string FirstName, LastName, NickName, Mobile, PagerNum, OICQ, ICQ, HomePage, Sex, Birthday,
        Interest, FmCountry, FmProvince, FmCity, FmPostcode, FmStreetAddr, HomeTel, HomeTel2, FmFax, Company,
        OfCountry, OfProvince, OfCity, PostCode, HomeAddress, OfHomePage, OfPosition, OfDepartment, OfficeTel,
        OfficeTel2, Fax;
    std::string memo;
    std::vector<std::string> members;
    std::string groupMemo;
};

// A file the reader reads from: its size, and reads at an offset.
class FoxmailSource {
public:
    virtual ~FoxmailSource() = default;
    virtual uint64_t Size() const = 0;
    // Reads size bytes at offset (the caller keeps within Size()); false on a read failure.
    virtual bool ReadAt(uint64_t offset, size_t size, std::string& out) = 0;
};

// A file held in memory.
class FoxmailMemorySource : public FoxmailSource {
public:
    explicit FoxmailMemorySource(std::string data) : m_data(std::move(data)) {}
    uint64_t Size() const override { return m_data.size(); }
    bool ReadAt(uint64_t offset, size_t size, std::string& out) override;

private:
    std::string m_data;
};

class CFoxmailAddrBook {
public:
    static constexpr size_t HEADER_SIZE = 64;

    // Reads one pair of files (Win32 only); true when both were read to the end of the index.
    bool Load(const char* indexPath, const char* textPath);
    // The same over two sources; the paths are what Load remembers.
    bool Load(FoxmailSource& index, FoxmailSource& text, const char* indexPath, const char* textPath);

    static void ParsePerson(const std::string& text, CFoxmailContact& record);
    static void ParseGroup(const std::string& text, CFoxmailContact& record);
    static std::string ExtractField(const std::string& text, const char* key);
    static uint32_t ReadUint32LE(const unsigned char* bytes);

    std::string indPath;
    std::string boxPath;
    unsigned char header[HEADER_SIZE] = {};
    std::vector<FoxmailIndexEntry> entries;
    std::vector<CFoxmailContact> records;

private:
    static FoxmailIndexEntry DecodeEntry(const std::string& bytes);
    static bool ReadRecordText(FoxmailSource& text, const FoxmailIndexEntry& entry, std::string& out);
};
