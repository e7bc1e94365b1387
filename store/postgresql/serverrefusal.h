#pragma once

#include "store/storeerror.h"

class QSqlError;

namespace tarvex {

// The cause of a SQLSTATE of the server; an empty one is the client's own failure, which on a
// connection that worked means it was lost.
RefusalCause serverRefusalCause(const QString& sqlState);

// The refusal behind a failed statement of Qt's PostgreSQL driver, which reports the server's SQLSTATE.
EngineRefusal serverRefusalOf(const QSqlError& error);

} // namespace tarvex
