#pragma once

#include "store/airlinerecord.h"

struct pg_result;

namespace tarvex {

// Records read from a row of a result of the register's PostgreSQL server, whose columns are
// the record's table's in the schema's order, with the same rules and the same messages as a
// register file's (sqliterecords.h).
void readAirlineRow(const pg_result* result, int row, AirlineRecord& airline);
void readConditionRow(const pg_result* result, int row, ConditionRecord& condition);

} // namespace tarvex
