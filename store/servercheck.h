#pragma once

#include "registerlocation.h"

#include <QString>

namespace tarvex {

// What an attempt to reach the register on a PostgreSQL server met, sorted by what the user can do about it.
enum class ServerOutcome {
    Connected,      // logged in (and, after a full check, the register's tables can be read)
    BadAddress,     // the settings hold a value libpq cannot take
    NoServer,       // nothing answers at the address
    PasswordNeeded, // the server asks for a password and none was given or found
    WrongPassword,  // the server refused the password (or the user name, which it does not tell apart)
    NoDatabase,     // the server has no database of that name
    NoRights,       // the role may not log in or connect, or may not read the register's tables
    TablesMissing,  // the database lacks the register's tables
    Failed,         // anything else; the message carries the server's or libpq's own words
};

// The outcome with its message for the user, in Russian.
struct ServerCheck {
    ServerOutcome outcome = ServerOutcome::Failed;
    QString message;

    // Whether a window should ask for the password and try again: none was found, or the server refused it.
    bool asksForPassword() const {
        return outcome == ServerOutcome::PasswordNeeded || outcome == ServerOutcome::WrongPassword;
    }
};

// Logs in as the register would and reads each of its tables: Connected when they can all be read, or what
// stands in the way, each with its Russian message for the settings window.
ServerCheck checkServerConnection(const ServerAddress& address, const QString& password);

} // namespace tarvex
