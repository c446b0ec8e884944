// front_end_hooks.cpp -- the program's lists for the menus, and the start a choice asks for.
#include "front_end_hooks.h"

namespace {
FrontEndHooks hooks;
bool exitWanted = false;
NextLaunch next;
}  // namespace

void FrontEndLaunch(const NextLaunch& launch) {
  next = launch;
  exitWanted = true;
}

bool FrontEndWantsExit() { return exitWanted; }
const NextLaunch& FrontEndNextLaunch() { return next; }

void FrontEndSetHooks(FrontEndHooks set) { hooks = std::move(set); }
const FrontEndHooks& FrontEndGetHooks() { return hooks; }
