/*
 * Finds condition and fee rows whose owner column is empty or names an id missing from tbMain. It
 * runs one query per table, conditions first, and gathers every hit into one list.
 */
#include "rowswithoutairline.h"

#include "engineconnection.h"
#include "registerstore.h"

using namespace Qt::StringLiterals;

namespace tarvex {

QList<RowWithoutAirline> rowsWithoutAirline(RegisterStore& store) {
    QList<RowWithoutAirline> rows;
    for (const TableDef* table : {&schema::tbComm(), &schema::tbFee()}) {
        const QString owner = table->column(table->ownerColumn()).name;
        store.engine().forEachStoredRow(
            u"SELECT id, %1 FROM %2 WHERE %1 IS NULL OR %1 NOT IN (SELECT id FROM tbMain) ORDER BY id"_s.arg(
                owner, table->name),
            {}, table->refusalSubject(), [&](const QVariantList& row) {
                // When the owner value is not valid, airlineId stays empty rather than becoming 0.
                rows.append(
                    {table, row[0].toLongLong(), row[1].isValid() ? std::optional(row[1].toLongLong()) : std::nullopt});
            });
    }
    return rows;
}

} // namespace tarvex
