// The Foxmail reader over real files: opened for reading, others may read but not write.
#include "FoxmailAddrBook.h"

#include <windows.h>

#include <algorithm>

namespace {

// Opens a pair of disk files through Win32 and hands them to the two-source Load, which does the
// actual reading. Each source owns one handle for its lifetime, so both files are closed when the
// path-based Load returns, whichever way it returns. The size is taken once at opening; ReadAt
// positions the handle itself on each call, so reads may come in any order.
class FoxmailFileSource : public FoxmailSource {
public:
    explicit FoxmailFileSource(const char* path)
    {
        m_file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             nullptr);
        LARGE_INTEGER size = {};
        if (m_file != INVALID_HANDLE_VALUE && GetFileSizeEx(m_file, &size))
            m_size = static_cast<uint64_t>(size.QuadPart);
    }
    ~FoxmailFileSource() override
    {
        // A failed open leaves INVALID_HANDLE_VALUE rather than null, so that is the value to test
        // against.
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    // A copy would close the same handle a second time.
    FoxmailFileSource(const FoxmailFileSource&) = delete;
    FoxmailFileSource& operator=(const FoxmailFileSource&) = delete;

    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }
    uint64_t Size() const override { return m_size; }

    bool ReadAt(uint64_t offset, size_t size, std::string& out) override
    {
        LARGE_INTEGER at;
        at.QuadPart = static_cast<LONGLONG>(offset);
        if (!SetFilePointerEx(m_file, at, nullptr, FILE_BEGIN))
            return false;
        out.assign(size, '\0');
        size_t done = 0;
        // ReadFile may deliver less than asked, so reading goes on until size bytes are in: 2.5 MB
        // takes at least three calls (1, 1 and 0.5 MB). Zero bytes means end of file and counts as
        // failure; otherwise the loop would not end.
        while (done < size) {
            DWORD got = 0;
            const DWORD want = static_cast<DWORD>(std::min<size_t>(size - done, 1u << 20));
            if (!ReadFile(m_file, &out[done], want, &got, nullptr) || got == 0)
                return false;
            done += got;
        }
        return true;
    }

private:
    HANDLE m_file = INVALID_HANDLE_VALUE;
    uint64_t m_size = 0;
};

}  // namespace

bool CFoxmailAddrBook::Load(const char* indexPath, const char* textPath)
{
    // Cleared before opening, so that a failed open leaves an empty book and not the previous
    // one's contacts.
    entries.clear();
    records.clear();
    FoxmailFileSource index(indexPath);
    FoxmailFileSource text(textPath);
    if (!index.IsOpen() || !text.IsOpen())
        return false;
    return Load(index, text, indexPath, textPath);
}
