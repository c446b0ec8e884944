// board_cache_test.cpp -- the board cache's answer without rendering (Peek), which the HTTP
// front's event loops serve from: never a reply Get would not give, never a wait.
#include <gtest/gtest.h>

#include <future>
#include <thread>

#include "board/board_cache.h"

namespace {

using namespace std::chrono_literals;

TEST(BoardCachePeek, GivesTheFreshReplyAndNothingAfterAClear) {
  board::BoardCache cache(1h);
  EXPECT_EQ(cache.Peek("board 1"), nullptr);  // never rendered
  const auto reply = cache.Get("board 1", [] { return std::string("one"); });
  EXPECT_EQ(cache.Peek("board 1"), reply);
  EXPECT_EQ(cache.Peek("board 2"), nullptr);
  cache.Clear();  // a verdict: the next read renders anew
  EXPECT_EQ(cache.Peek("board 1"), nullptr);
}

// With no fresh age every reply is aged at once: Peek gives it only while another thread renders
// it anew, as Get does, and nothing once that render has failed.
TEST(BoardCachePeek, GivesAnAgedReplyOnlyWhileItIsRenderedAnew) {
  board::BoardCache cache(0s);
  const auto aged = cache.Get("board 1", [] { return std::string("aged"); });
  EXPECT_EQ(cache.Peek("board 1"), nullptr);

  std::promise<void> rendering, release;
  std::thread renderer([&] {
    try {
      cache.Get("board 1", [&]() -> std::string {
        rendering.set_value();
        release.get_future().wait();
        throw std::runtime_error("the database went away");
      });
    } catch (const std::runtime_error&) {
    }
  });
  rendering.get_future().wait();
  EXPECT_EQ(cache.Peek("board 1"), aged);
  release.set_value();
  renderer.join();
  EXPECT_EQ(cache.Peek("board 1"), nullptr);
}

}  // namespace
