// board_sender.h -- the game's finished games going to the score board on a thread of their own,
// so that the frame loop never waits on the network; verdicts show as overlay notices.
//
// Off unless settings.ini's [board] names a url and a name: then no thread starts and nothing is
// written or sent. On, each finished game's replay waits in the outbox until the board has taken
// it; the replays a previous run left there are sent once at start-up.
#pragma once

#include <optional>
#include <string>

#include "board_ticket.h"
#include "settings.h"

namespace board_client {

// How long a verdict stays on the screen.
constexpr unsigned BOARD_NOTICE_MS = 4000;

// The stored ticket this session starts on (board_ticket.h), taken from its file; nullopt for an
// open session (no board, no name, no ticket). Never waits on the network.
std::optional<StoredTicket> TakeSessionTicket(const BoardSettings& board);

// Starts the sender for board (nothing when its url is empty). It fetches the next session's
// ticket when none is stored.
void StartBoardSender(const BoardSettings& board);

// A finished game's replay (a file of one game, named name): kept in the outbox and sent.
void SendToBoard(const std::string& name, const std::string& replay);

// Ends the thread; a call under way is cut short and its replay stays in the outbox.
void StopBoardSender();

}  // namespace board_client
