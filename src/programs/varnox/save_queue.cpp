// save_queue.cpp -- one worker thread and the saves it runs, oldest first.
#include "save_queue.h"

#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>

namespace {

std::mutex mutex;
std::condition_variable wake;
std::deque<std::function<void()>> saves;
std::thread worker;
bool finishing = false;

void Work() {
  std::unique_lock lock(mutex);
  for (;;) {
    wake.wait(lock, [] { return finishing || !saves.empty(); });
    if (saves.empty()) return;  // finishing, and nothing left
    std::function<void()> save = std::move(saves.front());
    saves.pop_front();
    lock.unlock();
    save();
    lock.lock();
  }
}

}  // namespace

void QueueSave(std::function<void()> save) {
  {
    std::lock_guard lock(mutex);
    if (!worker.joinable() && !finishing) {
      try {
        worker = std::thread(Work);
      } catch (const std::system_error& error) {
        fprintf(stderr, "varnox: no thread for saving (%s): saving as the game runs\n",
                error.what());
        finishing = true;  // saves from now on run where they are asked for
      }
    }
    if (worker.joinable()) {
      saves.push_back(std::move(save));
      wake.notify_one();
      return;
    }
  }
  save();
}

void FinishSaves() {
  {
    std::lock_guard lock(mutex);
    finishing = true;
  }
  wake.notify_one();
  if (worker.joinable()) worker.join();
}
