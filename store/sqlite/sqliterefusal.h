#pragma once

#include "store/storeerror.h"

struct sqlite3;

namespace tarvex {

// The cause of an SQLite result code, primary or extended.
RefusalCause sqliteRefusalCause(int resultCode);

// The last refusal on the connection.
EngineRefusal sqliteRefusalOf(sqlite3* handle);

} // namespace tarvex
