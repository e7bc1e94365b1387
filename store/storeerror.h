#pragma once

#include "common/tarvexerror.h"
#include "registerlocation.h"

#include <optional>

namespace tarvex {

// Why the engine refused, sorted by what the user can do about it.
enum class RefusalCause {
    Busy,         // another program holds the register's lock
    ReadOnly,     // the file or its folder may not be written; on a server, the role may not change the tables
    NoAccess,     // the file may not be opened at all; on a server, the role may not read the tables
    DiskFull,     // no room left for the register
    Damaged,      // the file is not a sound database
    DiskError,    // the system failed to read or write the file
    Disconnected, // the connection to the server was lost
    Other,        // a statement the register does not take
};

// The engine's refusal of a statement, as it reported it.
struct EngineRefusal {
    RefusalCause cause = RefusalCause::Other; // what the user can do about it, as the engine tells it
    int resultCode = 0;                       // SQLite's result code, possibly an extended one
    QString engineText;                       // the engine's own words, for support staff
    RegisterEngine engine = RegisterEngine::Sqlite;
    // The server's SQLSTATE ("42501"); empty when the refusal came from the client, as when the
    // connection was lost.
    QString sqlState;
};

// The register failed: the database cannot be opened, a statement fails, or a row
// breaks a column's width or range.
class StoreError : public TarvexError {
public:
    using TarvexError::TarvexError;
    // A failure the engine refused; the message says it in the user's words.
    StoreError(const QString& message, EngineRefusal refusal)
        : TarvexError(message)
        , m_refusal(std::move(refusal)) {}

    // What the engine said, when the failure is its refusal.
    const std::optional<EngineRefusal>& refusal() const { return m_refusal; }

private:
    std::optional<EngineRefusal> m_refusal;
};

} // namespace tarvex
