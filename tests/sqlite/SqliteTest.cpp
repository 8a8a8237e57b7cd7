// The SQLite library of the store, built by the cross toolchain, keeps GBK bytes as they are.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <string>

// Binds the name's raw bytes to a BLOB column and reads them back from the same in-memory
// connection, so a conversion in either direction would show as a mismatch.
TEST(Sqlite, InMemoryDatabaseRoundTripsGbkText)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_open(":memory:", &db));
    ASSERT_EQ(SQLITE_OK, sqlite3_exec(db, "CREATE TABLE t(name BLOB)", nullptr, nullptr, nullptr));

    const std::string name = "张三丰";
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "INSERT INTO t VALUES(?)", -1, &st, nullptr));
    sqlite3_bind_blob(st, 1, name.data(), int(name.size()), SQLITE_TRANSIENT);
    ASSERT_EQ(SQLITE_DONE, sqlite3_step(st));
    sqlite3_finalize(st);

    ASSERT_EQ(SQLITE_OK, sqlite3_prepare_v2(db, "SELECT name FROM t", -1, &st, nullptr));
    ASSERT_EQ(SQLITE_ROW, sqlite3_step(st));
    // The bytes are copied out, by explicit length, before sqlite3_finalize, which ends the life
    // of the pointer that sqlite3_column_blob returned.
    std::string back(static_cast<const char*>(sqlite3_column_blob(st, 0)), sqlite3_column_bytes(st, 0));
    sqlite3_finalize(st);
    sqlite3_close(db);

    EXPECT_EQ(name, back);
    EXPECT_EQ(6u, back.size()) << "two bytes a character in GBK";
}
