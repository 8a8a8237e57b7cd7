// assistant_bench: the address-book assistant's duplicate checks over a book of 10,000
// contacts: one contact checked, and the batch check of 1,000 imported into the 10,000 (with
// its pause between records, as it ships), each beside one full select of the book. A second
// thread, in place of the main window, reads the store meanwhile; its longest wait is printed on
// stderr. Prints the figures as JSON in the shape of Google Benchmark's.
#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "AIWnd.h"
#include "AssistantHost.h"
#include "PerfClock.h"
#include "TempDir.h"
#include "ZyCommBook.h"

namespace {

const int kBook = 10000;
const int kImported = 1000;

class BookHost : public IAssistantHost {
public:
    explicit BookHost(CContactDb& book) : m_book(book) {}
    CContactDb* GetContactBook() override { return &m_book; }
    void AddAssistantNotice(const char*) override {}
    void OpenBookManager() override {}

private:
    CContactDb& m_book;
};

CString Numbered(const char* format, int i)
{
    CString text;
    text.Format(format, i);
    return text;
}

// Contacts with names, QQ numbers, mail and mobiles that match no other.
void AddContacts(CContactDb& book, int first, int count)
{
    book.BeginTransaction();
    for (int i = first; i < first + count; ++i) {
        book.ClearNew();
        book.SetNewField(NIKENAME, Numbered("联系人%05d", i));
        book.SetNewField(QQ1, Numbered("%d", 500000 + i));
        book.SetNewField(EMAIL1, Numbered("user%d@example.com", i));
        book.SetNewField(MOBILE1, Numbered("139%08d", i));
        book.InsertNew(0);
    }
    book.EndTransaction(1);
}

// The main window's side: a store read at a time, the longest in microseconds.
class StoreReader {
public:
    explicit StoreReader(CContactDb& book)
        : m_thread([this, &book] {
              while (!m_stop) {
                  const double start = PerfNowUs();
                  book.GetContactName(1);
                  m_longest = std::max(m_longest.load(), PerfNowUs() - start);
                  Sleep(1);
              }
          })
    {
    }
    ~StoreReader()
    {
        m_stop = true;
        m_thread.join();
    }
    double LongestMs() const { return m_longest / 1000; }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<double> m_longest{0};
    std::thread m_thread;
};

} // namespace

int main()
{
    TempDir dir;
    CContactDb book(0);
    book.SetBaseDir(dir.Dir().c_str());
    if (!book.SetUser("10001", "pw") || !book.Open())
        return 1;
    AddContacts(book, 0, kBook);
    BookHost host(book);
    CAIWnd assistant(host);
    if (!assistant.CreateHidden())
        return 1;

    double start = PerfNowUs();
    CDbRecordset all;
    book.SelectContacts(all);
    const double selectUs = PerfNowUs() - start;

    double checkUs;
    double checkWaitMs;
    {
        StoreReader reader(book);
        start = PerfNowUs();
        assistant.CheckMerge(kBook / 2);
        checkUs = PerfNowUs() - start;
        checkWaitMs = reader.LongestMs();
    }

    AddContacts(book, kBook, kImported);
    double batchUs;
    double batchWaitMs;
    {
        StoreReader reader(book);
        start = PerfNowUs();
        assistant.SendMessage(WM_BOOK_CHANGED, BOOK_BATCH_ADDED, kBook + 1);
        batchUs = PerfNowUs() - start;
        batchWaitMs = reader.LongestMs();
    }
    std::fprintf(stderr,
                 "full select of %d: %.1f ms; one check: %.1f ms (longest store wait %.2f ms); batch of %d: %.1f s "
                 "(%.1f ms a record with the 2 ms pause; longest store wait %.2f ms)\n",
                 kBook, selectUs / 1000, checkUs / 1000, checkWaitMs, kImported, batchUs / 1e6,
                 batchUs / 1000 / kImported, batchWaitMs);
    std::printf("{\"benchmarks\": [\n");
    std::printf("  {\"name\": \"merge_check/ours/10000\", \"items_per_second\": %.2f},\n", 1e6 / checkUs);
    std::printf("  {\"name\": \"merge_batch/ours/10000\", \"items_per_second\": %.2f},\n", kImported * 1e6 / batchUs);
    std::printf("  {\"name\": \"merge_check/full_select/10000\", \"items_per_second\": %.2f},\n", 1e6 / selectUs);
    std::printf("  {\"name\": \"merge_batch/full_select/10000\", \"items_per_second\": %.2f}\n", 1e6 / selectUs);
    std::printf("]}\n");
    return 0;
}
