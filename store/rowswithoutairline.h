#pragma once

#include "schema.h"

#include <QList>

#include <optional>

namespace tarvex {

class RegisterStore;

// A condition or a fee whose airline is not in the register: another program deleted the airline or
// wrote the row so. No output carries it.
struct RowWithoutAirline {
    const TableDef* table = nullptr; // tbComm or tbFee
    qint64 id = 0;
    std::optional<qint64> airlineId; // what the row names as its airline; none when empty
};

// Every such row, conditions first, each table in id order.
QList<RowWithoutAirline> rowsWithoutAirline(RegisterStore& store);

} // namespace tarvex
