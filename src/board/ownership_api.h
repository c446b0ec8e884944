// ownership_api.h -- the API's side of ownership.h: tickets, uploads checked for whose their games
// are, and one answer per Idempotency-Key.
#pragma once

#include "http_message.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "board_context.h"
#include "records/replay_file.h"

namespace board {

// POST /api/v1/tickets for player: 201 {"ticket", "seed", "issued", "expires", "lifetime" (its
// seconds)}, never cached.
void TicketReply(BoardContext& board, int64_t player, Response& response);

// Queues the upload's games that are not on the board yet: 202 {"runs": [...]} with the new runs
// pending (and the player's own runs of the others as they stand), 200 when every game is the
// player's run already, or the refusal of ownership.h.
void QueueOwnedUpload(BoardContext& board, const NewUpload& upload, const Replay& replay,
                      int64_t now, Response& response);

// Makes the answer once per Idempotency-Key of the player: a key answered before gets that answer
// again, and a request without the header is answered as it comes. Answers that ask to try again
// (429, 5xx) are not kept.
void OncePerUploadKey(BoardContext& board, const Request& request, int64_t player,
                      Response& response, const std::function<void()>& answer);

}  // namespace board
