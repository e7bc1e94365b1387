#pragma once

#include "store/engineconnection.h"

#include <chrono>
#include <memory>

struct sqlite3;

namespace tarvex {

// The register in an SQLite file, or one being built in memory, through SQLite's own interface:
// it keeps every character of a text and the storage class that tells a number from a text.
class SqliteConnection : public EngineConnection {
public:
    // Opens the register file at `path`. Throws StoreError, naming
    // the file, when it is missing or not a regular file, is not a database, lacks a table or
    // column, has the wrong keys, stays locked beyond the busy timeout, or holds an interrupted
    // write that cannot be rolled back; the file is never created here. A file this program
    // may not change is opened for reading only. An older file is brought to the current format.
    static std::unique_ptr<SqliteConnection> openFile(const QString& path, std::chrono::milliseconds busyTimeout);
    // An empty register of the current format in memory; messages name it `place`.
    static std::unique_ptr<SqliteConnection> openInMemory(const QString& place);
    ~SqliteConnection() override;

    void setBusyTimeout(std::chrono::milliseconds timeout) override;
    bool readsWaitForWriters() const override { return true; }
    void waitUntilFreeForWriting() override;
    void reconnectIfLost(RegisterTask, const QString&) override {}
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
    void requireIntact() override;

    // SQLite's connection, for the engine's own readers and for the image of a register built in memory.
    sqlite3* handle() const { return m_handle; }

private:
    SqliteConnection() = default;
    // Opens `uri` with SQLite's `flags`; throws the refusal, naming `place`.
    void openUri(const QByteArray& uri, int flags);
    int readFormat();
    QStringList columnsOf(const QString& table);

    sqlite3* m_handle = nullptr;
    std::unique_ptr<ConditionQuery> m_conditionQuery;
};

} // namespace tarvex
