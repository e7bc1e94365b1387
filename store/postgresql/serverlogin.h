#pragma once

#include "store/servercheck.h"

#include <QString>

#include <memory>

struct pg_conn; // libpq's PGconn

namespace tarvex {

// A libpq connection, finished when it goes out of scope.
struct ConnectionFinish {
    void operator()(pg_conn* connection) const;
};
using ServerHandle = std::unique_ptr<pg_conn, ConnectionFinish>;

// What a login gave: the connection, or why there is none.
struct ServerLogin {
    ServerCheck check;   // Connected, or why the login failed
    ServerHandle handle; // set when connected
};

// Logs in through libpq, texts in UTF-8 both ways, and says why it failed, or Connected. The reasons come from the
// server's SQLSTATE codes and libpq's own state, never from the wording of messages, which the server's and the
// desktop's languages change. An empty password leaves libpq to find one in PGPASSWORD or ~/.pgpass.
ServerLogin logInToServer(const ServerAddress& address, const QString& password);

// How the messages name the server: the host (or libpq's default) and the port.
QString describeServer(const ServerAddress& address);

} // namespace tarvex
