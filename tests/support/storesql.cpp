/*
 * Runs raw statements on a RegisterStore's engine for tests. Any StoreError becomes a warning that
 * prints the statement and its message, together with a false or empty result. sqlValue builds on
 * sqlRows and so also yields an invalid QVariant on error.
 */
#include "storesql.h"

#include "store/storeerror.h"

#include <QDebug>

namespace tarvex::testing {

bool runSql(RegisterStore& store, const QString& sql, const QVariantList& parameters) {
    try {
        store.engine().execute(sql, parameters, RegisterTask::Save);
        return true;
    } catch (const StoreError& error) {
        qWarning().noquote() << sql << "->" << error.message();
        return false;
    }
}

QList<QVariantList> sqlRows(RegisterStore& store, const QString& sql, const QVariantList& parameters) {
    QList<QVariantList> rows;
    try {
        store.engine().forEachStoredRow(sql, parameters, {}, [&](const QVariantList& row) { rows << row; });
    } catch (const StoreError& error) {
        qWarning().noquote() << sql << "->" << error.message();
        // Rows gathered before the error are dropped, so a failed query reads as no rows rather
        // than a partial list.
        rows.clear();
    }
    return rows;
}

QVariant sqlValue(RegisterStore& store, const QString& sql, const QVariantList& parameters) {
    return sqlRows(store, sql, parameters).value(0).value(0);
}

} // namespace tarvex::testing
