#pragma once

#include "airlinerecord.h"

#include <QString>

namespace tarvex {

// The two texts an airline row keeps about its conditions, one line per condition,
// each ended by a lone carriage return: "condition - 7.5%" or "condition - 500RUB", followed
// by the days in force that are set ("с 01.03.2027 по 31.05.2027"), and "condition - fee"
// (an empty line for a condition without a fee).
struct CommissionSummary {
    QString commission;
    QString fee;
};

CommissionSummary summarizeConditions(const ConditionList& conditions);

} // namespace tarvex
