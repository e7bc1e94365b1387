#pragma once

#include "airlinerecord.h"

#include <QString>

namespace tarvex {

// Reads one airline's conditions in the order they were created, for the editors. Each number passes the columns'
// rule (readNumber): a stored value its field cannot hold stops the reading with a StoreError naming it. Each engine
// reads them its own way (EngineConnection::conditionQuery()).
class ConditionQuery {
public:
    virtual ~ConditionQuery() = default;

    // Every condition whose ComId is the airline's id. Throws StoreError.
    ConditionList conditionsOf(qint64 airlineId) {
        ConditionList conditions;
        readConditionsOf(airlineId, conditions);
        return conditions;
    }
    // The same into `conditions`, whose records are reused: a walk over thousands of
    // airlines then allocates only when an airline has more conditions, or longer texts,
    // than any before it. Throws StoreError.
    virtual void readConditionsOf(qint64 airlineId, ConditionList& conditions) = 0;

    // How a refusal names what was read.
    static inline const QString kSubject = QStringLiteral("условия авиакомпании (tbComm)");
};

} // namespace tarvex
