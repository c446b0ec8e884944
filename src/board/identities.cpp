// identities.cpp -- taking, keeping and handing back a game's identity.
#include "identities.h"

#include "best_runs.h"

namespace board {

namespace {

// A NULL column reads as 0; text that is not a number makes std::stoll throw.
int64_t Number(const std::optional<std::string>& text) { return text ? std::stoll(*text) : 0; }

// On Postgres the selected row stays locked until the transaction ends, so two verifications of
// one game settle its holder in turn. Other engines get no suffix.
std::string ForUpdate(Database& db) { return db.Kind() == Engine::Postgres ? " FOR UPDATE" : ""; }

}  // namespace

std::string RunByName(Database& db, int64_t run) {
  const auto rows =
      db.Query("SELECT p.name FROM runs r JOIN players p ON p.id = r.player WHERE r.id = ?", {run});
  return "run " + std::to_string(run) + (rows.empty() ? "" : " by " + rows[0][0].value_or(""));
}

std::optional<std::string> HoldIdentity(Database& db, int64_t run, const std::string& identity,
                                        bool hide) {
  // The insert does nothing when the identity is already held, so the SELECT below finds a row
  // either way and rows.at(0) is there to read.
  db.Query("INSERT INTO identities (identity, run) VALUES (?, ?) ON CONFLICT DO NOTHING",
           {identity, run});
  // The run records its identity even when an earlier run turns out to hold it.
  db.Query("UPDATE runs SET identity = ? WHERE id = ?", {identity, run});
  const auto rows =
      db.Query("SELECT run FROM identities WHERE identity = ?" + ForUpdate(db), {identity});
  // Run ids stand for upload order: if run 15 holds the game and run 12 is verified now, 12 takes
  // it over, while run 20 would be refused naming 15.
  const int64_t holder = Number(rows.at(0).at(0));
  if (holder == run) return std::nullopt;
  const auto sameGame = [&db](int64_t earlier) {
    return "the same game as " + RunByName(db, earlier) + ", uploaded before it";
  };
  if (holder < run) return sameGame(holder);
  // A later upload of this game was verified first: the earlier keeps it.
  db.Query("UPDATE identities SET run = ? WHERE identity = ?", {run, identity});
  const auto later = db.Query("SELECT player, ship, submitted FROM runs WHERE id = ?", {holder});
  if (hide)
    db.Query("UPDATE runs SET hidden = 1, reason = ? WHERE id = ?", {sameGame(run), holder});
  else
    db.Query("UPDATE runs SET status = 'rejected', reason = ? WHERE id = ?", {sameGame(run), holder});
  // The former holder no longer counts, so the bests of its player and ship are worked out again.
  if (!later.empty())
    RefreshBests(db, Number(later[0][0]), int(Number(later[0][1])), Number(later[0][2]));
  return std::nullopt;
}

void RecheckIdentity(Database& db, int64_t run, bool accepted, const std::string& identity) {
  const auto rows = db.Query("SELECT status FROM runs WHERE id = ?", {run});
  // A run that is gone or no longer accepted has no verdict to keep, so it is left alone.
  if (rows.empty() || rows[0][0].value_or("") != "accepted") return;
  if (!accepted || identity.empty()) return;
  if (std::optional<std::string> taken = HoldIdentity(db, run, identity, true))
    db.Query("UPDATE runs SET hidden = 1, reason = ? WHERE id = ?", {*taken, run});
}

}  // namespace board
