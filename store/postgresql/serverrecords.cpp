#include "serverrecords.h"

#include "libpq.h"
#include "store/heldvalue.h"
#include "store/recordfill.h"
#include "store/storedutf8.h"

#include <charconv>
#include <optional>

namespace tarvex {

namespace {

// A row of a result libpq gives in text form: a text comes as its
// UTF-8 bytes and is decoded as a file's is; an integer the column holds is taken as it is,
// and any other value goes through readNumber(), as on the other paths.
class LibpqRow {
public:
    LibpqRow(const PGresult* result, int row)
        : m_result(result)
        , m_row(row) {}
    qint64 id(int column) const { return integerAt(column).value_or(0); }
    void text(QString& text, int column) const { text = isNull(column) ? QString() : storedUtf8(bytes(column)); }
    bool flag(const TableDef& table, int column, qint64 rowId) const {
        if (isNull(column))
            return false;
        if (const std::optional<qint64> integer = integerAt(column))
            return *integer != 0;
        return heldBool(number(table, column, rowId));
    }
    template <typename T>
    std::optional<T> whole(const TableDef& table, int column, qint64 rowId) const {
        if (isNull(column))
            return std::nullopt;
        const std::optional<qint64> integer = integerAt(column);
        if (integer && holdsWhole(table.column(column), *integer))
            return T(*integer);
        // An integer out of the field's range is named as a number, as the other engines name it.
        const QVariant stored = integer ? QVariant::fromValue(*integer) : QVariant(storedUtf8(bytes(column)));
        return T(heldInteger(readNumber(table, column, rowId, stored)));
    }
    std::optional<Decimal4> decimal(int column, qint64 rowId) const {
        if (isNull(column))
            return std::nullopt;
        return number(schema::tbComm(), column, rowId).value<Decimal4>();
    }
    QDate date(int column, qint64 rowId) const {
        if (isNull(column))
            return {};
        return number(schema::tbComm(), column, rowId).toDate();
    }

private:
    bool isNull(int column) const { return libpq().getisnull(m_result, m_row, column); }
    QByteArrayView bytes(int column) const {
        return {libpq().getvalue(m_result, m_row, column), libpq().getlength(m_result, m_row, column)};
    }
    // The integer a value is written as, plain digits with an optional minus; nothing for any other text.
    std::optional<qint64> integerAt(int column) const {
        const QByteArrayView stored = bytes(column);
        qint64 number = 0;
        const auto [end, error] = std::from_chars(stored.data(), stored.data() + stored.size(), number);
        if (error != std::errc() || end != stored.data() + stored.size())
            return std::nullopt;
        return number;
    }
    // A value that is not NULL, by the rule every engine follows.
    QVariant number(const TableDef& table, int column, qint64 rowId) const {
        return readNumber(table, column, rowId, storedUtf8(bytes(column)));
    }

    const PGresult* m_result;
    int m_row;
};

} // namespace

void readAirlineRow(const PGresult* result, int row, AirlineRecord& airline) {
    recordfill::fillAirline(LibpqRow(result, row), airline);
}

void readConditionRow(const PGresult* result, int row, ConditionRecord& condition) {
    recordfill::fillCondition(LibpqRow(result, row), condition);
}

} // namespace tarvex
