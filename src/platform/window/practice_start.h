// practice_start.h -- a session begun by a start word of the front end's (select, type-a, type-b,
// boss-a, boss-b: the desktop's --start, the page's start=): the game's keys driven there, and
// the practice session a boss word or a practice choice asks for.
#pragma once

#include <string>

#include "practice.h"

// The words that practise the boss with a ship: boss-a (TYPE-A) and boss-b (TYPE-B).
bool StartsAtBoss(const std::string& where);

// This session is practice (hooks: the game's state), of the boss from its arrival when boss is
// set; the panel's Retry starts the same practice again.
void StartPracticeSession(const PracticeStateHooks& hooks, bool boss);

// After FrontEndSetHooks: the game's own keys drive it where the word says (ship select, or a game
// with the word's ship). Another word, or "", leaves the game at its title.
void DriveToStart(const std::string& where);
