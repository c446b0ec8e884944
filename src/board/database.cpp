// database.cpp -- choosing the engine from the --database URL.
#include "database.h"

namespace board {

// Picks the engine by the URL's prefix.
std::string SqlitePath(const std::string& url) {
  return url.rfind("sqlite:", 0) == 0 ? url.substr(7) : std::string();
}

std::unique_ptr<Database> OpenDatabase(const std::string& url) {
  // "sqlite:" with nothing after it gives an empty path too, so it ends in the throw below like an
  // unknown scheme.
  if (!SqlitePath(url).empty()) return OpenSqlite(SqlitePath(url));
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return OpenPostgres(url);
  throw DatabaseError("--database takes sqlite:PATH or postgresql://...");
}

}  // namespace board
