// board_statement_limit_test.cpp -- a read connection's statement limit on SQLite: a statement
// past it fails, and the connection goes on serving the next one.
#include <gtest/gtest.h>

#include "board/database.h"

namespace {

// Counts to a billion: far longer than the limit on any machine.
constexpr char ENDLESS[] =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000000000)"
    " SELECT COUNT(*) FROM n";

TEST(BoardStatementLimit, ALongStatementIsCutOffAndTheConnectionGoesOn) {
  std::unique_ptr<board::Database> db = board::OpenSqlite(":memory:");
  db->LimitStatements(50);
  EXPECT_THROW(db->Query(ENDLESS), board::DatabaseError);
  const auto rows = db->Query("SELECT 1 + 1");
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0][0], "2");
}

}  // namespace
