#pragma once

#include "store/registerlocation.h"

#include <functional>

namespace tarvex {

class RegisterStore;
class ServerConnection;

// What goes into a new register on the server in the transaction that creates its tables.
using ServerRegisterFill = std::function<void(ServerConnection& server)>;

// Creates the register's tables in the server's database, whole or not at all, with what
// `fill` adds. Refuses, changing nothing, when any of the tables already exists. The
// password is libpq's to find (PGPASSWORD, ~/.pgpass). Throws ServerConnectionError when
// the server cannot be reached, StoreError otherwise. Returns how messages name the register.
QString createServerRegister(const ServerAddress& address, const ServerRegisterFill& fill = {});

// The rows of `file` into the server's tables through `server`, in a transaction the caller
// has begun, the sequences moved on: for a new register that is filled as it is created.
void copyRowsToServer(RegisterStore& file, ServerConnection& server);

} // namespace tarvex
