/*
 * Tests rebuildCommissionSummary, which writes one airline's Commision and Fee texts in tbMain
 * from its conditions, together with selectAirline and duplicateCurrentCondition. Each case opens
 * a RegisterStore on a fresh test register, adds airlines and conditions through the fixture
 * helpers, and calls the rebuild with an airline id. It then reads the texts back with plain SQL
 * and through the airlines cursor. The rebuild must store any pending airline edit along with the
 * texts and leave the cursor in Browse. It must also keep to the id it was given, even when
 * another row is current or the row drops out of a search.
 */
#include "support/registerfixture.h"
#include "support/storesql.h"
#include "support/testregister.h"

#include "store/conditioncopy.h"
#include "store/registerstore.h"
#include "store/rows/airlineselection.h"
#include "store/storeerror.h"
#include "store/summaryrebuild.h"

#include <QLocale>
#include <QSqlQuery>
#include <QTest>

using namespace Qt::StringLiterals;
using tarvex::testing::sqlRows;

namespace tarvex {

using testing::addAirline;
using testing::airline;
using testing::inForce;
using testing::percentCondition;
using testing::sumCondition;

namespace {

// The commission and fee texts as the register holds them, so a check can tell what was stored
// apart from what the cursor shows.
struct StoredSummary {
    QString commission;
    QString fee;
};

// What the register file holds, read past every cursor.
StoredSummary storedSummary(RegisterStore& store, qint64 airlineId) {
    // Reads straight from tbMain with the id bound as a parameter, so the answer does not depend
    // on the cursor's sort, search or cached row.
    const QList<QVariantList> rows = sqlRows(store, u"SELECT Commision, Fee FROM tbMain WHERE id = ?"_s, {airlineId});
    // A missing row gives a marker text rather than empty strings, so a lost row cannot pass a
    // check that expects empty texts.
    if (rows.isEmpty())
        return {u"<missing>"_s, u"<missing>"_s};
    return {rows[0][0].toString(), rows[0][1].toString()};
}

QString storedText(RegisterStore& store, qint64 airlineId, const QString& column) {
    // The column name goes into the SQL text through arg, while the id is still bound; only column
    // names written in these tests are passed here.
    const QList<QVariantList> rows = sqlRows(store, u"SELECT %1 FROM tbMain WHERE id = ?"_s.arg(column), {airlineId});
    return rows.isEmpty() ? u"<missing>"_s : rows[0][0].toString();
}

// Takes the condition by value and returns the changed copy, so a fee can be set inline inside a
// ConditionList initialiser.
ConditionRecord withFee(ConditionRecord condition, const QString& fee) {
    condition.fee = fee;
    return condition;
}

} // namespace

// Every case runs on a register file and on a register on a server.
class SummaryRebuildTest : public QObject {
    Q_OBJECT

private slots:
    // Every data row added here becomes a global row, so each slot below runs once for each engine
    // row.
    void initTestCase_data() { testing::addEngineRows(); }
    // A fresh register for each test function, so rows from one case never reach the next;
    // m_server is handed over for the server row.
    void init() { TARVEX_NEW_TEST_REGISTER(m_register, m_server); }
    // Stores opened in a case are locals and are already gone, so only the register is left to
    // drop here.
    void cleanup() { m_register.reset(); }
    void textsFollowTheConditions_data();
    void textsFollowTheConditions();
    void decimalCommaLocaleStillWritesFullStop();
    void pendingAirlineChangesAreStoredWithTheTexts();
    void newAirlineIsStoredAndGetsEmptyTexts();
    void otherCurrentAirlineIsLeftAlone();
    void airlineLeavingTheSearchKeepsItsOwnTexts();
    void deletingTheOnlyConditionEmptiesTheTexts();
    void duplicateBelongsToTheSameAirline();
    void selectAirlineBringsBackARowTheSearchHides();
    void twoCopiesOnOneFile();

private:
    testing::PostgresServer m_server;
    std::unique_ptr<testing::TestRegister> m_register;
};

// In the expected texts, each condition line ends with a carriage return. The fee text has one
// line per condition even when that condition has no fee, which is why empty lines appear.
void SummaryRebuildTest::textsFollowTheConditions_data() {
    QTest::addColumn<ConditionList>("conditions");
    QTest::addColumn<QString>("commission");
    QTest::addColumn<QString>("fee");

    // With no conditions, both texts are expected to be empty.
    QTest::newRow("no conditions") << ConditionList{} << QString() << QString();
    QTest::newRow("percent and sum, one fee")
        << ConditionList{withFee(percentCondition(u"Продажа из Москвы"_s, "10"), u"200"_s),
                         sumCondition(u"Продажа из Питера"_s, 500, u"EUR"_s)}
        << u"Продажа из Москвы - 10%\rПродажа из Питера - 500EUR\r"_s << u"Продажа из Москвы - 200\r\r"_s;
    // An empty wording still keeps the separator, so the line starts with " - ".
    QTest::newRow("empty wording") << ConditionList{percentCondition({}, "7.5")} << u" - 7.5%\r"_s << u"\r"_s;
    // A percent is written without trailing zeros: 12.0 becomes 12, while 0.125 keeps all three
    // decimals.
    QTest::newRow("whole percent") << ConditionList{percentCondition(u"A"_s, "12.0")} << u"A - 12%\r"_s << u"\r"_s;
    QTest::newRow("an eighth") << ConditionList{percentCondition(u"A"_s, "0.125")} << u"A - 0.125%\r"_s << u"\r"_s;
    // One condition holding both a percent and a sum writes them side by side after one separator,
    // percent first, as 7.5%500RUB.
    ConditionRecord both = percentCondition(u"Оба"_s, "7.5");
    both.comSum = 500;
    both.comVal = u"RUB"_s;
    QTest::newRow("percent and sum in one row")
        << ConditionList{withFee(both, u"300 руб."_s)} << u"Оба - 7.5%500RUB\r"_s << u"Оба - 300 руб.\r"_s;
    // Both days are shown: a condition that starts later must not look in force today.
    QTest::newRow("days in force")
        << ConditionList{inForce(percentCondition(u"Весна"_s, "7.5"), QDate(2027, 3, 1), QDate(2027, 5, 31)),
                         inForce(sumCondition(u"С марта"_s, 20, u"USD"_s), QDate(2027, 3, 1), {}),
                         inForce(percentCondition(u"До июня"_s, "3"), {}, QDate(2027, 5, 31))}
        << u"Весна - 7.5% с 01.03.2027 по 31.05.2027\rС марта - 20USD с 01.03.2027\rДо июня - 3% по 31.05.2027\r"_s
        << u"\r\r\r"_s;
}

void SummaryRebuildTest::textsFollowTheConditions() {
    QFETCH(ConditionList, conditions);
    QFETCH(QString, commission);
    QFETCH(QString, fee);
    RegisterStore store;
    m_register->open(store);
    const qint64 id = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), conditions);
    // The cursor is moved to the first row before selecting, so selectAirline has to find the id
    // from wherever the cursor stands.
    store.airlines().first();
    QVERIFY(selectAirline(store.airlines(), id));

    // The rebuild returns the id of the airline whose texts it stored.
    QCOMPARE(rebuildCommissionSummary(store, id), id);

    QCOMPARE(storedSummary(store, id).commission, commission);
    QCOMPARE(storedSummary(store, id).fee, fee);
    // The cursor's own row must show the new texts as well, not only the register.
    QCOMPARE(store.airlines().text(u"Commision"), commission);
    QCOMPARE(store.airlines().text(u"Fee"), fee);
    QCOMPARE(store.airlines().state(), TableCursor::State::Browse);
}

void SummaryRebuildTest::decimalCommaLocaleStillWritesFullStop() {
    const QLocale previous;
    // The Russian locale uses a decimal comma; the stored percent must still use a full stop, so
    // the texts do not depend on the machine's locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    RegisterStore store;
    m_register->open(store);
    const qint64 id = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"A"_s, "7.5")});
    rebuildCommissionSummary(store, id);
    // The previous default is restored before any comparison. A failing QCOMPARE returns from the
    // slot, so checking first could leave the Russian locale set for later cases.
    QLocale::setDefault(previous);
    QCOMPARE(storedSummary(store, id).commission, u"A - 7.5%\r"_s);
}

void SummaryRebuildTest::pendingAirlineChangesAreStoredWithTheTexts() {
    RegisterStore store;
    m_register->open(store);
    const qint64 id = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {sumCondition(u"A"_s, 500, u"RUB"_s)});
    // The airline row is left in Edit with an unsaved name, which the rebuild must store along
    // with the texts rather than drop.
    store.airlines().edit();
    store.airlines().setValue(u"AirName", u"Аэрофлот-Россия"_s);

    rebuildCommissionSummary(store, id);

    QCOMPARE(storedText(store, id, u"AirName"_s), u"Аэрофлот-Россия"_s);
    QCOMPARE(storedSummary(store, id).commission, u"A - 500RUB\r"_s);
    QCOMPARE(store.airlines().state(), TableCursor::State::Browse);
}

void SummaryRebuildTest::newAirlineIsStoredAndGetsEmptyTexts() {
    RegisterStore store;
    m_register->open(store);
    // An airline still in Insert has no id yet, so the call passes 0 and the test uses the
    // returned id; with no conditions both texts are stored empty.
    store.airlines().insert();
    store.airlines().setValue(u"AirCode", u"LH"_s);

    const qint64 id = rebuildCommissionSummary(store, 0);

    QVERIFY(id > 0);
    QCOMPARE(storedText(store, id, u"AirCode"_s), u"LH"_s);
    QCOMPARE(storedSummary(store, id).commission, QString());
    QCOMPARE(storedSummary(store, id).fee, QString());
}

void SummaryRebuildTest::otherCurrentAirlineIsLeftAlone() {
    RegisterStore store;
    m_register->open(store);
    const qint64 edited = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"A"_s, "5")});
    const qint64 other = addAirline(store, airline(u"AF"_s, u"Air France"_s));
    // The airline being rebuilt is not the current one here: its texts must go to it by id, while
    // the cursor stays on the other row and that row's texts stay empty.
    QVERIFY(selectAirline(store.airlines(), other));

    rebuildCommissionSummary(store, edited);

    QCOMPARE(storedSummary(store, edited).commission, u"A - 5%\r"_s);
    QVERIFY(storedSummary(store, other).commission.isEmpty());
    QCOMPARE(heldInteger(store.airlines().value(0)), other);
}

// Storing the texts can take the airline out of a search on them; the texts must still
// go to that airline, not to the one the search then shows.
void SummaryRebuildTest::airlineLeavingTheSearchKeepsItsOwnTexts() {
    RegisterStore store;
    m_register->open(store);
    const qint64 edited = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {sumCondition(u"Сочи"_s, 100, u"RUB"_s)});
    const qint64 other = addAirline(store, airline(u"S7"_s, u"Сочи-Авиа"_s));
    QVERIFY(selectAirline(store.airlines(), edited));
    rebuildCommissionSummary(store, edited);
    // The search matches the edited airline through its stored Commision text and the other one
    // through its name. Once the only condition is removed and the texts are emptied, the edited
    // airline no longer matches.
    store.airlines().setFilter(SearchFilter{u"Сочи"_s, {u"AirName"_s, u"Commision"_s}});
    store.airlines().setFiltered(true);
    QVERIFY(selectAirline(store.airlines(), edited));
    // The edited airline holds the register's only condition, so this removal leaves it with none.
    store.conditions().remove();

    QCOMPARE(rebuildCommissionSummary(store, edited), edited);

    QVERIFY(storedSummary(store, edited).commission.isEmpty());
    QVERIFY(storedSummary(store, other).commission.isEmpty());
    // Only the other airline, matched by its name, is left in the search.
    QCOMPARE(store.airlines().recordCount(), 1);
}

void SummaryRebuildTest::deletingTheOnlyConditionEmptiesTheTexts() {
    RegisterStore store;
    m_register->open(store);
    const qint64 id =
        addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {withFee(percentCondition(u"A"_s, "5"), u"1"_s)});
    rebuildCommissionSummary(store, id);
    QCOMPARE(storedSummary(store, id).fee, u"A - 1\r"_s);

    // With the only condition gone, a second rebuild empties both texts rather than keeping the
    // old ones.
    store.conditions().remove();
    rebuildCommissionSummary(store, id);

    QCOMPARE(storedSummary(store, id).commission, QString());
    QCOMPARE(storedSummary(store, id).fee, QString());
}

void SummaryRebuildTest::duplicateBelongsToTheSameAirline() {
    RegisterStore store;
    m_register->open(store);
    ConditionRecord condition = withFee(sumCondition(u"A"_s, 500, u"EUR"_s), u"2%"_s);
    // The condition fills every field the copy must carry: wording, sum, currency, remarks, length
    // and fee.
    condition.remarks = u"RM*X"_s;
    condition.valLen = 5;
    const qint64 id = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {condition});
    TableCursor& conditions = store.conditions();
    const qint64 originalId = heldInteger(conditions.value(0));

    duplicateCurrentCondition(conditions);

    // After the duplicate is made, the cursor stands on the copy, whose id is above the
    // original's, and is back in Browse.
    QVERIFY(heldInteger(conditions.value(0)) > originalId);
    QCOMPARE(conditions.state(), TableCursor::State::Browse);
    // The copy comes second in conditionsOf's list, after the original, and each of its fields is
    // compared with what was set above.
    const ConditionList stored = store.conditionQuery().conditionsOf(id);
    QCOMPARE(stored.size(), 2);
    QCOMPARE(stored[1].comCondition, u"A"_s);
    QCOMPARE(stored[1].comSum, std::optional<std::int16_t>(500));
    QCOMPARE(stored[1].comVal, u"EUR"_s);
    QCOMPARE(stored[1].remarks, u"RM*X"_s);
    QCOMPARE(stored[1].valLen, std::optional<std::uint16_t>(5));
    QCOMPARE(stored[1].fee, u"2%"_s);
}

void SummaryRebuildTest::selectAirlineBringsBackARowTheSearchHides() {
    RegisterStore store;
    m_register->open(store);
    const qint64 hidden = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s));
    addAirline(store, airline(u"AF"_s, u"Air France"_s));
    store.airlines().setFilter(SearchFilter{u"France"_s, {u"AirName"_s}});
    store.airlines().setFiltered(true);
    QCOMPARE(store.airlines().recordCount(), 1);

    // The search shows only the other airline, yet selectAirline must still reach the hidden one;
    // an id no row has gives false.
    QVERIFY(selectAirline(store.airlines(), hidden));

    QCOMPARE(heldInteger(store.airlines().value(0)), hidden);
    QVERIFY(!selectAirline(store.airlines(), hidden + 100));
}

// Two copies of the program on one register: each stores only the fields it changed,
// so the last save wins for a field both changed and nothing else is lost.
void SummaryRebuildTest::twoCopiesOnOneFile() {
    RegisterStore first;
    m_register->open(first);
    const qint64 shared = addAirline(first, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"A"_s, "5")});
    const qint64 bystander = addAirline(first, airline(u"AF"_s, u"Air France"_s));
    RegisterStore second;
    // Both stores are opened on the same register, so they act as two copies of the program, each
    // with its own cursors.
    m_register->open(second);

    // The first copy changes the name and adds a condition.
    QVERIFY(selectAirline(first.airlines(), shared));
    first.airlines().edit();
    first.airlines().setValue(u"AirName", u"Имя первой копии"_s);
    // The condition is added while the name edit is still pending in the first copy; that copy's
    // rebuild then stores the name.
    first.addCondition(shared, sumCondition(u"B"_s, 100, u"USD"_s));
    QVERIFY(selectAirline(first.airlines(), shared));
    rebuildCommissionSummary(first, shared);

    // The second copy, which read the row before, changes the note and the name.
    QVERIFY(selectAirline(second.airlines(), shared));
    second.airlines().edit();
    second.airlines().setValue(u"Comment", u"Примечание второй копии"_s);
    // The second copy changed only Comment, so its save keeps the first copy's name, and its
    // cursor shows that name afterwards.
    rebuildCommissionSummary(second, shared);
    QCOMPARE(storedText(second, shared, u"AirName"_s), u"Имя первой копии"_s);
    QCOMPARE(storedText(second, shared, u"Comment"_s), u"Примечание второй копии"_s);
    // The texts follow the register's conditions, the other copy's included.
    QCOMPARE(storedSummary(second, shared).commission, u"A - 5%\rB - 100USD\r"_s);
    QCOMPARE(second.airlines().text(u"AirName"), u"Имя первой копии"_s);

    // Now both copies have changed the name; the second saves last, so the register holds its
    // name, as read through the first copy.
    second.airlines().edit();
    second.airlines().setValue(u"AirName", u"Имя второй копии"_s);
    rebuildCommissionSummary(second, shared);
    QCOMPARE(storedText(first, shared, u"AirName"_s), u"Имя второй копии"_s);

    // The other airline in the register is left untouched by either copy.
    QCOMPARE(storedText(first, bystander, u"AirName"_s), u"Air France"_s);
    QVERIFY(storedSummary(first, bystander).commission.isEmpty());
}

} // namespace tarvex

QTEST_GUILESS_MAIN(tarvex::SummaryRebuildTest)
#include "tst_summaryrebuild.moc"
