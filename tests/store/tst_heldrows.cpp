/*
 * Tests HeldRows, which stores rows for a TableDef with each cell held in its column's form, as
 * NULL, or, when the value does not fit the column, kept exactly as given. Three sample rows cover
 * these forms over one column of every kind. The tests check that each value comes back with its
 * original type and value through value and row. They also read cells through the typed readers,
 * and move rows with picked, removeAt and replace.
 */
#include "store/decimal4.h"
#include "store/rows/heldrows.h"
#include "store/schema.h"

#include <QDate>
#include <QDateTime>
#include <QTest>

using namespace tarvex;
using namespace Qt::StringLiterals;

namespace {

// The third member is 3 for Text columns and 0 for every other kind; the last two are left empty.
ColumnDef columnOf(const QString& name, ColumnKind kind) {
    return {name, kind, kind == ColumnKind::Text ? 3 : 0, {}, {}};
}

// One column of every kind, in the order of the rows below.
const TableDef& everyKind() {
    // Static, so the reference outlives each HeldRows built on it. The column indexes used in
    // typedSettersHoldTheirValue follow this order: 2 Small, 3 Length, 4 Flag, 8 Code.
    static const TableDef table{u"tbEvery"_s,
                                {columnOf(u"id"_s, ColumnKind::AutoId), columnOf(u"Owner"_s, ColumnKind::OwnerId),
                                 columnOf(u"Small"_s, ColumnKind::Int16), columnOf(u"Length"_s, ColumnKind::UInt16),
                                 columnOf(u"Flag"_s, ColumnKind::Boolean), columnOf(u"Moment"_s, ColumnKind::DateTime),
                                 columnOf(u"Day"_s, ColumnKind::Date), columnOf(u"Pct"_s, ColumnKind::Decimal),
                                 columnOf(u"Code"_s, ColumnKind::Text), columnOf(u"Note"_s, ColumnKind::Memo)},
                                u"проверки"_s};
    return table;
}

// Whole numbers are compared as qint64 variants, so the type ids in requireRow match what the rows
// hold.
QVariant whole(qint64 number) {
    return QVariant::fromValue<qint64>(number);
}

// Values in the forms a cursor holds: every column held, every column NULL, and every
// column with a value it cannot hold, kept as stored.
QList<QVariantList> sampleRows() {
    // Int16 and UInt16 get their limits, -32768 and 65535, to show that the edges are held.
    const QVariantList held{whole(7),
                            whole(3),
                            whole(-32768),
                            whole(65535),
                            true,
                            QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)),
                            QDate(2027, 3, 1),
                            QVariant::fromValue(*Decimal4::parse(u"7.5")),
                            u"SU"_s,
                            u"Многострочный\nтекст"_s};
    const QVariantList nulls{whole(8), {}, {}, {}, {}, {}, {}, {}, {}, {}};
    // Each value is the wrong type or invalid for its column: a word as owner, 2.5 for Int16,
    // bytes for UInt16, a month 13 date, 1.5 as Code and a QDate as Note.
    const QVariantList kept{whole(9),        u"три"_s,   2.5, QByteArray("\x01\x02"), u"да"_s, 42,
                            u"2027-13-01"_s, u"много"_s, 1.5, QDate(2027, 1, 1)};
    return {held, nulls, kept};
}

HeldRows sampleHeldRows() {
    HeldRows rows(everyKind());
    for (const QVariantList& values : sampleRows())
        rows.append(values);
    return rows;
}

// Compares the type id before equality, so a value changed to another type that still compares
// equal is caught. The whole row is then compared as well.
void requireRow(const HeldRows& rows, int row, const QVariantList& expected) {
    for (int column = 0; column < expected.size(); ++column) {
        const QVariant actual = rows.value(row, column);
        const QByteArray where = "row " + QByteArray::number(row) + ", column " + QByteArray::number(column);
        QVERIFY2(actual.typeId() == expected[column].typeId(), where.constData());
        QVERIFY2(actual == expected[column], where.constData());
    }
    QCOMPARE(rows.row(row), expected);
}

} // namespace

class TestHeldRows : public QObject {
    Q_OBJECT
private slots:
    void giveBackEveryValueAsGiven() {
        const HeldRows rows = sampleHeldRows();
        const QList<QVariantList> expected = sampleRows();
        QCOMPARE(rows.size(), 3);
        for (int row = 0; row < rows.size(); ++row)
            requireRow(rows, row, expected[row]);
    }

    void readHeldCellsTyped() {
        const HeldRows rows = sampleHeldRows();
        const TableDef& table = everyKind();
        const auto column = [&](QStringView name) { return table.columnIndex(name); };
        // The typed readers give numbers: true reads as 1, the Day column as its Julian day, and
        // 7.5 in Pct as 75000, four decimal places scaled by 10000.
        QCOMPARE(rows.id(0), 7);
        QCOMPARE(rows.number(0, column(u"Small")), -32768);
        QCOMPARE(rows.number(0, column(u"Flag")), 1);
        QCOMPARE(rows.number(0, column(u"Day")), QDate(2027, 3, 1).toJulianDay());
        QCOMPARE(rows.number(0, column(u"Pct")), 75000);
        QCOMPARE(rows.text(0, column(u"Note")), u"Многострочный\nтекст"_s);
        QCOMPARE(rows.moment(0, column(u"Moment")), QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)));
        // Column 0 is skipped because the id is present in every row. Kept values count as neither
        // held nor NULL.
        for (int c = 1; c < table.columns.size(); ++c) {
            QVERIFY(rows.isHeld(0, c));
            QVERIFY(rows.isNull(1, c));
            QVERIFY(!rows.isHeld(2, c) && !rows.isNull(2, c));
        }
        QCOMPARE(rows.wholeNumber(0, column(u"Owner")), 3);
        QCOMPARE(rows.wholeNumber(2, column(u"Owner")), 0); // a kept text that is no number reads as none
    }

    // A value kept as stored follows its row when rows before it go, and when rows are picked.
    void keptValuesFollowTheirRows() {
        HeldRows rows = sampleHeldRows();
        const QList<QVariantList> expected = sampleRows();
        // Index 2 appears twice, so one kept row is copied into two places.
        const HeldRows picked = rows.picked({2, 0, 2});
        requireRow(picked, 0, expected[2]);
        requireRow(picked, 1, expected[0]);
        requireRow(picked, 2, expected[2]);

        // After row 0 goes, the others shift down one and keep their forms.
        rows.removeAt(0);
        QCOMPARE(rows.size(), 2);
        requireRow(rows, 0, expected[1]);
        requireRow(rows, 1, expected[2]);
        rows.removeAt(1);
        requireRow(rows, 0, expected[1]);
    }

    // A row written over keeps nothing of its former values.
    void replaceOverwritesEveryForm() {
        HeldRows rows = sampleHeldRows();
        const QList<QVariantList> expected = sampleRows();
        // Each replacement moves a different form into a row that held another, so any leftover of
        // the old form would show.
        rows.replace(2, expected[0]);
        rows.replace(0, expected[2]);
        rows.replace(1, expected[1]);
        requireRow(rows, 0, expected[2]);
        requireRow(rows, 1, expected[1]);
        requireRow(rows, 2, expected[0]);
    }

    void typedSettersHoldTheirValue() {
        HeldRows rows(everyKind());
        // setWhole on a cell holding kept text must leave a qint64. setText on a cell holding 5
        // must leave text. Column 3 is never set, so it stays NULL.
        rows.appendNullRow();
        rows.setValue(0, 2, u"kept"_s);
        rows.setWhole(0, 2, 12);
        rows.setWhole(0, 4, 5); // a yes/no column holds any whole number as "not zero"
        rows.setValue(0, 8, 5);
        rows.setText(0, 8, u"ABC"_s);
        QCOMPARE(rows.value(0, 2), whole(12));
        QCOMPARE(rows.value(0, 4), QVariant(true));
        QCOMPARE(rows.value(0, 8), QVariant(u"ABC"_s));
        QVERIFY(rows.isNull(0, 3));
    }
};

QTEST_APPLESS_MAIN(TestHeldRows)
#include "tst_heldrows.moc"
