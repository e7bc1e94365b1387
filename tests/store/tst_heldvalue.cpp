/*
 * Tests the per-column number rule shared by register reads and stores, using the tbMain and
 * tbComm columns from schema. For each value, holdValue either gives its in-memory form with no
 * problem, or a problem text. In the second case fromStorage keeps the value exactly as given, and
 * checkValue refuses it with a message ending in that text. parseStoredDate is checked separately
 * on date texts.
 */
#include "store/decimal4.h"
#include "store/heldvalue.h"
#include "store/schema.h"

#include <QTest>

#include <limits>

using namespace tarvex;
using namespace Qt::StringLiterals;

namespace {

// Looks up a column of a schema table by name.
const ColumnDef& columnOf(const TableDef& table, QStringView name) {
    return table.column(table.columnIndex(name));
}

QVariant decimal(const char* text) {
    // Dereferences the parse result unchecked, so it is given only valid decimal texts.
    return QVariant::fromValue(*Decimal4::parse(QString::fromLatin1(text)));
}

} // namespace

// The rule every number field follows, for values read from the register and values
// about to be stored alike.
class TestHeldValue : public QObject {
    Q_OBJECT
private slots:
    void numberFieldsHoldExactlyWhatFits_data() {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("held");   // the in-memory form when it fits
        QTest::addColumn<QString>("problem"); // empty when it fits

        const QString sumRange = u"вне допустимого диапазона −32768…32767"_s;
        const auto whole = [](qint64 number) { return QVariant::fromValue<qint64>(number); };
        // ComSum takes -32768…32767. A whole real is accepted and a fraction refused. Text is
        // trimmed. Digits too large for the range report the range, not "no number". A lone sign
        // and a blob, even one holding a digit, are no whole number.
        QTest::newRow("sum at its limit")
            << u"tbComm"_s << u"ComSum"_s << QVariant(-32768) << whole(-32768) << QString();
        QTest::newRow("sum past its limit") << u"tbComm"_s << u"ComSum"_s << whole(32768) << QVariant() << sumRange;
        QTest::newRow("sum as a whole real")
            << u"tbComm"_s << u"ComSum"_s << QVariant(500.0) << whole(500) << QString();
        QTest::newRow("sum as a huge real") << u"tbComm"_s << u"ComSum"_s << QVariant(1e300) << QVariant() << sumRange;
        QTest::newRow("sum with a fraction")
            << u"tbComm"_s << u"ComSum"_s << QVariant(7.9) << QVariant() << u"не является целым числом"_s;
        QTest::newRow("sum typed as text")
            << u"tbComm"_s << u"ComSum"_s << QVariant(u" 42 "_s) << whole(42) << QString();
        QTest::newRow("sum typed too large")
            << u"tbComm"_s << u"ComSum"_s << QVariant(u"99999999999999999999"_s) << QVariant() << sumRange;
        QTest::newRow("sum as a lone sign")
            << u"tbComm"_s << u"ComSum"_s << QVariant(u"-"_s) << QVariant() << u"не является целым числом"_s;
        QTest::newRow("sum as a blob") << u"tbComm"_s << u"ComSum"_s << QVariant(QByteArray("5")) << QVariant()
                                       << u"не является целым числом"_s;
        // ValLen takes 0…65535.
        QTest::newRow("length past its limit")
            << u"tbComm"_s << u"ValLen"_s << QVariant(65536) << QVariant() << u"вне допустимого диапазона 0…65535"_s;
        // ComId takes any signed 64-bit value. The largest unsigned 64-bit value is one past that
        // range, so it is refused.
        QTest::newRow("owner beyond 32 bits")
            << u"tbComm"_s << u"ComId"_s << whole(4294967297) << whole(4294967297) << QString();
        QTest::newRow("largest unsigned")
            << u"tbComm"_s << u"ComId"_s << QVariant(std::numeric_limits<qulonglong>::max()) << QVariant()
            << u"вне допустимого диапазона −9223372036854775808…9223372036854775807"_s;
        // Yes/no columns hold any non-zero as true and zero as false.
        QTest::newRow("yes as any non-zero") << u"tbMain"_s << u"BSP"_s << whole(-1) << QVariant(true) << QString();
        QTest::newRow("no as zero") << u"tbMain"_s << u"Script"_s << whole(0) << QVariant(false) << QString();

        // The range allows 14 integer digits and 4 decimal places.
        const QString percentRange = u"вне допустимого диапазона −99999999999999.9999…99999999999999.9999"_s;
        QTest::newRow("percent as a real")
            << u"tbComm"_s << u"ComPCT"_s << QVariant(7.5) << decimal("7.5") << QString();
        // Rounded to four places: 0.12345 is held as 0.1235.
        QTest::newRow("percent rounded to four places")
            << u"tbComm"_s << u"ComPCT"_s << QVariant(0.12345) << decimal("0.1235") << QString();
        // A comma is read as the decimal point. Two separators, as in "1,2.3", make no number.
        QTest::newRow("percent typed with a comma")
            << u"tbComm"_s << u"ComPCT"_s << QVariant(u"0,125"_s) << decimal("0.125") << QString();
        QTest::newRow("percent as the largest integer")
            << u"tbComm"_s << u"ComPCT"_s << whole(99999999999999) << decimal("99999999999999") << QString();
        QTest::newRow("percent typed too large")
            << u"tbComm"_s << u"ComPCT"_s << QVariant(u"99999999999999999999"_s) << QVariant() << percentRange;
        QTest::newRow("percent typed too large with a fraction")
            << u"tbComm"_s << u"ComPCT"_s << QVariant(u"-123456789012345,5"_s) << QVariant() << percentRange;
        QTest::newRow("percent with two separators")
            << u"tbComm"_s << u"ComPCT"_s << QVariant(u"1,2.3"_s) << QVariant() << u"не является числом"_s;
        // 100000000000000 is one past the largest value, 99999999999999.
        QTest::newRow("percent one past it")
            << u"tbComm"_s << u"ComPCT"_s << whole(100000000000000) << QVariant() << percentRange;
        QTest::newRow("percent of 64-bit size")
            << u"tbComm"_s << u"ComPCT"_s << whole(std::numeric_limits<qint64>::min()) << QVariant() << percentRange;
        // Infinity reports the range, while NaN, as a real or as text, reports no number.
        QTest::newRow("percent infinite")
            << u"tbComm"_s << u"ComPCT"_s << QVariant(std::numeric_limits<double>::infinity()) << QVariant()
            << percentRange;
        QTest::newRow("percent NaN") << u"tbComm"_s << u"ComPCT"_s << QVariant(std::numeric_limits<double>::quiet_NaN())
                                     << QVariant() << u"не является числом"_s;
        QTest::newRow("percent as a word")
            << u"tbComm"_s << u"ComPCT"_s << QVariant(u"NaN"_s) << QVariant() << u"не является числом"_s;
    }
    void numberFieldsHoldExactlyWhatFits() {
        QFETCH(QString, table);
        QFETCH(QString, column);
        QFETCH(QVariant, value);
        QFETCH(QVariant, held);
        QFETCH(QString, problem);
        // Any table name other than tbMain selects tbComm.
        const TableDef& definition = table == u"tbMain"_s ? schema::tbMain() : schema::tbComm();
        const ColumnDef& field = columnOf(definition, column);
        const HeldValue result = holdValue(field, value);
        QCOMPARE(result.problem, problem);
        if (problem.isEmpty()) {
            // When the value fits, holdValue and fromStorage agree on the held form, the form
            // passes isHeldForm, and checkValue reports no problem.
            QCOMPARE(result.value, held);
            QCOMPARE(fromStorage(field, value), held);
            QVERIFY(isHeldForm(field, result.value));
            QVERIFY(!checkValue(field, value));
        } else {
            // Kept as given, so the register still shows it; storing it is refused.
            const QVariant kept = fromStorage(field, value);
            QCOMPARE(kept.typeId(), value.typeId());
            QCOMPARE(kept.toString(), value.toString()); // compared as text: NaN equals nothing
            QVERIFY(checkValue(field, value)->endsWith(problem));
        }
    }

    // A date column holds "yyyy-MM-dd"; registers brought from elsewhere hold an ISO date and time.
    void storedDatesAreRead_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("day"); // null: not a date
        // Surrounding blanks are trimmed, and a time after a space or a "T" is ignored. The date
        // must exist: no 29 February in 2027, no year 0, no month 13, no day 0. The year and month
        // need exactly four and two ASCII digits. Day-first text is refused, and so is the empty
        // string.
        QTest::newRow("plain day") << u"2027-03-01"_s << QDate(2027, 3, 1);
        QTest::newRow("spaces around") << u" 2027-03-01\t"_s << QDate(2027, 3, 1);
        QTest::newRow("date and time") << u"2027-01-31 00:00:00"_s << QDate(2027, 1, 31);
        QTest::newRow("ISO date and time") << u"2027-01-31T23:59:59"_s << QDate(2027, 1, 31);
        QTest::newRow("leap day") << u"2028-02-29"_s << QDate(2028, 2, 29);
        QTest::newRow("first year") << u"0001-01-01"_s << QDate(1, 1, 1);
        QTest::newRow("no leap day") << u"2027-02-29"_s << QDate();
        QTest::newRow("no year 0") << u"0000-01-01"_s << QDate();
        QTest::newRow("month 13") << u"2027-13-01"_s << QDate();
        QTest::newRow("day 0") << u"2027-03-00"_s << QDate();
        QTest::newRow("letter in the year") << u"20x7-03-01"_s << QDate();
        QTest::newRow("negative year") << u"-123-03-01"_s << QDate();
        QTest::newRow("space in the month") << u"2027- 3-01"_s << QDate();
        QTest::newRow("short month") << u"2027-3-01"_s << QDate();
        QTest::newRow("other digits") << u"2027-03-0\u0661"_s << QDate();
        QTest::newRow("day and month first") << u"01.03.2027"_s << QDate();
        QTest::newRow("empty") << QString() << QDate();
    }
    void storedDatesAreRead() {
        QFETCH(QString, text);
        QFETCH(QDate, day);
        // value_or turns a refused text into a null QDate, which the null rows expect.
        QCOMPARE(parseStoredDate(text).value_or(QDate()), day);
    }
};

QTEST_GUILESS_MAIN(TestHeldValue)
#include "tst_heldvalue.moc"
