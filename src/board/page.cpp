// page.cpp -- the board page and the run page.
#include "page.h"

#include <algorithm>
#include <cstdio>

#include "calendar.h"
#include "html.h"
#include "records/replay_file.h"  // ShipName: the ships as people know them

namespace board {

namespace {

using board::Request;
using board::Response;

// Sent inside each page, so a page needs no second request for its style. Class "n" right-aligns
// number columns with digits of equal width, and "on" marks the open tab.
constexpr char STYLE[] =
    "body{font-family:sans-serif;background:#10131c;color:#e8e8f0;margin:2em auto;max-width:44em;"
    "padding:0 1em}a{color:#7fc8ff}h1{letter-spacing:.2em}nav{margin:1em 0}"
    "nav a{display:inline-block;padding:.3em .8em;margin:0 .3em .3em 0;border:1px solid #445;"
    "border-radius:.3em;text-decoration:none}nav a.on{background:#2a3550;color:#fff}"
    "table{border-collapse:collapse;width:100%}th,td{padding:.35em .6em;text-align:left}"
    "th{border-bottom:1px solid #445}tr:nth-child(even) td{background:#171b28}"
    "th.n,td.n{text-align:right;font-variant-numeric:tabular-nums}"
    "p.note{color:#a0a4b8;font-size:.9em}dt{font-weight:bold;float:left;width:8em}dd{margin:0 0 .4em 9em}";

constexpr char NOTE[] =
    "<p class=\"note\">The board re-plays every uploaded replay with the game's own code and "
    "lists only the scores that really happen in it. That proves a run is possible, not that a "
    "person played it.</p>";

// Only the title is escaped here. The body goes in as markup, so callers must escape whatever text
// they put into it.
std::string Page(const std::string& title, const std::string& body) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
         "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
         "<title>" + Escaped(title) + "</title><style>" + STYLE + "</style></head><body>" + body +
         "</body></html>\n";
}

// Each page goes out through here and so carries the same policy: nothing is loaded and no script
// runs. 'unsafe-inline' is needed for the style element of Page and the style attribute in
// PracticeForm. frame-ancestors is named separately because default-src does not cover it.
void HtmlReply(Response& response, int status, const std::string& html) {
  response.status = status;
  response.set_header("Content-Security-Policy",
                      "default-src 'none'; style-src 'unsafe-inline'; frame-ancestors 'none'");
  response.set_content(html, "text/html; charset=utf-8");
}

std::string ReplayLink(int64_t run) { return "/api/v1/runs/" + std::to_string(run) + "/replay"; }

// Gives the bare URL, for example /play/?replay=/api/v1/runs/7/replay&game=2 for game 2 of run 7.
// It holds a plain "&", so Links escapes it before it goes into an attribute.
std::string WatchLink(int64_t run, int game) {
  return "/play/?replay=" + ReplayLink(run) + "&game=" + std::to_string(game);
}

std::string Links(int64_t run, int game) {
  return "<a href=\"" + Escaped(ReplayLink(run)) + "\">Download</a> <a href=\"" +
         Escaped(WatchLink(run, game)) + "\">Watch</a>";
}

// The web build takes the run's replay over at the frame given (the game's start when none is):
// a form, since the board's pages run no script.
std::string PracticeForm(const RunRecord& run) {
  // A GET form replaces the query of its action with its own fields, so replay, game and practice
  // travel as hidden inputs instead of standing in the URL. Frame 500 of run 7 adds frame=500 to
  // them, and an untouched field is sent as an empty frame. The upper bound is at least 1, so that
  // a run of 0 frames does not put max below min.
  return "<form action=\"/play/\" method=\"get\"><input type=\"hidden\" name=\"replay\" value=\"" +
         Escaped(ReplayLink(run.id)) + "\"><input type=\"hidden\" name=\"game\" value=\"" +
         std::to_string(run.game) + "\"><input type=\"hidden\" name=\"practice\" value=\"1\">"
         "<label>From frame <input type=\"number\" name=\"frame\" style=\"width:10em\" "
         "min=\"1\" max=\"" +
         std::to_string(std::max(1, run.frames)) +
         "\" placeholder=\"the game's start\"></label> <button>Practice from here</button></form>";
}

std::string Tabs(const BoardQuery& shown, bool playPage) {
  std::string out = "<nav>";
  if (playPage) out += "<a href=\"/play/\">Play</a>";
  // Four tabs: this week and all time for ship 1, then the same for ship 2. The one matching both
  // ship and period of the query shown is marked.
  for (int ship = 1; ship <= 2; ++ship)
    for (Period period : {Period::Week, Period::All}) {
      const bool on = ship == shown.ship && period == shown.period;
      out += "<a href=\"/?ship=" + std::to_string(ship) + "&amp;period=" + PeriodName(period) +
             "\"" + (on ? " class=\"on\"" : "") + ">" + ShipName(ship) + " &middot; " +
             (period == Period::Week ? "this week" : "all time") + "</a>";
    }
  return out + "</nav>";
}

// Draws tabs and period from view.query, not from the request, so the page describes the board it
// really shows even when ShowBoard has put another ship's view in place.
std::string BoardHtml(const BoardView& view, bool playPage) {
  std::string body = "<h1>VARNOX</h1>" + Tabs(view.query, playPage);
  body += view.query.period == Period::Week
              ? "<p>Since Monday " + IsoDate(view.from) + ", 00:00 UTC.</p>"
              : "<p>All time.</p>";
  if (view.entries.empty()) {
    body += "<p>No verified runs here yet.</p>";
  } else {
    body += "<table><tr><th class=\"n\">Rank</th><th>Name</th><th class=\"n\">Score</th>"
            "<th>Date</th><th>Session</th><th></th></tr>";
    // The name is the one column that holds a player's own text, hence Escaped; the others are
    // numbers, dates or fixed words.
    for (const BoardEntry& entry : view.entries)
      body += "<tr><td class=\"n\">" + std::to_string(entry.rank) + "</td><td><a href=\"/runs/" +
              std::to_string(entry.run) + "\">" + Escaped(entry.name) + "</a></td><td class=\"n\">" +
              std::to_string(entry.score) + "</td><td>" + IsoDate(entry.date) + "</td><td>" +
              (entry.sealed ? "sealed" : "open") + "</td><td>" + Links(entry.run, entry.game) +
              "</td></tr>";
    body += "</table>";
  }
  body += NOTE;
  body += "<p class=\"note\">A sealed run was played on a seed this board issued to its player "
          "alone; an open run on a seed of the player's own, so it shows only that the game is "
          "possible. A copy of a run already here is refused, whoever sends it.</p>";
  body += "<p class=\"note\">Each player's best run per ship counts; ties go to the earlier run. "
          "TYPE-A is ship 1 and TYPE-B ship 2 in replay files and the API.</p>";
  return Page("Varnox score board", body);
}

// Builds the page as a list of terms and values. Rows whose value does not exist yet, or is empty,
// are left out, so a run still waiting shows fewer of them.
std::string RunHtml(const RunRecord& run, bool playPage) {
  // Puts both strings in unescaped, because some values are markup themselves (Links,
  // PracticeForm); text such as the name or the reason must be escaped by the caller.
  const auto row = [](const std::string& term, const std::string& value) {
    return "<dt>" + term + "</dt><dd>" + value + "</dd>";
  };
  std::string body = "<h1>VARNOX</h1><nav><a href=\"/\">Board</a>" +
                     std::string(playPage ? "<a href=\"/play/\">Play</a>" : "") + "</nav><h2>Run " +
                     std::to_string(run.id) + "</h2><dl>";
  body += row("Player", Escaped(run.name));
  body += row("Ship", ShipName(run.ship));
  body += row("Session", run.ticket > 0 ? "sealed (ticket " + std::to_string(run.ticket) + ")"
                                        : std::string("open"));
  // A failed run is the board's failure: said so, so that nobody reads it as a rejection.
  const std::string status = run.status == "failed" ? "not verified (the board failed to re-play it)"
                                                    : Escaped(run.status);
  body += row("Status", status + (run.hidden ? " (hidden from the board)" : ""));
  if (!run.reason.empty()) body += row("Reason", Escaped(run.reason));
  body += row("Claimed", std::to_string(run.claimed));
  // Tests whether a score is there, not its value, so a re-played score of 0 still gets its row
  // beside the claimed one.
  if (run.score) body += row("Re-played", std::to_string(*run.score));
  body += row("Frames", std::to_string(run.frames));
  body += row("Submitted", IsoTime(run.submitted));
  if (run.verified) body += row("Verified", IsoTime(*run.verified));
  // Rejection alone takes away the links and the practice form; pending and failed runs keep both.
  const bool shown = run.status != "rejected";
  body += row("Replay", shown ? Links(run.id, run.game) : "kept for its player only, for a few days");
  if (shown) body += row("Practice", PracticeForm(run));
  body += "</dl>";
  body += NOTE;
  return Page("Varnox run " + std::to_string(run.id), body);
}

// The board a page asks for and its key in the cache; false after answering 400.
bool BoardAsked(const Request& request, BoardQuery& query, std::string& key, Response& response) {
  std::string error;
  const std::string ship = request.has_param("ship") ? request.get_param_value("ship") : "1";
  const std::optional<std::string> period =
      request.has_param("period") ? std::optional(request.get_param_value("period"))
                                  : std::optional<std::string>("week");
  // Ship and period are parsed before any cache or storage access, so a bad value costs only the
  // 400 page. The missing parameters have become ship 1 and "week" by now.
  if (!ParseBoardQuery(ship, period, std::nullopt, std::nullopt, query, error)) {
    HtmlReply(response, 400, Page("Bad request", "<p>" + Escaped(error) + "</p>"));
    return false;
  }
  // Without a ship the key says "front", as in "page front week", because that page may turn out
  // to show ship 2 and must not be served for ship=1. The rest comes from the parsed query, not
  // from the request's raw text.
  key = "page " + (request.has_param("ship") ? std::to_string(query.ship) : std::string("front")) +
        " " + PeriodName(query.period);
  return true;
}

// Answers from memory alone, without touching storage. True means the response is written, be it
// the cached page or the 400 for a bad query; false means nothing was written and the board still
// has to be rendered.
bool CachedBoard(BoardContext& board, const Request& request, Response& response) {
  BoardQuery query;
  std::string key;
  if (!BoardAsked(request, query, key, response)) return true;
  const auto html = board.cache.Peek(key);
  if (html) HtmlReply(response, 200, *html);
  return bool(html);
}

void ShowBoard(BoardContext& board, const Request& request, Response& response) {
  BoardQuery query;
  std::string key;
  if (!BoardAsked(request, query, key, response)) return;
  // Without a ship asked for, the page opens on TYPE-A unless only TYPE-B has runs.
  const bool chooseShip = !request.has_param("ship");
  // The same key as in CachedBoard, so a page rendered here is what that function can find later.
  // Loading and rendering both sit in the callback, which leaves the cache to decide when they are
  // needed.
  const auto html = board.cache.Get(key, [&] {
    BoardView view = LoadBoard(board.storage, query);
    if (chooseShip && view.entries.empty()) {
      BoardQuery other = query;
      other.ship = 2;
      BoardView second = LoadBoard(board.storage, other);
      // The view is replaced whole, query included, since BoardHtml reads both. If ship 2 is empty
      // too, the page stays on ship 1 with its "no verified runs" line.
      if (!second.entries.empty()) view = std::move(second);
    }
    return BoardHtml(view, board.playPage);
  });
  HtmlReply(response, 200, *html);
}

void ShowRun(BoardContext& board, const Request& request, Response& response) {
  // The route accepts any segment without a slash, so the id may not be a number; that and an
  // unknown number end in the same 404 page.
  const std::optional<int64_t> id = ParseId(request.matches[1].str());
  const std::optional<RunRecord> run = id ? board.storage.Run(*id) : std::nullopt;
  if (!run) return HtmlReply(response, 404, Page("No such run", "<p>No such run.</p>"));
  HtmlReply(response, 200, RunHtml(*run, board.playPage));
}

// Handed to Guarded as the fallback of both pages, so it must not use the database itself; the 503
// page is built from fixed text.
void DatabaseDown(Response& response) {
  HtmlReply(response, 503, Page("Unavailable", "<p>The board is unavailable; try again later.</p>"));
}

}  // namespace

void RegisterPages(board::Routes& server, BoardContext& board) {
  // The board alone has a second handler that answers from the cache; a run page reads storage on
  // each request, so its status is current.
  server.Get("/", Guarded(board, ShowBoard, DatabaseDown), GuardedFromMemory(board, CachedBoard));
  server.Get(R"(/runs/([^/]+))", Guarded(board, ShowRun, DatabaseDown));
}

}  // namespace board
