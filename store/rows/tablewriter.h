#pragma once

#include "store/enginerefusal.h"
#include "store/schema.h"
#include "store/storeerror.h"

#include <QVariantList>

namespace tarvex {
class EngineConnection;
}

namespace tarvex {

// A save refused because another copy of the program changed one of the same fields
// since this one read the row: nothing was written. storedRow() is the row as it is stored
// now, in held form, for the window to show.
class RowChangedElsewhere : public StoreError {
public:
    RowChangedElsewhere(const QString& message, QVariantList storedRow)
        : StoreError(message)
        , m_storedRow(std::move(storedRow)) {}
    const QVariantList& storedRow() const { return m_storedRow; }

private:
    QVariantList m_storedRow;
};

// Writes one row of a table at a time through the connection: a new row, the changed
// columns of a row, or its deletion. Values are given in their held form and bound in
// their stored form (toStorage()); column 0 is the id the store assigns. A refusal of
// the store throws StoreError.
class TableWriter {
public:
    // Columns of formats later than the register's are not written. A connection to a server
    // that was lost is made again first; when that fails, StoreError tells it for `task`, the
    // write about to be made.
    TableWriter(EngineConnection& engine, const TableDef& table, RegisterTask task);

    // Stores a new row from every column but the id; returns the id the store gave it.
    qint64 insertRow(const QVariantList& values) const;
    // Stores the columns of `changed` that differ from `stored`, the row as it was read.
    // Only those are written, so a change made meanwhile by another copy of the program
    // to another column of the row is kept. When the other copy changed one of those same
    // columns, nothing is written and RowChangedElsewhere says which.
    void updateRow(const QVariantList& stored, const QVariantList& changed) const;
    void deleteRow(const QVariant& id) const { deleteRows(u"id", id); }
    // Deletes every row whose `column` holds `value`.
    void deleteRows(QStringView column, const QVariant& value) const;

private:
    EngineConnection& m_engine;
    const TableDef& m_table;
};

} // namespace tarvex
