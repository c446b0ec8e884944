// front_end_page.h -- the page's side of the shell's front end (platform/window/front_end.h): what
// the menus list, from what the browser keeps (web/records.js), and the run a choice asks for.
#pragma once

// Before RunGame, for a game played on the page: the lists, and the drive the
// page's start= asks for (select, type-a, type-b).
void StartPageFrontEnd();

// After RunGame: when a choice of the shell's ended the run, the page hears which run to start.
void TellPageNextLaunch();
