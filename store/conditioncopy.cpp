/*
 * Copies the cursor's current condition into a new row of the same table and stores it.
 */
#include "conditioncopy.h"

#include "store/rows/tablecursor.h"
#include "storeerror.h"

using namespace Qt::StringLiterals;

namespace tarvex {

void duplicateCurrentCondition(TableCursor& conditions) {
    if (conditions.currentRow() < 0)
        throw StoreError(u"Нет условия для копирования"_s);
    const QList<ColumnDef>& columns = conditions.table().columns;
    QVariantList values;
    // Values are read before insert() moves the cursor to the new row; column 0 is not copied, so
    // values[c - 1] holds column c.
    for (int c = 1; c < columns.size(); ++c)
        values << conditions.value(c);
    conditions.insert();
    try {
        for (int c = 1; c < columns.size(); ++c)
            conditions.setValue(columns[c].name, values[c - 1]);
        conditions.post();
    } catch (const StoreError&) {
        // Only a StoreError cancels; any other exception propagates without cancel().
        conditions.cancel(); // the copy was not stored: leave no half-made row behind
        throw;
    }
}

} // namespace tarvex
