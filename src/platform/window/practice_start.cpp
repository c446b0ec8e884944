// practice_start.cpp -- where a start word takes a session, and its practice.
#include "practice_start.h"

#include "front_end.h"

// Turns a start word into a launch and sets up its practice; a word that DriveToStart does not
// know drives nowhere.
bool StartsAtBoss(const std::string& where) { return where == "boss-a" || where == "boss-b"; }

void StartPracticeSession(const PracticeStateHooks& hooks, bool boss) {
  PracticeStart(hooks);
  FrontEndPracticeSession(boss);
  // This must follow PracticeStart, which resets the practice state and would drop the boss
  // request.
  if (boss) PracticeStartAtBoss();
}

void DriveToStart(const std::string& where) {
  if (where == "select") FrontEndDriveTo(NextLaunch::ShipSelect, 1);
  if (where == "type-a" || where == "boss-a") FrontEndDriveTo(NextLaunch::Play, 1);
  if (where == "type-b" || where == "boss-b") FrontEndDriveTo(NextLaunch::Play, 2);
}
