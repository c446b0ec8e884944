// database.cpp -- choosing the engine from the --database URL.
#include "database.h"

std::unique_ptr<Database> OpenDatabase(const std::string& url) {
  if (url.rfind("sqlite:", 0) == 0 && url.size() > 7) return OpenSqlite(url.substr(7));
  if (url.rfind("postgresql://", 0) == 0 || url.rfind("postgres://", 0) == 0)
    return OpenPostgres(url);
  throw DatabaseError("--database takes sqlite:PATH or postgresql://...");
}
