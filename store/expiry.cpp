/*
 * Lists contracts and conditions whose last day falls at most `days` after today, past ones
 * included. It reads one union query through the engine's forEachStoredRow() and compares the
 * dates in the program, not in SQL. Rows whose stored text is no date are skipped and, when asked,
 * described in `unreadable`.
 */
#include "expiry.h"

#include "heldvalue.h"
#include "registerstore.h"

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// Contracts and conditions with a last day, in the report's order. The condition part
// needs ComTill, which a register of an older format that could not be brought up lacks.
QString endingQuery(int fileFormat) {
    // Contract rows put NULL in the condition id and wording places and 0 in part and conditionId.
    // Part 0 sorts them before their airline's conditions, which are part 1.
    QString sql = u"SELECT AirCode, id, NULL, DogDate, NULL, 0 AS part, 0 AS conditionId FROM tbMain "
                  u"WHERE DogDate IS NOT NULL AND DogDate <> ''"_s;
    // A format-0 register gives contracts only.
    if (fileFormat >= 1)
        sql += u" UNION ALL SELECT m.AirCode, m.id, c.id, c.ComTill, c.ComCondition, 1, c.id FROM tbComm c "
               u"JOIN tbMain m ON m.id = c.ComId WHERE c.ComTill IS NOT NULL AND c.ComTill <> ''"_s;
    // ORDER BY 1, 2 means AirCode, then airline id. The lambda below reads the columns by
    // position: 0 code, 1 airline id, 2 condition id or NULL, 3 last day, 4 wording.
    return sql + u" ORDER BY 1, 2, part, conditionId"_s;
}

} // namespace

QList<EndingItem> endingSoon(RegisterStore& store, QDate today, int days, QStringList* unreadable) {
    const QString what = u"сроки договоров и условий"_s;
    // With today at 10 March and days at 30, the horizon is 9 April: a last day of 9 April is
    // listed, 10 April is not. A negative `days` moves the horizon into the past.
    const QDate horizon = today.addDays(days);
    QList<EndingItem> items;
    // One row of the query, whichever engine read it.
    const auto consider = [&](QString airCode, qint64 airlineId, std::optional<qint64> conditionId,
                              const QString& lastDayText, QString wording) {
        const std::optional<QDate> lastDay = parseStoredDate(lastDayText);
        // An unreadable row is described only when the list pointer is given; it is skipped in
        // either case.
        if (!lastDay && unreadable) {
            *unreadable << (conditionId ? u"авиакомпания %1 (id %2), условие id %3: дата окончания условия «%4» не "
                                          u"читается как дата"_s.arg(airCode)
                                              .arg(airlineId)
                                              .arg(*conditionId)
                                              .arg(lastDayText)
                                        : u"авиакомпания %1 (id %2): дата окончания договора «%3» не читается как "
                                          u"дата"_s.arg(airCode)
                                              .arg(airlineId)
                                              .arg(lastDayText));
        }
        if (!lastDay || *lastDay > horizon)
            return;
        EndingItem item;
        item.airCode = std::move(airCode);
        item.airlineId = airlineId;
        // A contract keeps the default What::Contract and an empty wording.
        if (conditionId) {
            item.conditionId = conditionId;
            item.what = EndingItem::What::Condition;
            item.wording = std::move(wording);
        }
        item.lastDay = *lastDay;
        items << item;
    };

    store.engine().forEachStoredRow(endingQuery(store.format()), {}, what, [&](const QVariantList& row) {
        // A NULL in column 2 becomes nullopt, which marks the row as a contract.
        consider(row[0].toString(), row[1].toLongLong(),
                 row[2].isNull() ? std::nullopt : std::optional(row[2].toLongLong()), row[3].toString(),
                 row[4].toString());
    });
    return items;
}

QString endingWhatToken(EndingItem::What what) {
    return what == EndingItem::What::Contract ? u"contract"_s : u"condition"_s;
}

} // namespace tarvex
