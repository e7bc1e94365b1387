/*
 * Holds what every engine shares: commit() as a plain COMMIT statement, and the check that the
 * register has each schema table and the columns of its format.
 */
#include "engineconnection.h"

using namespace Qt::StringLiterals;

namespace tarvex {

EngineConnection::~EngineConnection() = default;

void EngineConnection::commit(RegisterTask task) {
    execute(u"COMMIT"_s, {}, task);
}

void EngineConnection::requireColumns(const std::function<QStringList(const QString& table)>& columnsOf) const {
    for (const TableDef* table : schema::allTables()) {
        const QStringList present = columnsOf(table->name);
        // An empty column list from columnsOf is taken to mean that the table is missing.
        if (present.isEmpty())
            throw StoreError(u"В базе данных %1 нет таблицы %2"_s.arg(m_place, table->shownName()));
        for (const ColumnDef& column : table->columns) {
            // A file that could not be brought to the current format lacks the later columns.
            if (column.sinceFormat <= m_format && !present.contains(column.name, Qt::CaseInsensitive))
                throw StoreError(
                    u"В таблице %1 базы данных %2 нет поля %3"_s.arg(table->shownName(), m_place, fieldName(column)));
        }
    }
}

} // namespace tarvex
