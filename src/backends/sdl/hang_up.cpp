// hang_up.cpp -- a closed terminal (SIGHUP) ends the game as SIGTERM does. SDL turns SIGTERM
// into a quit but lets a hang-up kill the process, losing the replay; here a hang-up raises
// SIGTERM, so the game ends through its usual path and saves. A hang-up someone chose to ignore
// (nohup) stays ignored.
#include <csignal>

#include "sdl_backend.h"

namespace sdl {

namespace {
bool routed = false;

void RaiseTerm(int) { raise(SIGTERM); }  // async-signal-safe
}  // namespace

void QuitOnHangUp() {
  struct sigaction term, hangUp;
  if (sigaction(SIGTERM, nullptr, &term) != 0 || sigaction(SIGHUP, nullptr, &hangUp) != 0) return;
  const bool sdlHandlesTerm = !(term.sa_flags & SA_SIGINFO) && term.sa_handler != SIG_DFL &&
                              term.sa_handler != SIG_IGN;
  if (!sdlHandlesTerm || (hangUp.sa_flags & SA_SIGINFO) || hangUp.sa_handler != SIG_DFL) return;
  struct sigaction raiseTerm = {};
  raiseTerm.sa_handler = RaiseTerm;
  sigemptyset(&raiseTerm.sa_mask);
  raiseTerm.sa_flags = SA_RESTART;
  routed = sigaction(SIGHUP, &raiseTerm, nullptr) == 0;
}

void StopQuitOnHangUp() {
  if (!routed) return;
  signal(SIGHUP, SIG_DFL);
  routed = false;
}

}  // namespace sdl
