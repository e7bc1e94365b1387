#pragma once

#include "serverlogin.h"

#include "store/enginerefusal.h"
#include "store/registerlocation.h"
#include "store/storeerror.h"

#include <QString>
#include <QVariantList>

#include <memory>

struct pg_result; // libpq's PGresult

namespace tarvex {

// The register's server could not be reached; check() says why and whether to ask for the password.
class ServerConnectionError : public StoreError {
public:
    explicit ServerConnectionError(ServerCheck check)
        : StoreError(check.message)
        , m_check(std::move(check)) {}

    const ServerCheck& check() const { return m_check; }

private:
    ServerCheck m_check;
};

// A result of libpq, cleared when it goes out of scope.
struct ResultClear {
    void operator()(pg_result* result) const;
};
using ServerResult = std::unique_ptr<pg_result, ResultClear>;

// A connection to the register's server through libpq. Values go to the server as texts and come
// back as texts (resultValue()), so numbers stay exact and texts keep every character.
class ServerConnection {
public:
    // Logs in. The password, when not empty, is handed to libpq in memory only; an empty one leaves
    // libpq to find it in PGPASSWORD or ~/.pgpass. Throws ServerConnectionError saying why the login failed.
    ServerConnection(const ServerAddress& address, const QString& password);

    pg_conn* handle() const { return m_handle.get(); }
    const ServerAddress& address() const { return m_address; }
    // The role and the database libpq logged in to, whichever the settings named.
    QString userName() const;
    QString databaseName() const;

    // Runs `sql`, each `?` taking the next of `parameters` as its text (NULL for a null value); throws the
    // refusal told for `task`, naming `subject`.
    ServerResult run(const QString& sql, const QVariantList& parameters, RegisterTask task,
                     const QString& subject = {});
    // The same without a refusal: a result that did not succeed is handed back as it is (succeeded() tells).
    ServerResult tryRun(const QString& sql, const QVariantList& parameters = {});
    // The server's refusal behind a result that did not succeed; nullptr for a failure of libpq itself.
    EngineRefusal refusalOf(const pg_result* result) const;

    // Logs in again when the connection was lost (a dropped network, a restarted server), so that
    // the next command works again. Every command of the store comes here first; one under way
    // when the connection is cut fails, and the next one logs in again. Throws StoreError with the
    // cause Disconnected while the server cannot be reached, told for the `task` about to begin.
    void reconnectIfLost(RegisterTask task, const QString& subject = {});

private:
    ServerAddress m_address;
    QString m_password; // kept in memory for a login made again, never written anywhere
    ServerHandle m_handle;
};

// Whether a result holds what its statement asked for.
bool succeeded(const pg_result* result);
// How many rows and columns a result holds; a row's value as stored: NULL an invalid QVariant, a whole
// number a qint64, a truth value a bool, a real a double, and any other value (an exact number, a text)
// a QString decoded as a register file's texts are (storedutf8.h).
int resultRowCount(const pg_result* result);
int resultColumnCount(const pg_result* result);
QVariant resultValue(const pg_result* result, int row, int column);
// How many rows an INSERT, UPDATE or DELETE changed.
qint64 changedRows(const pg_result* result);

// How messages name the register on the server `connection` logs in to: its database and the server.
QString serverRegisterPlace(const ServerConnection& connection);

} // namespace tarvex
