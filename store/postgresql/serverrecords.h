#pragma once

#include "store/airlinerecord.h"

class QSqlQuery;
struct pg_result;

namespace tarvex {

// Records read from the current row of a query on the register's PostgreSQL server, whose
// columns from `first` on are the record's table's in the schema's order, with the same
// rules and the same messages as a register file's (sqliterecords.h).
void readAirlineRow(const QSqlQuery& query, int first, AirlineRecord& airline);
void readConditionRow(const QSqlQuery& query, int first, ConditionRecord& condition);

// The same from a row of a result libpq gave in text form.
void readAirlineRow(const pg_result* result, int row, AirlineRecord& airline);
void readConditionRow(const pg_result* result, int row, ConditionRecord& condition);

} // namespace tarvex
