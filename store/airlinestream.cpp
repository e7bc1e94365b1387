/*
 * Builds the walk's query texts and implements AirlineStream, which reads airlines one at a time
 * from an engine's AirlineSource. nextAirline() remembers the id of the airline just read.
 * takeConditions() must then read or pass that airline's conditions before the next nextAirline()
 * call, so the source's two queries stay in step.
 */
#include "airlinestream.h"

#include "airlinesource.h"
#include "registerstore.h"
#include "schema.h"

using namespace Qt::StringLiterals;

namespace tarvex {

QString airlineRecordColumns(int registerFormat) {
    static const QStringList taken{u"id"_s,      u"AirCode"_s, u"AirName"_s, u"Comment"_s,
                                   u"AccCode"_s, u"BSP"_s,     u"Script"_s};
    // Each column whose schema name is in `taken` keeps the text selectList() offers; any other
    // becomes the literal NULL. The list therefore keeps every column in its position.
    return schema::selectList(schema::tbMain(), registerFormat, {}, [](const ColumnDef& column, const QString& name) {
        return taken.contains(column.name) ? name : u"NULL"_s;
    });
}

QString airlinesInCodeOrder(const QString& columns) {
    return u"SELECT %1 FROM tbMain ORDER BY tbMain.AirCode, tbMain.id"_s.arg(columns);
}

// The conditions in the order of their airlines, so that both queries run in step.
QString conditionsInCodeOrder(const QString& columns) {
    // Sorts by m.AirCode and m.id exactly as the airline query does, then by c.id, the creation
    // order.
    return u"SELECT %1 FROM tbComm c JOIN tbMain m ON m.id = c.ComId ORDER BY m.AirCode, m.id, c.id"_s.arg(columns);
}

int conditionOwnerColumn() {
    // Looked up once, on the first call.
    static const int column = schema::tbComm().columnIndex(u"ComId");
    return column;
}

AirlineStream::AirlineStream(RegisterStore& store, Conditions conditions)
    : m_source(store.engine().airlineSource(conditions == Conditions::Read)) {
    m_readsConditions = conditions == Conditions::Read;
}

AirlineStream::~AirlineStream() = default;

int AirlineStream::airlineCount() {
    return m_source->airlineCount();
}

bool AirlineStream::nextAirline(AirlineRecord& airline) {
    if (!m_source->nextAirline(airline))
        return false;
    m_airlineId = airline.id;
    return true;
}

void AirlineStream::takeConditions(ConditionList* conditions) {
    qsizetype count = 0;
    // When the source reads conditions but the caller wants none, they are passed over, so the
    // next airline lines up with its own conditions.
    if (m_readsConditions && !conditions)
        m_source->passConditionsOf(m_airlineId);
    // Existing records are overwritten and one is appended only when the list runs short. A list
    // of 5 filled for an airline with 3 conditions reuses records 0 to 2.
    while (m_readsConditions && conditions && m_source->nextConditionOf(m_airlineId)) {
        if (count == conditions->size())
            conditions->emplace_back();
        m_source->readCondition((*conditions)[count++]);
    }
    // Drops stale records left from a longer airline. When the source reads no conditions, count
    // stays 0 and the list is emptied.
    if (conditions)
        conditions->resize(count);
}

} // namespace tarvex
