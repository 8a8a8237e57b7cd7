// bench_core: a small timing harness of ours for the Windows build. Each cipher and digest case
// runs until it has taken a fifth of a second; the store and the relay transfer run in rounds.
// Prints the figures as JSON in the shape of Google Benchmark's.
#include <winsock2.h>
#include <windows.h>

#include <sqlite3.h>

#include <algorithm>
#include <cstring>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Cipher.h"
#include "CommandTable.h"
#include "ContactTree.h"
#include "BookOnlyHost.h"
#include "DlgManagerInfo.h"
#include "CsvFile.h"
#include "CsvImport.h"
#include "Md5.h"
#include "PacketReader.h"
#include "PacketWriter.h"
#include "Request.h"
#include "Respond.h"
#include "ServiceRelay.h"
#include "TempDir.h"
#include "TransFileSession.h"
#include "TransManager.h"
#include "ZyCommBook.h"
#include "ZyCommands.h"
#include "zycommon.h"

namespace {

const uint8_t kKey[SESSION_KEY_SIZE] = {0x60, 0x3d, 0xeb, 0x10, 0x15, 0xca, 0x71, 0xbe, 0x2b, 0x73, 0xae,
                                        0xf0, 0x85, 0x7d, 0x77, 0x81, 0x1f, 0x35, 0x2c, 0x07, 0x3b, 0x61,
                                        0x08, 0xd7, 0x2d, 0x98, 0x10, 0xa3, 0x09, 0x14, 0xdf, 0xf4};

double Seconds(const LARGE_INTEGER& from, const LARGE_INTEGER& to, const LARGE_INTEGER& frequency)
{
    return static_cast<double>(to.QuadPart - from.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Bytes per second of body over bytes, run in batches until 0.2 s have passed.
double Measure(size_t bytes, const std::function<void()>& body)
{
    LARGE_INTEGER frequency, start, now;
    QueryPerformanceFrequency(&frequency);
    body();
    long long runs = 0;
    QueryPerformanceCounter(&start);
    do {
        for (int i = 0; i < 16; ++i)
            body();
        runs += 16;
        QueryPerformanceCounter(&now);
    } while (Seconds(start, now, frequency) < 0.2);
    return static_cast<double>(bytes) * runs / Seconds(start, now, frequency);
}

struct Result {
    std::string name;
    double perSecond;
    const char* unit = "bytes_per_second";
};

void Cipher(std::vector<Result>& results, bool instructions, const char* implementation)
{
    if (instructions && !AesHasInstructions())
        return;
    AesUseInstructions(instructions);
    for (size_t size : {1024u, 65536u}) {
        std::vector<uint8_t> data(size - 1, 0x5A), cipher, plain;
        AesEncrypt(kKey, data.data(), static_cast<int>(data.size()), cipher);
        results.push_back({std::string("aes_encrypt/") + implementation + "/" + std::to_string(size), Measure(size, [&] {
                               AesEncrypt(kKey, data.data(), static_cast<int>(data.size()), plain);
                           })});
        results.push_back({std::string("aes_decrypt/") + implementation + "/" + std::to_string(size), Measure(size, [&] {
                               AesDecrypt(kKey, cipher.data(), static_cast<int>(cipher.size()), plain);
                           })});
    }
    AesUseInstructions(true);
}

void Digest(std::vector<Result>& results)
{
    for (size_t size : {1024u, 65536u}) {
        std::vector<uint8_t> data(size, 0x5A);
        uint8_t digest[CMd5::DIGEST_SIZE];
        results.push_back({"md5/ours/" + std::to_string(size),
                           Measure(size, [&] { CMd5::Digest(data.data(), data.size(), digest); })});
    }
}

// A 1 KiB user message: encoded and encrypted as the client sends it, then decrypted and decoded
// as an answer is; beside a copy of the same bytes encrypted and decrypted.
void RequestRoad(std::vector<Result>& results)
{
    const int kBody = 1024; // type, subtype, the two ids, the message and its NUL
    char folder[MAX_PATH];
    CCommandTable* table = CCommandTable::Acquire();
    if (!GetAppDir(folder, sizeof(folder)) || !table->Load((CString(folder) + "command.xml").GetString())) {
        std::fprintf(stderr, "request_road: %s\n", table->m_szErrorText);
        CCommandTable::Release(table);
        return;
    }
    const CString message('m', kBody - 21);
    CRequest request;
    request.SetCommand(CMD_USER_MESSAGE);
    request.SetUint16(FIELD_TYPE, 1);
    request.SetUint16(FIELD_SUBTYPE, 0);
    request.SetUint64(FIELD_TOUID, 10002);
    request.SetUint64(FIELD_FROMUID, 10001);
    request.SetString(FIELD_MESSAGE, message);
    bool decoded = true;
    const double rate = Measure(kBody, [&] {
        CPacketWriter writer;
        writer.BuildHeader(CMD_USER_MESSAGE, 1, 10001, 10002);
        writer.EncodeBody(request, kKey);
        CPacketReader reader(writer.GetBuffer(), writer.GetLength() - 1, kKey);
        zylib::CRespond* answer = zylib::CRespond::Create();
        decoded = answer->Decode(&reader) && answer->GetField(FIELD_MESSAGE) == message && decoded;
        answer->Release();
    });
    if (decoded)
        results.push_back({"request_road/ours/1024", rate});
    else
        std::fprintf(stderr, "request_road: the message did not come back\n");
    std::vector<uint8_t> bytes(kBody, 'm'), copy(kBody), cipher, plain;
    results.push_back({"request_road/memcpy_aes/1024", Measure(kBody, [&] {
                           std::memcpy(copy.data(), bytes.data(), kBody);
                           AesEncrypt(kKey, copy.data(), kBody, cipher);
                           AesDecrypt(kKey, cipher.data(), static_cast<int>(cipher.size()), plain);
                       })});
    CCommandTable::Release(table);
}

const int kContacts = 10000;
const int kSearches = 200;

CString Name(int i)
{
    CString name;
    name.Format("%c%c\xD5\xC5%05d", 'a' + i % 26, 'a' + i / 26 % 26, i);
    return name;
}

// One run of f, in seconds.
double Time(const std::function<void()>& f)
{
    LARGE_INTEGER frequency, start, end;
    QueryPerformanceFrequency(&frequency);
    QueryPerformanceCounter(&start);
    f();
    QueryPerformanceCounter(&end);
    return Seconds(start, end, frequency);
}

const char* const kPrefixes[] = {"ab", "c", "zz", "q\xD5\xC5"};

// The book's own contacts table and index, taken from the store's working copy of user 10001.
std::string BookSchema(const std::string& folder)
{
    std::string schema;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2((folder + "10001\\Data\\CommBook.work").c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT sql FROM sqlite_master WHERE tbl_name = 'contacts' AND sql IS NOT NULL", -1,
                           &st, nullptr);
        while (sqlite3_step(st) == SQLITE_ROW)
            schema += std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + ";";
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return schema;
}

// The same rows by one prepared statement in one transaction on the same SQLite and table.
double PlainInsert(const std::string& schema, const std::string& file)
{
    sqlite3* db = nullptr;
    if (schema.empty() || sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return 0;
    sqlite3_exec(db, schema.c_str(), nullptr, nullptr, nullptr);
    double seconds = Time([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO contacts(NIKENAME, PYBM, MOBILE1, GROUPNO, GROUPNAME) VALUES(?, ?, ?, 0, '')",
                           -1, &st, nullptr);
        for (int i = 0; i < kContacts; ++i) {
            CString name = Name(i);
            sqlite3_bind_text(st, 1, name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 2, name.Left(2), -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(st, 3, "13800138000", -1, SQLITE_STATIC);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_close(db);
    return kContacts / seconds;
}

// The same searches by one prepared query over the rows PlainInsert left in file.
double PlainSearch(const std::string& file)
{
    sqlite3* db = nullptr;
    if (sqlite3_open(file.c_str(), &db) != SQLITE_OK)
        return 0;
    double seconds = Time([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT * FROM contacts WHERE substr(PYBM, 1, length(?1)) = ?1 OR"
                               " substr(NIKENAME, 1, length(?1)) = ?1", -1, &st, nullptr);
        for (int i = 0; i < kSearches; ++i) {
            sqlite3_bind_text(st, 1, kPrefixes[i % 4], -1, SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW)
                sqlite3_column_text(st, 1);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
    });
    sqlite3_close(db);
    return kSearches / seconds;
}

// 10,000 contacts into a fresh user's book in one batch, then prefix searches over them.
void OursOnce(const std::string& folder, double& inserts, double& searches)
{
    CContactDb book(true);
    book.SetBaseDir(folder.c_str());
    if (!book.SetUser("10001", "pw") || !book.Open())
        return;
    double seconds = Time([&] {
        book.BeginTransaction();
        for (int i = 0; i < kContacts; ++i) {
            book.ClearNew();
            book.SetNewField(NIKENAME, Name(i));
            book.SetNewField(MOBILE1, "13800138000");
            book.SetNewField(GROUPNO, "0");
            book.InsertNew(0);
        }
        book.EndTransaction(1);
    });
    inserts = kContacts / seconds;
    seconds = Time([&] {
        for (int i = 0; i < kSearches; ++i) {
            CDbRecordset rs;
            book.SearchContacts(rs, kPrefixes[i % 4]);
        }
    });
    searches = kSearches / seconds;
}

// Rounds of ours and the reference in turn; the best round of each counts.
void Store(std::vector<Result>& results)
{
    double best[4] = {};
    for (int round = 0; round < 5; ++round) {
        TempDir dir;
        double figures[4] = {};
        OursOnce(dir.Dir(), figures[0], figures[1]);
        const std::string plain = dir.Dir() + "plain.db";
        figures[2] = PlainInsert(BookSchema(dir.Dir()), plain);
        figures[3] = PlainSearch(plain);
        for (int i = 0; i < 4; ++i)
            best[i] = std::max(best[i], figures[i]);
    }
    results.push_back({"store_insert/ours/10000", best[0], "items_per_second"});
    results.push_back({"prefix_search/ours/10000", best[1], "items_per_second"});
    results.push_back({"store_insert/plain_sqlite/10000", best[2], "items_per_second"});
    results.push_back({"prefix_search/plain_sqlite/10000", best[3], "items_per_second"});
}

// A CSV file of 10,000 contacts with GBK names in the six columns the import reads.
std::string ContactsCsv()
{
    std::string csv = "姓名,电子邮件,QQ,MSN,手机,电话\r\n";
    char line[160];
    for (int i = 0; i < kContacts; ++i) {
        std::snprintf(line, sizeof line, "%s,u%05d@example.cn,%d,u%05d@msn.cn,139%08d,010%08d\r\n",
                      (const char*)(CString("\xCD\xF5") + Name(i)), i, 100000 + i, i, i, i);
        csv += line;
    }
    return csv;
}

// The file's rows by one prepared statement in one transaction on the same SQLite, into a
// table of the six columns.
double PlainCsvInsert(const std::string& csvFile, const std::string& dbFile)
{
    CCsvFile csv;
    sqlite3* db = nullptr;
    if (!csv.ReadAll(csvFile.c_str()) || sqlite3_open(dbFile.c_str(), &db) != SQLITE_OK)
        return 0;
    sqlite3_exec(db, "CREATE TABLE contacts(NIKENAME TEXT, EMAIL1 TEXT, QQ1 TEXT, MSN1 TEXT, MOBILE1 TEXT,"
                     " HOMEPHONE1 TEXT)", nullptr, nullptr, nullptr);
    const double seconds = Time([&] {
        sqlite3_stmt* st = nullptr;
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        sqlite3_prepare_v2(db, "INSERT INTO contacts VALUES(?, ?, ?, ?, ?, ?)", -1, &st, nullptr);
        for (int row = 1; row < csv.rows; ++row) {
            CString field;
            for (int column = 0; column < 6; ++column) {
                csv.GetField(column, row, field);
                sqlite3_bind_text(st, column + 1, field, field.GetLength(), SQLITE_TRANSIENT);
            }
            sqlite3_step(st);
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    });
    sqlite3_close(db);
    return (csv.rows - 1) / seconds;
}

// The CSV import as the file window runs it (read, rows, commit, flush) into a fresh user's
// book, beside the plain insert; the file stays where ZY_BENCH_CSV names (the bench command
// gives it to sqlite3's own .import). The best round of each counts; the split is of that
// round and goes to stderr.
void CsvImport(std::vector<Result>& results)
{
    TempDir dir;
    const char* named = std::getenv("ZY_BENCH_CSV");
    const std::string csvFile = named && *named ? named : dir.File("contacts.csv");
    FILE* f = std::fopen(csvFile.c_str(), "wb");
    const std::string csv = ContactsCsv();
    if (!f || std::fwrite(csv.data(), 1, csv.size(), f) != csv.size() || std::fclose(f) != 0)
        return;
    double best[2] = {}, split[4] = {};
    for (int round = 0; round < 3; ++round) {
        TempDir folder;
        CContactDb book(true);
        book.SetBaseDir(folder.Dir().c_str());
        if (!book.SetUser("10001", "pw") || !book.Open())
            return;
        double steps[4] = {};
        LARGE_INTEGER frequency, last, now;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&last);
        const LARGE_INTEGER start = last;
        int stored = 0;
        ImportCsvFile(book, csvFile.c_str(), &stored, [&](CsvImportStep step) {
            QueryPerformanceCounter(&now);
            steps[static_cast<int>(step)] = Seconds(last, now, frequency);
            last = now;
        });
        const double ours = stored / Seconds(start, last, frequency);
        if (ours > best[0]) {
            best[0] = ours;
            std::copy(steps, steps + 4, split);
        }
        best[1] = std::max(best[1], PlainCsvInsert(csvFile, folder.Dir() + "plain.db"));
    }
    results.push_back({"csv_import/ours/10000", best[0], "items_per_second"});
    results.push_back({"csv_import/plain_sqlite/10000", best[1], "items_per_second"});
    std::fprintf(stderr, "csv_import split (ms): read %.1f, insert %.1f, commit %.1f, flush %.1f\n",
                 split[0] * 1e3, split[1] * 1e3, split[2] * 1e3, split[3] * 1e3);
}

const DWORD kTransferBytes = 64u << 20;

// One 64 MiB file from one user's engine to another's through the local relay, each engine on
// its own worker, from the adds until the receiver has it whole.
double EngineTransfer(const std::string& folder)
{
    const std::string source = folder + "source.bin", target = folder + "target.bin";
    std::string block(1 << 20, '\0');
    for (size_t i = 0; i < block.size(); ++i)
        block[i] = static_cast<char>(i * 131 >> 3);
    FILE* f = fopen(source.c_str(), "wb");
    for (DWORD i = 0; f && i < kTransferBytes / block.size(); ++i)
        fwrite(block.data(), 1, block.size(), f);
    if (!f || fclose(f) != 0)
        return 0;
    CServiceRelay relay;
    if (!relay.Start())
        return 0;
    RelayTicket ticket;
    ticket.asker = 10000;
    ticket.peer = 10001;
    const unsigned sessionKey = relay.Issue(ticket);
    GUID key = {};
    key.Data1 = 0x64;
    CTransManager sending, receiving;
    auto* out = new CTransFileSession(key, sessionKey, 10000, 10001);
    auto* in = new CTransFileSession(key, sessionKey, 10001, 10000);
    for (CTransFileSession* s : {out, in}) {
        s->SetProto(TRANS_ROLE_INITIATOR, TRANS_TYPE_REQUEST, TRANS_MODE_FILE);
        s->SetPeerAddrs(htonl(INADDR_LOOPBACK), relay.Port());
    }
    in->SetReceiveLength(kTransferBytes);
    if (out->OpenFile(source.c_str(), TRANS_SEND) != 0 || in->OpenFile(target.c_str(), TRANS_RECEIVE) != 0) {
        delete out;
        delete in;
        return 0;
    }
    const double seconds = Time([&] {
        sending.Add(out, 3);
        receiving.Add(in, 3);
        TransStats stats = {};
        const DWORD start = GetTickCount();
        while (receiving.GetStats(key, &stats) == 0 && stats.state <= TRANS_DATA && GetTickCount() - start < 120000)
            Sleep(1);
    });
    TransStats stats = {};
    receiving.GetStats(key, &stats);
    return stats.offset == kTransferBytes ? kTransferBytes / seconds : 0;
}

// The same bytes from memory over one plain loopback TCP connection, 64 KiB per send.
double PlainTcpCopy()
{
    SOCKET listener = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int length = sizeof(a);
    bind(listener, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    listen(listener, 1);
    getsockname(listener, reinterpret_cast<sockaddr*>(&a), &length);
    SOCKET writer = socket(AF_INET, SOCK_STREAM, 0);
    connect(writer, reinterpret_cast<sockaddr*>(&a), sizeof(a));
    SOCKET reader = accept(listener, nullptr, nullptr);
    closesocket(listener);
    std::vector<char> chunk(65536, 'x'), in(65536);
    DWORD got = 0;
    const double seconds = Time([&] {
        std::thread sender([&] {
            for (DWORD sent = 0; sent < kTransferBytes;) {
                const int n = send(writer, chunk.data(), static_cast<int>(chunk.size()), 0);
                if (n <= 0)
                    break;
                sent += static_cast<DWORD>(n);
            }
        });
        while (got < kTransferBytes) {
            const int n = recv(reader, in.data(), static_cast<int>(in.size()), 0);
            if (n <= 0)
                break;
            got += static_cast<DWORD>(n);
        }
        sender.join();
    });
    closesocket(writer);
    closesocket(reader);
    return got >= kTransferBytes ? kTransferBytes / seconds : 0;
}

void Transfer(std::vector<Result>& results)
{
    TempDir dir;
    const std::string size = "/" + std::to_string(kTransferBytes);
    results.push_back({"relay_transfer/engine" + size, EngineTransfer(dir.Dir())});
    results.push_back({"relay_transfer/plain_tcp" + size, PlainTcpCopy()});
    // What the worker's schedule allows a sending session at most: one 32 KiB chunk per 4 ms pass.
    results.push_back({"relay_transfer/schedule_ceiling" + size, 32768.0 * 1000 / CTransRegistry::PASS_PAUSE_MS});
}

// The contact tree's Reload over books of 1,000 and 10,000 contacts in ten groups, in reloads
// per second (one 16 ms frame is 62.5), beside the store's select that every reload makes and
// the same rows built by a tree without a window (which makes no repaint requests).
class BenchTree : public CContactTree {
public:
    using CContactTree::CContactTree;
    using CContactTree::RecalcLayout;
};

void FillTreeBook(CContactDb& book, int contacts)
{
    std::vector<int> groups;
    for (int g = 0; g < 10; ++g)
        groups.push_back(book.AddGroup(("group " + std::to_string(g)).c_str(), 0, 0, 0, 1));
    book.BeginTransaction();
    for (int i = 0; i < contacts; ++i) {
        book.ClearNew();
        book.SetNewField(NIKENAME, Name(i));
        book.SetNewField(GROUPNO, std::to_string(groups[i % groups.size()]).c_str());
        book.SetNewField(ZYUID, std::to_string(100000 + i).c_str());
        book.SetNewField(ZYSTATUS, i % 3 ? "0" : "1");
        book.SetNewField(MOBILE1, "13900000000");
        book.InsertNew(0);
    }
    book.EndTransaction(1);
}

// A book of that many contacts in ten groups in the folder; null when it does not open.
CContactDb* OpenFilledBook(const TempDir& dir, int contacts)
{
    CContactDb* book = new CContactDb(0);
    book->SetBaseDir(dir.Dir().c_str());
    if (!book->SetUser("10001", "pw") || !book->Open()) {
        delete book;
        return nullptr;
    }
    FillTreeBook(*book, contacts);
    return book;
}

// Runs per second of body, the best of five rounds of three runs.
double RunsPerSecond(const std::function<void()>& body)
{
    double best = 0;
    for (int round = 0; round < 5; ++round)
        best = std::max(best, 3 / Time([&] {
                                  for (int i = 0; i < 3; ++i)
                                      body();
                              }));
    return best;
}

void TreeReload(std::vector<Result>& results)
{
    CWnd host;
    host.CreateEx(0, nullptr, "bench host", WS_POPUP, 0, 0, 240, 600, nullptr, nullptr);
    for (int contacts : {1000, 10000}) {
        TempDir dir;
        CContactDb* book = OpenFilledBook(dir, contacts);
        if (!book)
            continue;
        const std::string size = "/" + std::to_string(contacts);
        results.push_back({"tree_reload/store_select" + size, RunsPerSecond([&] {
                               CDbRecordset rs;
                               book->SelectContacts(rs);
                           }),
                           "items_per_second"});
        {
            BenchTree windowless(book);
            results.push_back(
                {"tree_reload/no_window" + size, RunsPerSecond([&] { windowless.Reload(); }), "items_per_second"});
        }
        {
            BenchTree tree(book);
            tree.Create(nullptr, "", WS_CHILD | WS_VISIBLE | WS_VSCROLL, CRect(0, 0, 220, 580), &host, 1088);
            results.push_back({"tree_reload/ours" + size, RunsPerSecond([&] {
                                   tree.Reload();
                                   tree.RecalcLayout();
                               }),
                               "items_per_second"});
            tree.DestroyWindow();
        }
        delete book;
    }
    host.DestroyWindow();
}

// The address-book manager's refill after a change of the book (its group tree and its list
// of every contact) over the same books; each refill makes the store's select of
// tree_reload/store_select twice.
void ManagerRefill(std::vector<Result>& results)
{
    for (int contacts : {1000, 10000}) {
        TempDir dir;
        CContactDb* book = OpenFilledBook(dir, contacts);
        if (!book)
            continue;
        BookOnlyHost host(book);
        SetContactWindowsHost(&host);
        auto* manager = new CDlgManagerInfo(nullptr);
        if (manager->Create(IDD_MANAGER_INFO, nullptr)) {
            const std::string size = "/" + std::to_string(contacts);
            results.push_back({"manager_refill/ours" + size, RunsPerSecond([&] {
                                   manager->FillGroupTree();
                                   manager->FillList(CDlgManagerInfo::FILTER_ALL);
                               }),
                               "items_per_second"});
            manager->DestroyWindow();  // deletes it
        } else {
            delete manager;
        }
        SetContactWindowsHost(nullptr);
        delete book;
    }
}

} // namespace

int main()
{
    std::vector<Result> results;
    Cipher(results, false, "ours_tables");
    Cipher(results, true, "ours_instructions");
    Digest(results);
    RequestRoad(results);
    Store(results);
    CsvImport(results);
    Transfer(results);
    TreeReload(results);
    ManagerRefill(results);
    std::printf("{\"benchmarks\": [\n");
    for (size_t i = 0; i < results.size(); ++i)
        std::printf("  {\"name\": \"%s\", \"%s\": %.0f}%s\n", results[i].name.c_str(), results[i].unit,
                    results[i].perSecond, i + 1 < results.size() ? "," : "");
    std::printf("]}\n");
    return 0;
}
