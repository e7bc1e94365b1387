/*
 * Writes commission workbooks with CommissionWorkbook and checks them from outside. Most cases
 * build a JSON object of expected cells, styles, merges, column widths and row heights, save it
 * beside the written .xlsx, and run the Python checker script on both through /usr/bin/python3
 * with openpyxl. One case converts the book to CSV with LibreOffice and compares rows instead.
 * commonExpectations gives the title area and header row every book shares, and merge adds a
 * case's own entries to one member without dropping the shared ones. Every file goes into the
 * shared temporary directory, so initTestCase must have found it valid first.
 */
#include "generation/commissionworkbook.h"
#include "support/records.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// kDate is both the workbook's constructor argument and the expected sheet title; kTitle, the
// expected A1 text, ends with the same date.
const QString kDate = QStringLiteral("09.12.2024");
const QString kTitle = QStringLiteral("Комиссионное вознаграждение авиакомпаний 09.12.2024");
// The macro is a string literal joined at compile time, so the checker script is read from the
// source tree rather than the build tree.
const QString kCheckerScript = QStringLiteral(TARVEX_TEST_SOURCE_DIR "/check_workbook.py");

// The styles of one airline row: A to C airline, D like the headers, E and F as given. Cells
// hidden under a merged area are left out: readers show the style of the area's first cell.
void expectAirlineRowStyles(QJsonObject& styles, int row, const QString& commissionStyle, bool firstOfBlock = true) {
    const QString r = QString::number(row);
    // Only a block's first row carries A to D; its later rows lie under the vertical merges of
    // those columns, so passing firstOfBlock false leaves them out.
    if (firstOfBlock) {
        for (const char* column : {"A", "B", "C"})
            styles[column + r] = "airline";
        styles["D" + r] = "header";
    }
    styles["E" + r] = commissionStyle;
    // A comment row merges E with F, so F is hidden under the merge and gets no style of its own;
    // a condition row styles F like E.
    if (commissionStyle != "comment")
        styles["F" + r] = commissionStyle;
}

// Splits one line of comma-separated values, quotes removed.
QStringList csvFields(const QString& line) {
    // Starts with one empty field, so an empty line yields one empty field and each unquoted comma
    // adds the next.
    QStringList fields(1);
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        // Inside quotes a doubled quote stands for one literal quote: the second is taken and i
        // skips past it, so "a""b" gives a"b.
        if (quoted && c == u'"' && i + 1 < line.size() && line[i + 1] == u'"')
            fields.last() += line[++i];
        else if (c == u'"')
            quoted = !quoted;
        else if (c == u',' && !quoted)
            fields.append(QString());
        else if (c != u'\r')
            fields.last() += c;
    }
    return fields;
}

// The title area and the headers every workbook has.
QJsonObject commonExpectations() {
    // Null values mark cells expected to hold nothing; B1 and A2 lie inside the A1:F2 title merge.
    QJsonObject cells{{"A1", kTitle},    {"B1", QJsonValue()}, {"A2", QJsonValue()},
                      {"A3", "Код а/к"}, {"B3", "Код IATA"},   {"C3", "Название"},
                      {"D3", "BSP"},     {"E3", "Комиссия"},   {"F3", "Сервисный сбор"}};
    // G1 and G3 sit just right of the table and A2 under the title merge; all three must keep the
    // default style.
    QJsonObject styles{{"A1", "title"}, {"G1", "default"}, {"A2", "default"}, {"G3", "default"}};
    for (const char* column : {"A", "B", "C", "D", "E", "F"})
        styles[QString(column) + "3"] = "header";
    // The sheet is expected to reach column J although the table fills only A to F; max_row is
    // left to each case, since it depends on how far the grid grows.
    return {{"sheet_title", kDate},
            {"max_column", 10},
            {"cells", cells},
            {"styles", styles},
            {"column_widths", QJsonObject{{"A", 9.4140625},
                                          {"B", 9.4140625},
                                          {"C", 18.8359375},
                                          {"D", 9.4140625},
                                          {"E", 37.74609375},
                                          {"F", 37.74609375},
                                          {"G", 5.3359375},
                                          {"J", 5.3359375}}},
            {"row_heights", QJsonObject{{"1", 12.76}, {"2", 28.35}, {"3", 42.53}}}};
}

// Adds entries to an object member of the expectations.
void merge(QJsonObject& expectations, const char* key, const QJsonObject& more) {
    // The member is copied out, changed and stored back, because changing the copy alone would not
    // reach expectations; keys already present are overwritten by the new values.
    QJsonObject member = expectations[key].toObject();
    for (auto it = more.begin(); it != more.end(); ++it)
        member[it.key()] = it.value();
    expectations[key] = member;
}

} // namespace

// Each private slot is one test case, run by QTest in declaration order after initTestCase.
class TestCommissionWorkbook : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void noAirlines();
    void airlineBlocks();
    void withoutFeesColumnFStaysEmpty();
    void gridGrowsPastTenThousandRows();
    void textsLongerThanACellAreCut();
    void wrappedTextsGetTheHeightOfTheirLines();
    void daysInForceFollowTheWording();
    void libreOfficeReadsTheTable();

private:
    QString writeBook(CommissionWorkbook& book, const QString& name);
    void checkWithOpenpyxl(const QString& bookPath, const QJsonObject& expectations);
    static void addSampleRegister(CommissionWorkbook& book);

    // Holds every written book, its .json expectations, the CSV output and the LibreOffice
    // profile, and is removed together with the test object.
    QTemporaryDir m_dir;
};

void TestCommissionWorkbook::initTestCase() {
    // Without the directory, writeBook could create no file and every later case would fail on an
    // empty path.
    QVERIFY(m_dir.isValid());
    // A comma locale must not reach the percent texts.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // QProcess::execute returns the exit code, or a negative value if the interpreter cannot start
    // or crashes; any nonzero result stops the whole run here instead of in each case.
    if (QProcess::execute("/usr/bin/python3", {"-c", "import openpyxl"}) != 0)
        QFAIL("/usr/bin/python3 with openpyxl is needed to read the workbook back");
}

QString TestCommissionWorkbook::writeBook(CommissionWorkbook& book, const QString& name) {
    // Any failure returns an empty path, which checkWithOpenpyxl and libreOfficeReadsTheTable
    // reject with QVERIFY, so the case fails there.
    const QString path = m_dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    QString error;
    // writePackage fills error on failure; it is only logged here, and the empty return does the
    // failing.
    if (!book.writePackage(file, &error)) {
        qWarning() << error;
        return {};
    }
    return path;
}

void TestCommissionWorkbook::checkWithOpenpyxl(const QString& bookPath, const QJsonObject& expectations) {
    QVERIFY(!bookPath.isEmpty());
    // The expectations sit beside the book under the same name with .json added, for example
    // blocks.xlsx.json.
    const QString expectationsPath = bookPath + ".json";
    QFile file(expectationsPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(expectations).toJson());
    file.close();

    QProcess python;
    // The script gets the book and the expectations path; its exit code alone decides the case,
    // and its stdout followed by stderr becomes the failure message.
    python.start("/usr/bin/python3", {kCheckerScript, bookPath, expectationsPath});
    // waitForFinished returns false after two minutes without an exit, which fails the case even
    // if the checker would still pass.
    QVERIFY(python.waitForFinished(120000));
    const QByteArray report = python.readAllStandardOutput() + python.readAllStandardError();
    QVERIFY2(python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0, report.constData());
}

void TestCommissionWorkbook::noAirlines() {
    // The false argument in withoutFeesColumnFStaysEmpty leaves column F empty; true here, with no
    // airlines added at all.
    CommissionWorkbook book(kDate, true);
    QJsonObject expectations = commonExpectations();
    // Even with no airlines the grid runs to row 10000 and column J, blank, default-styled and
    // 12.76 pt tall as written, as the A4, J10000 and row-height entries check.
    expectations["max_row"] = 10000;
    // Only the title merge is expected: with no airlines there are no blocks to merge.
    expectations["merges"] = QJsonArray{"A1:F2"};
    merge(expectations, "cells", {{"A4", QJsonValue()}, {"J10000", QJsonValue()}});
    merge(expectations, "styles", {{"A4", "default"}, {"J10000", "default"}});
    merge(expectations, "row_heights", {{"4", 12.76}, {"10000", 12.76}});
    checkWithOpenpyxl(writeBook(book, "empty.xlsx"), expectations);
}

void TestCommissionWorkbook::addSampleRegister(CommissionWorkbook& book) {
    // Row 4: one condition, no comment.
    book.addAirline(inBsp(airline("AA", "American Airlines", "001")),
                    {withFee(percentCondition("все рейсы", "7.5"), "500 RUB")});
    // Row 5: a comment and no conditions.
    book.addAirline(withComment(airline("BB", "Bee Air", "002"), "  Договор до 31.12.2025\r\n"), {});
    // Rows 6 to 8: a comment of 120 characters, then two conditions in the given order.
    book.addAirline(inBsp(withComment(airline("CC", "Cee & \"Co\"", "003"), QString(120, u'к'))),
                    {withFee(sumCondition("бизнес", 15, "USD"), "   "), withFee(sumCondition("прочее", 0, {}), "0")});
    // Row 9: neither comment nor conditions.
    book.addAirline(airline("DD", "Dee", "004"), {});
    // Row 10: a currency wins over a percentage.
    book.addAirline(airline("EE", "Eee", "005"), {[] {
                        // The record carries both a sum with a currency and a percentage; row 10
                        // expects only the sum text.
                        ConditionRecord record = sumCondition("эконом", 20, "EUR");
                        record.comPct = Decimal4::fromInteger(5);
                        return record;
                    }()});
}

void TestCommissionWorkbook::airlineBlocks() {
    CommissionWorkbook book(kDate, true);
    addSampleRegister(book);

    QJsonObject expectations = commonExpectations();
    expectations["max_row"] = 10000;
    // E5:F5 and E6:F6 are comment rows spanning both text columns; A6:D8 to D6:D8 merge CC's block
    // of one comment row and two condition rows, while single-row airlines get no vertical merge.
    expectations["merges"] = QJsonArray{"A1:F2", "E5:F5", "E6:F6", "A6:A8", "B6:B8", "C6:C8", "D6:D8"};
    // A percentage is written as "7.5 % = wording", a sum as "15 USD = wording" and a fee as "fee
    // = wording"; BB's comment loses its leading spaces and trailing CRLF; a sum of 0 without
    // currency leaves two spaces; D holds + or - for BSP; A11 stays empty after the last airline.
    merge(expectations, "cells",
          {{"A4", "AA"},
           {"B4", "001"},
           {"C4", "American Airlines"},
           {"D4", "+"},
           {"E4", "7.5 % = все рейсы"},
           {"F4", "500 RUB = все рейсы"},
           {"A5", "BB"},
           {"D5", "-"},
           {"E5", "Договор до 31.12.2025"},
           {"F5", QJsonValue()},
           {"A6", "CC"},
           {"C6", "Cee & \"Co\""},
           {"D6", "+"},
           {"E6", QString(120, u'к')},
           {"A7", QJsonValue()},
           {"D7", QJsonValue()},
           {"E7", "15 USD = бизнес"},
           {"F7", QJsonValue()}, // a fee of spaces only
           {"E8", "0  = прочее"},
           {"F8", "0 = прочее"},
           {"A9", "DD"},
           {"D9", "-"},
           {"E9", QJsonValue()},
           {"F9", QJsonValue()},
           {"A10", "EE"},
           {"E10", "20 EUR = эконом"},
           {"F10", QJsonValue()},
           {"A11", QJsonValue()}});

    // Built apart so merge adds these to the common header styles instead of replacing them.
    QJsonObject styles;
    expectAirlineRowStyles(styles, 4, "condition");
    expectAirlineRowStyles(styles, 5, "comment");
    expectAirlineRowStyles(styles, 6, "comment");
    expectAirlineRowStyles(styles, 7, "condition", false);
    expectAirlineRowStyles(styles, 8, "condition", false);
    expectAirlineRowStyles(styles, 9, "condition");
    expectAirlineRowStyles(styles, 10, "condition");
    // A11, just under the last block, and G4, just right of the table, keep the default style.
    styles["A11"] = "default";
    styles["G4"] = "default";
    merge(expectations, "styles", styles);
    // Comment rows: (pieces of 50 + 6) x 12.75 pt, written through millimetres; "American Airlines" takes two
    // lines of the name column, 2 x 15 pt.
    merge(expectations, "row_heights", {{"4", 29.99}, {"5", 89.27}, {"6", 114.76}, {"7", 12.76}});
    checkWithOpenpyxl(writeBook(book, "blocks.xlsx"), expectations);
}

void TestCommissionWorkbook::withoutFeesColumnFStaysEmpty() {
    // With false, F stays empty for both conditions even though each carries a fee.
    CommissionWorkbook book(kDate, false);
    book.addAirline(
        inBsp(airline("AA", "American Airlines", "001")),
        {withFee(percentCondition("все рейсы", "0.125"), "500 RUB"), withFee(percentCondition("группы", "10"), "100")});
    QJsonObject expectations = commonExpectations();
    // AA's two conditions make a two-row block merged down A to D.
    expectations["merges"] = QJsonArray{"A1:F2", "A4:A5", "B4:B5", "C4:C5", "D4:D5"};
    merge(expectations, "cells",
          {{"E4", "0.125 % = все рейсы"}, {"F4", QJsonValue()}, {"E5", "10 % = группы"}, {"F5", QJsonValue()}});
    QJsonObject styles;
    expectAirlineRowStyles(styles, 4, "condition");
    expectAirlineRowStyles(styles, 5, "condition", false);
    merge(expectations, "styles", styles);
    checkWithOpenpyxl(writeBook(book, "nofees.xlsx"), expectations);
}

void TestCommissionWorkbook::gridGrowsPastTenThousandRows() {
    CommissionWorkbook book(kDate, true);
    ConditionList many;
    // 9996 conditions fill rows 4 to 9999 (4 + 9996 - 1), so BB's block must start at row 10000,
    // past the standard grid.
    for (int i = 0; i < 9996; ++i)
        many.append(percentCondition(QString::number(i), "1"));
    book.addAirline(airline("AA", "A", "001"), many); // rows 4 to 9999
    book.addAirline(inBsp(withComment(airline("BB", "B", "002"), "длинный договор")),
                    {percentCondition("x", "2"), percentCondition("y", "3"), percentCondition("z", "4")});

    QJsonObject expectations = commonExpectations();
    // BB takes a comment row at 10000 and three condition rows, ending at 10003; the grid grows to
    // exactly that row.
    expectations["max_row"] = 10003;
    expectations["merges"] =
        QJsonArray{"A1:F2",         "A4:A9999",      "B4:B9999",      "C4:C9999",      "D4:D9999",
                   "E10000:F10000", "A10000:A10003", "B10000:B10003", "C10000:C10003", "D10000:D10003"};
    merge(expectations, "cells",
          {{"E9999", "1 % = 9995"}, {"A10000", "BB"}, {"E10000", "длинный договор"}, {"E10003", "4 % = z"}});
    QJsonObject styles;
    expectAirlineRowStyles(styles, 10000, "comment");
    expectAirlineRowStyles(styles, 10003, "condition", false);
    merge(expectations, "styles", styles);
    merge(expectations, "row_heights", {{"10000", 89.27}, {"10003", 12.76}});
    checkWithOpenpyxl(writeBook(book, "grown.xlsx"), expectations);
}

// Every condition stays in the table, with the days it is in force after its wording.
void TestCommissionWorkbook::daysInForceFollowTheWording() {
    CommissionWorkbook book(kDate, true);
    const QDate march(2027, 3, 1);
    const QDate may(2027, 5, 31);
    book.addAirline(
        airline("SU", "Аэрофлот", "555"),
        {inForce(percentCondition("весна", "7.5"), march, may), inForce(percentCondition("с марта", "5"), march, {}),
         inForce(withFee(sumCondition("до июня", 20, "USD", 4), "300"), {}, may), percentCondition("всегда", "3")});
    QJsonObject expectations = commonExpectations();
    expectations["merges"] = QJsonArray{"A1:F2", "A4:A7", "B4:B7", "C4:C7", "D4:D7"};
    // Only the commission text gains the dates, as dd.MM.yyyy after "с" and "по"; F6's fee text
    // stays plain.
    merge(expectations, "cells",
          {{"E4", u"7.5 % = весна с 01.03.2027 по 31.05.2027"_s},
           {"E5", u"5 % = с марта с 01.03.2027"_s},
           {"E6", u"20 USD = до июня по 31.05.2027"_s},
           {"F6", u"300 = до июня"_s},
           {"E7", u"3 % = всегда"_s}});
    checkWithOpenpyxl(writeBook(book, "days.xlsx"), expectations);
}

// A row is as tall as its wrapped texts need, 15 pt a line, and an airline's rows together as tall as its name:
// every figure shows, none hidden above the last line of a cell.
void TestCommissionWorkbook::wrappedTextsGetTheHeightOfTheirLines() {
    CommissionWorkbook book(kDate, true);
    book.addAirline(airline("FV", "Россия", "195"),
                    {withFee(percentCondition("Эконом, Москва и Санкт-Петербург", "3"), "200 руб."),
                     percentCondition("Бизнес", "5")});
    book.addAirline(airline("HY", "Узбекские авиалинии", "250"),
                    {sumCondition("Рейсы в Самарканд и Бухару", 5, "EUR")});
    book.addAirline(airline("ZZ", "Авиакомпания с очень длинным названием", "999"), {percentCondition("все", "1")});
    book.addAirline(airline("YY", "Авиакомпания с очень длинным названием", "998"),
                    {percentCondition("Первая\nвторая\nтретья", "1"), percentCondition("все", "2")});
    // Row 5's short wording fits one line and keeps 12.76 pt; row 10, past the last block, keeps
    // the standard height.
    QJsonObject expectations = commonExpectations();
    merge(expectations, "cells",
          {{"E4", u"3 % = Эконом, Москва и Санкт-Петербург"_s},
           {"E6", u"5 EUR = Рейсы в Самарканд и Бухару"_s},
           {"C7", u"Авиакомпания с очень длинным названием"_s}});
    // Two lines each: 30 pt, 29.99 as written. The long name takes four lines, 60 pt (60.02): in a row of its own,
    // or, in a block whose rows give it 45 + 12.75 pt, the last row makes up the rest (15 pt, 15.00).
    merge(expectations, "row_heights",
          {{"4", 29.99}, {"5", 12.76}, {"6", 29.99}, {"7", 60.02}, {"8", 45.02}, {"9", 15.0}, {"10", 12.76}});
    checkWithOpenpyxl(writeBook(book, "wrapped.xlsx"), expectations);
}

// A spreadsheet program refuses a cell of more than 32,767 UTF-16 code units: such a text
// goes in cut, visibly, and each cut is reported.
void TestCommissionWorkbook::textsLongerThanACellAreCut() {
    CommissionWorkbook book(kDate, true);
    // 40000 characters, above the 32767 limit: the cell is expected to hold 32766 of them plus the
    // ellipsis.
    AirlineRecord su = withComment(airline("SU", "Аэрофлот", "555"), QString(40000, u'к'));
    // The ids appear in the warnings, so they are set here explicitly.
    su.id = 5;
    // The wording fits, but not with the percentage or the fee before it; at the cut of the
    // commission text a surrogate pair ends, at the cut of the fee text one begins.
    const QString wording = QString(32758, u'у') + u"\U0001F600 конец"_s;
    ConditionRecord condition = withFee(percentCondition(wording, "5"), "1500");
    condition.id = 7;
    book.addAirline(su, {condition});
    book.addAirline(airline("EK", "Эмирейтс", "176"), {percentCondition("все", "3")});

    // 32766 + 1 = 32767 units, exactly the cell limit.
    const QString comment = QString(32766, u'к') + u'…';
    // 6 + 32758 + 2 = 32766, then the ellipsis makes 32767: the cut falls just after the pair,
    // which stays whole.
    const QString commission = u"5 % = "_s + QString(32758, u'у') + u"\U0001F600…"_s;
    // 7 + 32758 = 32765; the pair would take units 32766 and 32767, leaving no room for the
    // ellipsis, so the whole pair goes and the text ends at 32766 units.
    const QString fee = u"1500 = "_s + QString(32758, u'у') + u'…';
    // The warnings come in writing order, comment, commission, fee, each naming the original
    // length and the ids set above.
    QCOMPARE(book.warnings(),
             (QStringList{u"Книга Excel: в ячейку помещается не больше 32767 знаков, поэтому от комментария "
                          u"авиакомпании SU (id 5) длиной 40000 знаков записано только начало, с «…» в конце."_s,
                          u"Книга Excel: в ячейку помещается не больше 32767 знаков, поэтому от текста комиссии "
                          u"условия id 7 авиакомпании SU (id 5) длиной 32772 знаков записано только начало, "
                          u"с «…» в конце."_s,
                          u"Книга Excel: в ячейку помещается не больше 32767 знаков, поэтому от текста "
                          u"сервисного сбора условия id 7 авиакомпании SU (id 5) длиной 32773 знаков записано "
                          u"только начало, с «…» в конце."_s}));

    // The file holds the cut texts, and the comment row no taller than a spreadsheet row can be.
    QJsonObject expectations = commonExpectations();
    // SU's comment row E4:F4 and one condition row make a two-row block merged down A to D; EK
    // follows in row 6.
    expectations["merges"] = QJsonArray{"A1:F2", "E4:F4", "A4:A5", "B4:B5", "C4:C5", "D4:D5"};
    merge(expectations, "cells",
          {{"E4", comment}, {"E5", commission}, {"F5", fee}, {"A6", "EK"}, {"E6", u"3 % = все"_s}});
    // 409 pt caps the comment row, however many lines the cut comment would need.
    merge(expectations, "row_heights", {{"4", 409.0}});
    checkWithOpenpyxl(writeBook(book, "long.xlsx"), expectations);
}

void TestCommissionWorkbook::libreOfficeReadsTheTable() {
    // Without soffice on the PATH the case is skipped, not failed.
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    CommissionWorkbook book(kDate, true);
    addSampleRegister(book);
    const QString path = writeBook(book, "calc.xlsx");
    QVERIFY(!path.isEmpty());

    QProcess office;
    // A private profile under the temporary directory keeps the run apart from any user's
    // LibreOffice settings; the output calc.csv is written into the same directory.
    office.start(soffice, {"-env:UserInstallation=file://" + m_dir.filePath("profile"), "--headless", "--convert-to",
                           "csv:Text - txt - csv (StarCalc):44,34,76,1", "--outdir", m_dir.path(), path});
    QVERIFY(office.waitForFinished(180000));
    QFile csv(m_dir.filePath("calc.csv"));
    // A missing CSV means the conversion failed; LibreOffice's stderr becomes the failure message.
    QVERIFY2(csv.open(QIODevice::ReadOnly), office.readAllStandardError().constData());
    // Splitting on \n alone leaves any \r at line ends, which csvFields drops.
    const QStringList lines = QString::fromUtf8(csv.readAll()).split(u'\n');
    // Ten rows: title, blank row, headers and the seven rows addSampleRegister fills.
    QVERIFY(lines.size() >= 10);
    // The merged title reads as kTitle followed by empty cells, and CC's merged block shows its
    // codes only in its first row.
    const QList<QStringList> expectedRows = {
        {kTitle, "", "", "", "", ""},
        {"", "", "", "", "", ""},
        {"Код а/к", "Код IATA", "Название", "BSP", "Комиссия", "Сервисный сбор"},
        {"AA", "001", "American Airlines", "+", "7.5 % = все рейсы", "500 RUB = все рейсы"},
        {"BB", "002", "Bee Air", "-", "Договор до 31.12.2025", ""},
        {"CC", "003", "Cee & \"Co\"", "+", QString(120, u'к'), ""},
        {"", "", "", "", "15 USD = бизнес", ""},
        {"", "", "", "", "0  = прочее", "0 = прочее"},
        {"DD", "004", "Dee", "-", "", ""},
        {"EE", "005", "Eee", "-", "20 EUR = эконом", ""},
    };
    // Only the first six columns are compared; the grid's further columns may add empty fields.
    for (int i = 0; i < expectedRows.size(); ++i)
        QCOMPARE(csvFields(lines[i]).mid(0, 6), expectedRows[i]);
}

// Writing and reading workbooks needs no widgets, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestCommissionWorkbook)
#include "tst_commissionworkbook.moc"
