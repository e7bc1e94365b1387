#pragma once

#include "store/storeerror.h"

class QSqlDatabase;
class QSqlError;
struct sqlite3;

namespace tarvex {

// The cause of an SQLite result code, primary or extended.
RefusalCause sqliteRefusalCause(int resultCode);

// The refusal behind a failed statement of Qt's SQLite driver. The driver reports SQLite's
// result code as the error's native code, except for its own transaction statements: then
// the connection's last result code stands in.
EngineRefusal sqliteRefusalOf(const QSqlError& error, const QSqlDatabase& database);
// The last refusal on a connection that is used directly.
EngineRefusal sqliteRefusalOf(sqlite3* handle);

} // namespace tarvex
