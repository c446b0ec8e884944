// work_queue.h -- one background thread and the jobs it runs, oldest first, so that slow work
// (a disk, the network) never holds up the thread that asks for it.
//
//   WorkQueue queue;
//   if (!queue.Post([] { ... })) ...;  // closed, or no thread could be started: run it here
//   queue.Finish();                    // the rest run, then the thread ends
//
// The thread starts with the first job, not before: a program that starts its threads only once
// the window is up (see SDL_Init and D-Bus) keeps that order.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

class WorkQueue {
 public:
  WorkQueue() = default;
  WorkQueue(const WorkQueue&) = delete;
  WorkQueue& operator=(const WorkQueue&) = delete;
  ~WorkQueue();  // Finish

  // Queues job after the others. False, with job not run, once the queue is finished or stopped,
  // or when no thread can be started (error then says why; that is not tried again).
  bool Post(std::function<void()> job, std::string* error = nullptr);

  // Runs every job still queued, then ends the thread. Later posts are refused.
  void Finish();
  // Drops the jobs not yet started, waits for the one under way, then ends the thread.
  void Stop();

 private:
  void Work();
  void End(bool dropQueued);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::thread thread_;
  bool closed_ = false;  // finished, stopped, or no thread to be had
};
