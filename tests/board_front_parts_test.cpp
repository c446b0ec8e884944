// board_front_parts_test.cpp -- the board front's pure parts: rate-limit tables that forget their
// oldest key when full, addresses counted by loopback ranges and IPv6 /64, and Range readings.
#include <gtest/gtest.h>

#include "board/byte_range.h"
#include "board/client_address.h"
#include "board/rate_limit.h"

namespace {

TEST(BoardRateLimit, AFullTableForgetsItsOldestKeyAndNeverLocksOutANewcomer) {
  board::RateLimit limit(1, 3600, 3);
  for (const char* key : {"a", "b", "c"}) EXPECT_TRUE(limit.Allow(key, 10));
  EXPECT_FALSE(limit.Allow("b", 11));
  // The table is full of live windows: a newcomer still gets in, and "a", the oldest, goes.
  EXPECT_TRUE(limit.Allow("d", 12));
  EXPECT_TRUE(limit.Spent("b", 12));
  EXPECT_FALSE(limit.Spent("a", 12));
  EXPECT_FALSE(limit.Allow("d", 13));
}

TEST(BoardRateLimit, AWindowThatStartsAgainIsTheYoungest) {
  board::RateLimit limit(1, 100, 2);
  EXPECT_TRUE(limit.Allow("x", 0));
  EXPECT_TRUE(limit.Allow("y", 1));
  EXPECT_TRUE(limit.Allow("x", 100));  // x's window is over: a new one, younger than y's
  EXPECT_TRUE(limit.Allow("z", 101));  // so y goes, not x
  EXPECT_TRUE(limit.Spent("x", 102));
  EXPECT_FALSE(limit.Spent("y", 102));
}

TEST(BoardAddresses, LoopbackRangesAndKeys) {
  struct Case {
    const char* address;
    bool loopback;
    const char* key;
  };
  const Case cases[] = {
      {"127.0.0.1", true, "127.0.0.1"},
      {"127.255.3.4", true, "127.255.3.4"},
      {"::1", true, "::/64"},
      {"::ffff:127.0.0.1", true, "127.0.0.1"},
      {"::ffff:127.9.9.9", true, "127.9.9.9"},
      {"::ffff:10.0.0.1", false, "10.0.0.1"},
      {"128.0.0.1", false, "128.0.0.1"},
      {"::2", false, "::/64"},
      {"2001:db8:1:2:3:4:5:6", false, "2001:db8:1:2::/64"},
      {"2001:DB8:1:2::ffff", false, "2001:db8:1:2::/64"},
      {"not an address", false, "not an address"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(board::IsLoopback(c.address), c.loopback);
    EXPECT_EQ(board::AddressKey(c.address), c.key);
  }
  EXPECT_TRUE(board::SameAddress("::ffff:192.0.2.1", "192.0.2.1"));
  EXPECT_FALSE(board::SameAddress("192.0.2.1", "192.0.2.2"));
  EXPECT_EQ(board::AddressKey(std::string(100, 'x')).size(), 64u);
}

TEST(BoardRange, OneRangeIsAPartAndAnythingElseTheWhole) {
  struct Case {
    const char* header;
    board::RangeAnswer answer;
    size_t first = 0, length = 0;  // of a Part
  };
  using A = board::RangeAnswer;
  const Case cases[] = {
      {"bytes=0-9", A::Part, 0, 10},      {"bytes=90-200", A::Part, 90, 10},
      {"bytes=5-", A::Part, 5, 95},       {"bytes=-20", A::Part, 80, 20},
      {"bytes=-500", A::Part, 0, 100},    {" bytes= 1 - 2 ", A::Part, 1, 2},
      {"bytes=100-", A::Unsatisfiable},   {"bytes=-0", A::Unsatisfiable},
      {"bytes=0-,0-", A::Whole},          {"bytes=1-0", A::Whole},
      {"bytes=a-b", A::Whole},            {"lines=0-1", A::Whole},
      {"bytes=99999999999999999999-", A::Whole}, {"", A::Whole},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    board::ByteRange range;
    ASSERT_EQ(board::ReadRange(c.header, 100, range), c.answer);
    if (c.answer != A::Part) continue;
    EXPECT_EQ(range.first, c.first);
    EXPECT_EQ(range.length, c.length);
  }
}

}  // namespace
