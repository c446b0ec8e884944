// save_queue.cpp -- the saves on the base's work queue, oldest first; where it has no thread, each
// save runs where it is asked for.
#include "save_queue.h"

#include <cstdio>
#include <string>

#include "base/work_queue.h"

namespace {

WorkQueue saves;

}  // namespace

void QueueSave(std::function<void()> save) {
  std::string error;
  if (saves.Post(save, &error)) return;
  if (!error.empty())
    fprintf(stderr, "varnox: saving (%s): saving as the game runs\n", error.c_str());
  save();
}

void FinishSaves() { saves.Finish(); }
