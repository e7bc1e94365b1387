#pragma once

#include "airlinesource.h"
#include "conditionquery.h"
#include "enginerefusal.h"
#include "rows/heldrows.h"
#include "schema.h"

#include <QString>
#include <QVariantList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace tarvex {

// Whether reading a row also keeps others from changing it until the transaction ends.
enum class RowLock {
    None,
    // For a row about to be checked and written. A register file's write transaction already
    // holds the whole file; a server locks the row itself.
    ForUpdate,
};

// Writes rows into one table with every value as stored, the ids included (a copy of a register).
class StoredRowInsert {
public:
    virtual ~StoredRowInsert() = default;
    // `row` holds every column of the table in the schema's order, each value as
    // forEachStoredRow() gives it. Throws StoreError.
    virtual void insert(const QVariantList& row) = 0;
};

// The register open on one engine: everything the store asks of the engine that holds it. The
// store's other parts speak only to this interface; each engine's folder (sqlite/, postgresql/)
// holds the one implementation that knows the engine.
//
// Every method throws StoreError when the engine refuses, told for what the program was doing
// (refusalError()).
class EngineConnection {
public:
    virtual ~EngineConnection();
    EngineConnection(const EngineConnection&) = delete;
    EngineConnection& operator=(const EngineConnection&) = delete;

    // How messages name the register: its file, or its database on the server.
    const QString& place() const { return m_place; }
    // The format the register is read in: kRegisterFormat, or an older one for a file the program may not
    // write (its later columns read as empty).
    int format() const { return m_format; }
    // Why the register may not be changed, in the user's words; empty when it may.
    const QString& readOnlyReason() const { return m_readOnlyReason; }

    // How long a statement waits while another program holds a lock it needs.
    virtual void setBusyTimeout(std::chrono::milliseconds timeout) = 0;
    // Whether a read may wait for another program's write at all: only then has a read that must
    // never hold up the typing a wait to switch off.
    virtual bool readsWaitForWriters() const = 0;
    // Waits, at most the busy timeout, until no other program is writing what a save would
    // write, and lets go at once without writing anything.
    virtual void waitUntilFreeForWriting() = 0;
    // Makes a connection that was lost (a dropped network, a restarted server) again, so that
    // the next command works; tells the failure for `task`.
    virtual void reconnectIfLost(RegisterTask task, const QString& subject = {}) = 0;

    // Runs a statement every engine takes alike, each `?` taking the next of `parameters` in stored
    // form (toStorage()); returns how many rows it changed. A refusal is told for `task`, naming `subject`.
    virtual qint64 execute(const QString& sql, const QVariantList& parameters, RegisterTask task,
                           const QString& subject = {}) = 0;

    // Begins a transaction that will write, taking what a write needs at once; commit() stores
    // it, rollback() drops it and never throws.
    virtual void beginWriting(RegisterTask task) = 0;
    void commit(RegisterTask task);
    virtual void rollback() = 0;

    // The rows of the table by id in their held form (fromStorage()), every one or the one with
    // `id`, the columns of later formats as NULL.
    virtual HeldRows readRows(const TableDef& table, std::optional<qint64> id, RowLock lock) = 0;
    // Stores a new row; `names` are its columns, `stored` their values in stored form (toStorage()).
    // Returns the id the engine gave it.
    virtual qint64 insertRow(const TableDef& table, const QStringList& names, const QVariantList& stored,
                             RegisterTask task) = 0;
    // Reads one airline's conditions, for the editors.
    virtual ConditionQuery& conditionQuery() = 0;
    // The walk's airlines in code order, each with its conditions unless `withConditions` is false.
    virtual std::unique_ptr<AirlineSource> airlineSource(bool withConditions) = 0;

    // Each row of `sql`, a select every engine takes with `?` for each of `parameters`, its values
    // as stored: NULL an invalid QVariant, a whole number a qint64, a real a double, a text or an
    // exact number a QString. `subject` names what is read in a refusal.
    virtual void forEachStoredRow(const QString& sql, const QVariantList& parameters, const QString& subject,
                                  const std::function<void(const QVariantList& row)>& take) = 0;
    virtual std::unique_ptr<StoredRowInsert> insertStoredRows(const TableDef& table) = 0;

    // Refuses a register whose storage is damaged: it would read wrong without an error.
    virtual void requireIntact() = 0;

protected:
    EngineConnection() = default;
    // Refuses a register that lacks a table, or a column of its format; names the table and the column.
    void requireColumns(const std::function<QStringList(const QString& table)>& columnsOf) const;
    QString m_place;
    int m_format = kRegisterFormat;
    QString m_readOnlyReason;
};

} // namespace tarvex
