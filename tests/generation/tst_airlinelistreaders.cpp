// The airline list as the agency's other programs read it: whatever its texts hold, each airline stays one row of
// three fields, its line breaks as spaces.

#include "generation/airlinelistcsv.h"
#include "support/records.h"
#include "support/registerfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// Prints the rows of a CSV file as Python's csv module reads it, as JSON.
constexpr auto kPythonReader = R"(import csv, json, sys
path, delimiter, encoding = sys.argv[1:4]
with open(path, encoding=encoding, newline="") as f:
    print(json.dumps(list(csv.reader(f, delimiter=delimiter))))
)";

// Texts that would add a row or a field if written as stored, each with the fields a reader must find.
struct Listed {
    AirlineRecord airline;
    QStringList fields;
};

QList<Listed> hostileAirlines() {
    return {
        {airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {u"SU"_s, u"Аэрофлот"_s, u"555"_s}},
        {airline(u"ZZ"_s, u"Air\r\nZZ;Injected;999"_s, u"999"_s), {u"ZZ"_s, u"Air ZZ;Injected;999"_s, u"999"_s}},
        {airline(u"S;"_s, u"Сибирь; Новосибирск"_s, u"4;1"_s), {u"S;"_s, u"Сибирь; Новосибирск"_s, u"4;1"_s}},
        {airline(u"Q1"_s, u"\"Авиа\" Групп \"Восток\""_s, u"\"1\""_s),
         {u"Q1"_s, u"\"Авиа\" Групп \"Восток\""_s, u"\"1\""_s}},
        {airline(u"Q2"_s, u"Авиа \"Групп"_s, u"1\"2"_s), {u"Q2"_s, u"Авиа \"Групп"_s, u"1\"2"_s}},
        {airline(u"LB"_s, u"A\rB\nC\vD\fE\u0085F\u2028G\u2029H"_s, u"7\r8"_s),
         {u"LB"_s, u"A B C D E F G H"_s, u"7 8"_s}},
        {airline(u"SP"_s, u"\n\"X\";Y"_s, {}), {u"SP"_s, u" \"X\";Y"_s, QString()}},
        {airline(u"\""_s, {}, {}), {u"\""_s, QString(), QString()}},
    };
}

// The rows Python's csv module reads from the file, or the reader's complaint as the only row.
QList<QStringList> rowsReadByPython(const QString& path, const QString& delimiter, const QString& encoding) {
    QProcess python;
    python.start(u"/usr/bin/python3"_s, {u"-c"_s, QString::fromUtf8(kPythonReader), path, delimiter, encoding});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return {{u"python3 failed"_s, QString::fromUtf8(python.readAllStandardError())}};
    QList<QStringList> rows;
    for (const QJsonValue row : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
        QStringList fields;
        for (const QJsonValue field : row.toArray())
            fields << field.toString();
        rows << fields;
    }
    return rows;
}

} // namespace

class TestAirlineListReaders : public QObject {
    Q_OBJECT

private slots:
    void eachAirlineIsOneRowOfThreeFields_data();
    void eachAirlineIsOneRowOfThreeFields();

private:
    QTemporaryDir m_dir;
};

void TestAirlineListReaders::eachAirlineIsOneRowOfThreeFields_data() {
    QTest::addColumn<bool>("throughLibreOffice");
    QTest::newRow("Python's csv module") << false;
    QTest::newRow("LibreOffice Calc") << true;
}

void TestAirlineListReaders::eachAirlineIsOneRowOfThreeFields() {
    QFETCH(bool, throughLibreOffice);
    QVERIFY(m_dir.isValid());
    AirlineListCsv list;
    QList<QStringList> expected;
    for (const Listed& listed : hostileAirlines()) {
        list.addAirline(listed.airline, {});
        expected << listed.fields;
    }
    const QString path = m_dir.filePath(u"Tarvex_AviaList.csv"_s);
    writeFile(path, list.finish());

    if (!throughLibreOffice) {
        QCOMPARE(rowsReadByPython(path, u";"_s, u"cp1251"_s), expected);
        return;
    }
    const QString soffice = QStandardPaths::findExecutable(u"soffice"_s);
    if (soffice.isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    // Opened as the agency opens it: ";" between fields, quotation marks around text, Windows-1251 (34), every
    // column as text; saved again as comma-separated UTF-8 (76) for the reader.
    const QString converted = m_dir.filePath(u"calc"_s);
    QProcess office;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"HOME"_s, m_dir.path()); // whatever else it keeps stays in the test's folder
    office.setProcessEnvironment(environment);
    office.start(soffice, {u"-env:UserInstallation=file://"_s + m_dir.filePath(u"profile"_s), u"--headless"_s,
                           u"--infilter=CSV:59,34,34,1,1/2/2/2/3/2"_s, u"--convert-to"_s,
                           u"csv:Text - txt - csv (StarCalc):44,34,76,1"_s, u"--outdir"_s, converted, path});
    QVERIFY(office.waitForFinished(180000));
    QCOMPARE(rowsReadByPython(converted + u"/Tarvex_AviaList.csv"_s, u","_s, u"utf-8"_s), expected);
}

QTEST_GUILESS_MAIN(TestAirlineListReaders)
#include "tst_airlinelistreaders.moc"
