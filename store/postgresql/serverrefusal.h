#pragma once

#include "store/storeerror.h"

namespace tarvex {

// The cause of a SQLSTATE of the server; an empty one is the client's own failure, which on a
// connection that worked means it was lost.
RefusalCause serverRefusalCause(const QString& sqlState);

} // namespace tarvex
