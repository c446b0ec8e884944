// work_queue_test.cpp -- the base's work queue: one thread, jobs in order, and its two endings.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "base/work_queue.h"

TEST(WorkQueue, RunsJobsInOrderOffTheCallersThreadAndFinishRunsTheRest) {
  WorkQueue queue;
  std::mutex mutex;
  std::vector<int> ran;
  std::vector<std::thread::id> threads;
  std::promise<void> gate;
  std::shared_future<void> open = gate.get_future().share();
  ASSERT_TRUE(queue.Post([open] { open.wait(); }));  // holds the thread while the rest queue up
  for (int i = 0; i < 50; ++i)
    ASSERT_TRUE(queue.Post([&, i] {
      std::lock_guard lock(mutex);
      ran.push_back(i);
      threads.push_back(std::this_thread::get_id());
    }));
  gate.set_value();
  queue.Finish();
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[i], i);
  for (std::thread::id id : threads) EXPECT_EQ(id, threads.front());
  EXPECT_NE(threads.front(), std::this_thread::get_id());
  std::string error;
  EXPECT_FALSE(queue.Post([] { ADD_FAILURE() << "ran after Finish"; }, &error));
  EXPECT_EQ(error, "");  // refused because finished, not for want of a thread
}

TEST(WorkQueue, StopWaitsForTheJobUnderWayAndDropsTheQueued) {
  WorkQueue queue;
  std::promise<void> started, gate;
  std::shared_future<void> open = gate.get_future().share();
  std::atomic<bool> firstDone{false};
  std::atomic<int> laterRan{0};
  ASSERT_TRUE(queue.Post([&, open] {
    started.set_value();
    open.wait();
    firstDone = true;
  }));
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(queue.Post([&] { ++laterRan; }));
  started.get_future().wait();
  // The job under way goes on once Stop has closed the queue: posts are refused from then on.
  std::thread opener([&] {
    while (queue.Post([&] { ++laterRan; })) std::this_thread::yield();
    gate.set_value();
  });
  queue.Stop();
  opener.join();
  EXPECT_TRUE(firstDone);
  EXPECT_EQ(laterRan, 0);
}
