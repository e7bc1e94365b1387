#pragma once

#include "store/registerstore.h"

#include <QList>
#include <QString>
#include <QVariantList>

namespace tarvex::testing {

// Statements a test runs through the store's own connection, whatever engine holds the register:
// to change it behind the program's back, or to read what the program stored. `?` takes the next
// of `parameters`. A refusal is printed and reported as false, or as no rows.
bool runSql(RegisterStore& store, const QString& sql, const QVariantList& parameters = {});
// The rows `sql` selects, each value as stored (EngineConnection::forEachStoredRow()).
QList<QVariantList> sqlRows(RegisterStore& store, const QString& sql, const QVariantList& parameters = {});
// The first value of the first row; an invalid QVariant when there is none.
QVariant sqlValue(RegisterStore& store, const QString& sql, const QVariantList& parameters = {});

} // namespace tarvex::testing
