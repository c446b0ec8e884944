// xdg_files.h -- the game's own folders under the XDG base directories, where it writes.
//
// Everything the game writes (settings, replays, best scores) lives in two folders:
// $XDG_CONFIG_HOME/varnox (default ~/.config/varnox) and $XDG_DATA_HOME/varnox (default
// ~/.local/share/varnox); what it only remembers to start faster, in $XDG_CACHE_HOME/varnox
// (default ~/.cache/varnox). Writes go to a temporary file beside the target and are renamed over it,
// so a crash, a full disk or a read-only folder never leaves a half-written file or loses the
// previous one.
#pragma once

#include <functional>
#include <string>

// The game's config, data and cache folders (not created). Empty when neither the XDG variable (absolute)
// nor $HOME gives one.
std::string ConfigFolder();
std::string DataFolder();
std::string CacheFolder();

// The player's files and folders, each named here alone; empty when its folder is unknown.
std::string SettingsPath();    // config: settings.ini
std::string BoardTokenPath();  // config: board-token, the tokens for score boards
std::string BoardTicketPath();  // config: board-ticket, the next sealed session's ticket
std::string ScoresPath();      // data: scores.tsv, the best games
std::string ReplaysFolder();   // data: replays/, one file a session
std::string OutboxFolder();    // data: outbox/, replays waiting for the score board
std::string FontCachePath();   // cache: font-location, the font search's answer

// The file behind one of the game's paths: the path itself, or, when it is a symbolic link (a
// dotfiles repository's, say), the link's target provided that is a regular file of this user's;
// so a write keeps the link. Any other link (to a folder, a device, another user's file, nothing)
// gives false with error set, and nothing is written through it.
bool OwnFileTarget(const std::string& path, std::string& target, std::string& error);

// Replaces one of the game's files atomically (file_write.h), making its folder, through the
// link rule above.
bool WriteOwnFile(const std::string& path, const std::string& contents, std::string& error);

// One of the game's files as EditOwnFile found it, and what a change makes of it.
struct FoundFile {
  bool present = false;   // something is at the path
  bool readable = false;  // a regular file of at most the size given, read whole into text
  std::string text;
  std::string problem;    // why a present file could not be read
};
struct FileChange {
  bool write = true;       // false: leave the file as it is
  bool keepAside = false;  // the file found is damaged: keep it as PATH.damaged-STAMP first
  std::string problem;     // what is wrong with it, for the notice
  std::string text;        // the new contents
};

// Reads, changes and replaces one of the game's files as one step, under an advisory lock on
// PATH.lock (file_lock.h), so that copies of the programs running at once never lose one
// another's change: change sees the file as it is now, not as it was at start-up. A damaged file
// is renamed aside before anything new is written (the new name goes into notice), and when that
// fails nothing is written. False with error set when the file was not replaced.
bool EditOwnFile(const std::string& path, size_t maxBytes, const std::string& stamp,
                 const std::function<FileChange(const FoundFile&)>& change, std::string& notice,
                 std::string& error);

// Checks that folder is a real folder of this user's, not a link (the game deletes files in it),
// or not there yet; MakeOwnFolder also makes it (and its parents). False with error set otherwise.
bool IsOwnFolderOrMissing(const std::string& folder, std::string& error);
bool MakeOwnFolder(const std::string& folder, std::string& error);

// Removes the temporary files of writes cut short (file_write.h) that are older than a day from
// folder, a folder of the game's own; younger ones may be another copy's write in progress.
void RemoveStaleTemporaryFiles(const std::string& folder);
