#pragma once

#include "airlinecolumns.h"
#include "airlinerecord.h"
#include "schema.h"

namespace tarvex::recordfill {

// Every engine reads a row of its own through a class with the same methods: id(), text(),
// flag(), whole(), decimal() and date(), each passing the column's rule (readNumber()) for a
// value it does not take as it is.

struct ConditionColumns {
    int id, comCondition, comPct, comSum, comVal, remarks, valLen, fee, comFrom, comTill;
};

inline const ConditionColumns& conditionColumns() {
    static const ConditionColumns columns = [] {
        const TableDef& table = schema::tbComm();
        return ConditionColumns{table.columnIndex(u"id"),      table.columnIndex(u"ComCondition"),
                                table.columnIndex(u"ComPct"),  table.columnIndex(u"ComSum"),
                                table.columnIndex(u"ComVal"),  table.columnIndex(u"Remarks"),
                                table.columnIndex(u"ValLen"),  table.columnIndex(u"Fee"),
                                table.columnIndex(u"ComFrom"), table.columnIndex(u"ComTill")};
    }();
    return columns;
}

// Which column of a row goes to which field of a record: the same for every engine.
template <typename Row>
void fillAirline(const Row& row, AirlineRecord& airline) {
    const AirlineColumns& c = airlineColumns();
    const TableDef& table = schema::tbMain();
    airline.id = row.id(c.id);
    row.text(airline.airCode, c.airCode);
    row.text(airline.airName, c.airName);
    row.text(airline.comment, c.comment);
    row.text(airline.accCode, c.accCode);
    airline.bsp = row.flag(table, c.bsp, airline.id);
    airline.script = row.flag(table, c.script, airline.id);
}

template <typename Row>
void fillCondition(const Row& row, ConditionRecord& condition) {
    const ConditionColumns& c = conditionColumns();
    const TableDef& table = schema::tbComm();
    const qint64 id = row.id(c.id);
    condition.id = id;
    row.text(condition.comCondition, c.comCondition);
    condition.comPct = row.decimal(c.comPct, id);
    condition.comSum = row.template whole<std::int16_t>(table, c.comSum, id);
    row.text(condition.comVal, c.comVal);
    row.text(condition.remarks, c.remarks);
    condition.valLen = row.template whole<std::uint16_t>(table, c.valLen, id);
    row.text(condition.fee, c.fee);
    condition.validFrom = row.date(c.comFrom, id);
    condition.validTill = row.date(c.comTill, id);
}

} // namespace tarvex::recordfill
