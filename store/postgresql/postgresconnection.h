#pragma once

#include "serverconnection.h"

#include "store/engineconnection.h"
#include "store/registerlocation.h"

#include <chrono>
#include <memory>

namespace tarvex {

// The register on a PostgreSQL server, through libpq.
class PostgresConnection : public EngineConnection {
public:
    // Logs in. The password, when empty, is libpq's to find (PGPASSWORD, ~/.pgpass). Throws
    // ServerConnectionError when the server cannot be reached, and StoreError, naming the database,
    // when it lacks a table or column of the register or has an unknown format or the wrong keys.
    // With `askWriteAccess`, a role that may not change the register's tables opens it for reading
    // only. A connection lost later is made again at the next statement.
    static std::unique_ptr<PostgresConnection> open(const ServerAddress& address, const QString& password,
                                                    bool askWriteAccess);
    ~PostgresConnection() override;

    void setBusyTimeout(std::chrono::milliseconds timeout) override;
    // A server's reads never wait for a lock.
    bool readsWaitForWriters() const override { return false; }
    void waitUntilFreeForWriting() override;
    void reconnectIfLost(RegisterTask task, const QString& subject = {}) override;
    qint64 execute(const QString& sql, const QVariantList& parameters, RegisterTask task,
                   const QString& subject = {}) override;
    void beginWriting(RegisterTask task) override;
    void rollback() override;
    HeldRows readRows(const TableDef& table, std::optional<qint64> id, RowLock lock) override;
    qint64 insertRow(const TableDef& table, const QStringList& names, const QVariantList& stored,
                     RegisterTask task) override;
    ConditionQuery& conditionQuery() override;
    std::unique_ptr<AirlineSource> airlineSource(bool withConditions) override;
    void forEachStoredRow(const QString& sql, const QVariantList& parameters, const QString& subject,
                          const std::function<void(const QVariantList& row)>& take) override;
    std::unique_ptr<StoredRowInsert> insertStoredRows(const TableDef& table) override;
    // A server guards its own storage, so a register there is taken as it is.
    void requireIntact() override {}

    // The connection to the server, for the engine's own statements.
    ServerConnection& server() { return m_server; }

    // Rows of a copy into the register's tables through `server`, in a transaction its caller began.
    static std::unique_ptr<StoredRowInsert> rowInsert(ServerConnection& server, const TableDef& table);

private:
    PostgresConnection(const ServerAddress& address, const QString& password);

    ServerConnection m_server;
    std::unique_ptr<ConditionQuery> m_conditionQuery;
};

} // namespace tarvex
