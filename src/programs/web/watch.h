// watch.h -- the page's replay mode: a replay file played from the start of one of its games.
#pragma once

// Before RunGame. True when the page asked for no replay, or the replay is ready to play; false
// after one line on standard error saying why it cannot be played.
bool StartWatching();

// The replay watched practised the boss: its first frame in play becomes the boss's arrival, as
// when it was played (practice.h's PracticeStartAtBoss).
bool WatchingBossPractice();
