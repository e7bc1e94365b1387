/*
 * Checks listField, which turns a stored airline text into the field written to the airline list.
 * A table of rows gives each stored text with the written text expected and two flags: whether
 * line breaks became spaces and whether the field went into quotation marks.
 */
#include "generation/airlinelistcsv.h"

#include <QTest>

using namespace tarvex;
using namespace Qt::StringLiterals;

class TestAirlineListCsv : public QObject {
    Q_OBJECT

private slots:
    void fieldsAsWritten_data();
    void fieldsAsWritten();
};

void TestAirlineListCsv::fieldsAsWritten_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("written");
    QTest::addColumn<bool>("lineBreaksAsSpaces");
    QTest::addColumn<bool>("quoted");

    QTest::newRow("plain") << u"Аэрофлот"_s << u"Аэрофлот"_s << false << false;
    QTest::newRow("empty") << QString() << QString() << false << false;
    QTest::newRow("quotation marks inside") << u"Авиа \"Групп\""_s << u"Авиа \"Групп\""_s << false << false;
    // A ";" inside, or a quotation mark at the start, puts the field in quotation marks with each
    // one inside doubled; anywhere else they stay as they are.
    QTest::newRow("separator") << u"Сибирь; Новосибирск"_s << u"\"Сибирь; Новосибирск\""_s << false << true;
    QTest::newRow("separator and quotation marks")
        << u"\"Сибирь\"; Нск"_s << u"\"\"\"Сибирь\"\"; Нск\""_s << false << true;
    QTest::newRow("leading quotation mark") << u"\"Авиа\" Групп"_s << u"\"\"\"Авиа\"\" Групп\""_s << false << true;
    QTest::newRow("lone quotation mark") << u"\""_s << u"\"\"\"\""_s << false << true;
    QTest::newRow("CR LF as one space") << u"Air\r\nZZ"_s << u"Air ZZ"_s << true << false;
    QTest::newRow("every other line break")
        << u"A\rB\nC\vD\fE\u0085F\u2028G\u2029H"_s << u"A B C D E F G H"_s << true << false;
    // A CR counts as a pair only with the LF right after it: CR then CR LF gives two spaces, and
    // LF then CR two as well.
    QTest::newRow("CR before CR LF, LF before CR") << u"A\r\r\nB\n\rC"_s << u"A  B  C"_s << true << false;
    // The line break becomes a space before quoting is decided, and the ";" still gets the field
    // quoted.
    QTest::newRow("row and fields typed into a name")
        << u"Air\r\nZZ;Injected;999"_s << u"\"Air ZZ;Injected;999\""_s << true << true;
    // A space, not a quotation mark, begins the field: its quotation marks are read as they stand.
    QTest::newRow("line break before a quotation mark") << u"\n\"X\""_s << u" \"X\""_s << true << false;
}

void TestAirlineListCsv::fieldsAsWritten() {
    QFETCH(QString, stored);
    QFETCH(QString, written);
    QFETCH(bool, lineBreaksAsSpaces);
    QFETCH(bool, quoted);

    const ListField field = listField(stored);
    QCOMPARE(field.text, written);
    QCOMPARE(field.lineBreaksAsSpaces, lineBreaksAsSpaces);
    QCOMPARE(field.quoted, quoted);
}

QTEST_APPLESS_MAIN(TestAirlineListCsv)
#include "tst_airlinelistcsv.moc"
