#include "sqliterecords.h"

#include "sqlitestatement.h"
#include "store/heldvalue.h"
#include "store/recordfill.h"

#include <sqlite3.h>

#include <optional>

namespace tarvex {

namespace {

// A number of the row in its held form, `column` of the statement being `tableColumn` of the table; NULL for NULL. A
// stored value the column cannot hold stops the reading with the message naming it.
QVariant numberOf(const TableDef& table, sqlite3_stmt* statement, int column, int tableColumn, qint64 rowId) {
    if (sqlite3_column_type(statement, column) == SQLITE_NULL)
        return {};
    return readNumber(table, tableColumn, rowId, storedValue(statement, column));
}

// A whole-number column: the integers SQLite stores, which it holds, are taken as they
// are; any other value goes through the general rule of numberOf(). The same for the
// reals of a decimal column below.
template <typename T>
std::optional<T> wholeOf(const TableDef& table, sqlite3_stmt* statement, int column, int tableColumn, qint64 rowId) {
    if (sqlite3_column_type(statement, column) == SQLITE_INTEGER) {
        const qint64 number = sqlite3_column_int64(statement, column);
        if (holdsWhole(table.column(tableColumn), number))
            return T(number);
    }
    const QVariant held = numberOf(table, statement, column, tableColumn, rowId);
    return held.isValid() ? std::optional<T>(T(heldInteger(held))) : std::nullopt;
}

std::optional<Decimal4> decimalOf(sqlite3_stmt* statement, int column, int tableColumn, qint64 rowId) {
    if (sqlite3_column_type(statement, column) == SQLITE_FLOAT) {
        if (const std::optional<Decimal4> decimal = heldDecimal(sqlite3_column_double(statement, column)))
            return decimal;
    }
    const QVariant held = numberOf(schema::tbComm(), statement, column, tableColumn, rowId);
    return held.isValid() ? std::optional<Decimal4>(held.value<Decimal4>()) : std::nullopt;
}

// A day of the condition, by the general rule; a null date for NULL.
QDate dateOf(sqlite3_stmt* statement, int column, int tableColumn, qint64 rowId) {
    return numberOf(schema::tbComm(), statement, column, tableColumn, rowId).toDate();
}

// A row of a SQLite statement, read through the fast paths above.
class SqliteRow {
public:
    SqliteRow(sqlite3_stmt* statement, int first)
        : m_statement(statement)
        , m_first(first) {}
    qint64 id(int column) const { return sqlite3_column_int64(m_statement, m_first + column); }
    void text(QString& text, int column) const { text = storedText(m_statement, m_first + column); }
    // A yes/no column holds any whole number, as "not zero".
    bool flag(const TableDef& table, int column, qint64 rowId) const {
        if (sqlite3_column_type(m_statement, m_first + column) == SQLITE_INTEGER)
            return sqlite3_column_int64(m_statement, m_first + column) != 0;
        return heldBool(numberOf(table, m_statement, m_first + column, column, rowId));
    }
    template <typename T>
    std::optional<T> whole(const TableDef& table, int column, qint64 rowId) const {
        return wholeOf<T>(table, m_statement, m_first + column, column, rowId);
    }
    std::optional<Decimal4> decimal(int column, qint64 rowId) const {
        return decimalOf(m_statement, m_first + column, column, rowId);
    }
    QDate date(int column, qint64 rowId) const { return dateOf(m_statement, m_first + column, column, rowId); }

private:
    sqlite3_stmt* m_statement;
    int m_first;
};

} // namespace

void readAirlineRow(sqlite3_stmt* statement, int first, AirlineRecord& airline) {
    recordfill::fillAirline(SqliteRow(statement, first), airline);
}

void readConditionRow(sqlite3_stmt* statement, int first, ConditionRecord& condition) {
    recordfill::fillCondition(SqliteRow(statement, first), condition);
}

} // namespace tarvex
