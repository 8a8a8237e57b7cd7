// The connection's cache of prepared statements: a statement comes back reset and unbound, the
// same query can run inside itself, and closing the connection under a running one is safe.
#include <gtest/gtest.h>

#include "SqlDb.h"

namespace {

// The bound value picks the first row and ORDER BY fixes the rest, so the value read shows where a
// statement stands. With rows 1, 2 and 3, binding 0 starts at 1, binding 1 at 2 and binding 2 at
// 3.
const char kAbove[] = "SELECT x FROM t WHERE x > ? ORDER BY x";

class SqlCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.Open(":memory:"));
        ASSERT_TRUE(db.Exec("CREATE TABLE t(x INTEGER); INSERT INTO t VALUES(1), (2), (3)"));
    }
    CSqlDb db;
};

} // namespace

TEST_F(SqlCacheTest, StatementComesBackResetAndUnbound)
{
    {
        // The block ends while this statement still stands on a row, so the next user of the query
        // depends on the reset.
        CSqlStmt first(db, kAbove);
        ASSERT_TRUE(first.BindInt(1, 1).Step());
        EXPECT_EQ(2, first.Int(0));
    }
    CSqlStmt again(db, kAbove);
    EXPECT_FALSE(again.Step()) << "no value bound: x > NULL holds for no row";
    CSqlStmt bound(db, kAbove);
    ASSERT_TRUE(bound.BindInt(1, 0).Step());
    EXPECT_EQ(1, bound.Int(0)) << "from the first row again";
}

TEST_F(SqlCacheTest, SameQueryRunsInsideItself)
{
    CSqlStmt outer(db, kAbove);
    ASSERT_TRUE(outer.BindInt(1, 0).Step());
    EXPECT_EQ(1, outer.Int(0));
    {
        // The outer statement is still on row 1. If both shared one prepared statement, binding 2
        // here would move the outer one off its place.
        CSqlStmt inner(db, kAbove);
        ASSERT_TRUE(inner.BindInt(1, 2).Step());
        EXPECT_EQ(3, inner.Int(0));
    }
    ASSERT_TRUE(outer.Step());
    EXPECT_EQ(2, outer.Int(0));
}

TEST_F(SqlCacheTest, ClosingUnderARunningStatementIsSafe)
{
    {
        CSqlStmt running(db, kAbove);
        ASSERT_TRUE(running.BindInt(1, 0).Step());
        // The statement outlives the connection here: its destructor runs only at the end of the
        // block.
        db.Close();
        EXPECT_FALSE(db.IsOpen());
    }
    ASSERT_TRUE(db.Open(":memory:"));
    ASSERT_TRUE(db.Exec("CREATE TABLE t(x INTEGER); INSERT INTO t VALUES(5)"));
    CSqlStmt fresh(db, kAbove);
    ASSERT_TRUE(fresh.BindInt(1, 0).Step());
    EXPECT_EQ(5, fresh.Int(0));
}
