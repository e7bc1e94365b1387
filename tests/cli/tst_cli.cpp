/*
 * Runs the built command-line tool as a separate process and checks its exit code, its standard
 * output and standard error, and the files it leaves. runTool() and runCli() start the process and
 * collect an Outcome. snapshot(), registerRows() and runSql() inspect or change a folder or a
 * register directly, each through a QSQLITE connection of its own name that is removed afterwards.
 * Registers are prepared with the support fixtures or with a RegisterStore opened in-process and
 * closed by scope before the tool runs. The tests cover usage errors, init-db under races and
 * kills, generation, the check command and the expiry report.
 */
#include "support/registerfixture.h"
#include "support/storesql.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>
#include <vector>

#include <sys/stat.h>

using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// What one run of the tool left. exitCode stays -1 when the process did not finish in time or did
// not exit normally, and both texts are decoded as UTF-8.
struct Outcome {
    int exitCode = -1;
    QString out;
    QString err;
};

// Starts the tool at TARVEX_CLI_PATH with the given environment and waits up to 60 seconds. A
// slower run returns a default Outcome: exit code -1 and empty texts, which fails any test that
// compares them.
Outcome runTool(const QStringList& arguments, const QString& workingFolder = {},
                const QProcessEnvironment& environment = QProcessEnvironment::systemEnvironment()) {
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TARVEX_CLI_PATH), arguments);
    if (!process.waitForFinished(60000))
        return {};
    // A crash is reported as -1, because exitCode() only has a meaning after a normal exit.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
}

// Every tested command names its data folder with --app-dir before its own arguments, so these
// runs never touch the user's data folder.
Outcome runCli(const QString& appDir, const QStringList& arguments, const QString& workingFolder = {}) {
    return runTool(QStringList{u"--app-dir"_s, appDir} + arguments, workingFolder);
}

// Whether the tool refused the register as damaged, naming it, and wrote nothing to standard output.
bool refusedAsDamaged(const Outcome& outcome, const QString& databasePath) {
    // Exit code 1 and a message that begins with the damage and the path, so the refusal comes
    // before anything else on standard error.
    return outcome.exitCode == 1 && outcome.out.isEmpty() &&
           outcome.err.startsWith(u"База данных %1 повреждена: "_s.arg(databasePath));
}

// Every file and folder under the folder, with the content of each file.
QMap<QString, QByteArray> snapshot(const QString& folder) {
    // The keys are full paths, and folders map to an empty QByteArray. Two snapshots are therefore
    // equal only when no file or folder was added, removed or changed.
    QMap<QString, QByteArray> entries;
    // Hidden is included so that entries whose names begin with a dot are compared too.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        entries.insert(path, it.fileInfo().isFile() ? readFile(path) : QByteArray());
    }
    return entries;
}

// Every airline and condition of a register, one line each.
QStringList registerRows(const QString& databasePath) {
    QStringList rows;
    {
        // A fixed connection name. The inner block destroys the QSqlDatabase and the QSqlQuery
        // before removeDatabase(), which Qt otherwise reports as removing a connection still in
        // use.
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"registerRows"_s);
        database.setDatabaseName(databasePath);
        // A failure to open or to read becomes a single "<unreadable> …" line rather than a test
        // failure, so the caller's comparison shows the driver's error text.
        if (!database.open())
            return {u"<unreadable> "_s + database.lastError().text()};
        QSqlQuery query(database);
        // tbMain first, then tbComm, each in id order, every column joined with '|'. Equal lists
        // thus mean equal rows, and the first row of the demo reads "tbMain: 1|…".
        for (const QString& table : {u"tbMain"_s, u"tbComm"_s}) {
            if (!query.exec(u"SELECT * FROM %1 ORDER BY id"_s.arg(table)))
                return {u"<unreadable> "_s + query.lastError().text()};
            while (query.next()) {
                QStringList values;
                for (int column = 0; column < query.record().count(); ++column)
                    values << query.value(column).toString();
                rows << table + u": "_s + values.join(u'|');
            }
        }
    }
    QSqlDatabase::removeDatabase(u"registerRows"_s);
    return rows;
}

// Runs one statement on the register, as the sqlite3 shell would.
void runSql(const QString& databasePath, const QString& statement) {
    {
        // Opened under its own name, apart from registerRows(), and removed after the block closes
        // it.
        QSqlDatabase database = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"runSql"_s);
        database.setDatabaseName(databasePath);
        QSqlQuery query(database);
        // Any failure ends the whole test run with the statement as the message, so no test goes
        // on with a register the statement did not change.
        if (!database.open() || !query.exec(statement))
            qFatal("%s", qPrintable(statement));
    }
    QSqlDatabase::removeDatabase(u"runSql"_s);
}

} // namespace

// Each private slot is a QtTest case. A slot ending in _data supplies the rows for the slot of the
// same name, which reads them with QFETCH.
class TestCli : public QObject {
    Q_OBJECT
private slots:
    // A command line the tool cannot take is named in Russian on the first line, the usage follows,
    // and nothing is written.
    void helpAndUsageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("firstLine"); // of the standard output for help, else of the errors
        // Only --help exits with 0 and prints to standard output. Every usage error exits with 2
        // and prints to standard error.
        QTest::newRow("help") << QStringList{u"--help"_s} << 0 << u"Использование:"_s;
        QTest::newRow("no command") << QStringList{} << 2 << u"не указана команда"_s;
        QTest::newRow("unknown command") << QStringList{u"export"_s} << 2 << u"нет команды «export»"_s;
        QTest::newRow("unknown output") << QStringList{u"generate"_s, u"pdf"_s} << 2
                                        << u"generate: нет файла «pdf» (есть smartkey, smartflow, excel, csv и all)"_s;
        QTest::newRow("option of another output")
            << QStringList{u"generate"_s, u"csv"_s, u"--remarks"_s} << 2 << u"у этой команды нет параметра --remarks"_s;
        QTest::newRow("extra argument") << QStringList{u"generate"_s, u"all"_s, u"now"_s} << 2
                                        << u"у generate all нет аргументов"_s;
        // 31.02.2027 has the right shape but is no day, so the tool must check the date itself,
        // not only the pattern.
        QTest::newRow("day not a day") << QStringList{u"generate"_s, u"all"_s, u"--on"_s, u"31.02.2027"_s} << 2
                                       << u"после --on нужен день в виде ДД.ММ.ГГГГ, а не «31.02.2027»"_s;
        // The --on=value form is taken as an option, yet a day written year first is still
        // refused.
        QTest::newRow("day written the other way") << QStringList{u"check"_s, u"--on=2027-03-01"_s} << 2
                                                   << u"после --on нужен день в виде ДД.ММ.ГГГГ, а не «2027-03-01»"_s;
        QTest::newRow("day without a value")
            << QStringList{u"generate"_s, u"smartkey"_s, u"--on"_s} << 2 << u"после --on нужно значение"_s;
        QTest::newRow("day for the list") << QStringList{u"generate"_s, u"csv"_s, u"--on"_s, u"01.03.2027"_s} << 2
                                          << u"у этой команды нет параметра --on"_s;
        QTest::newRow("report of what") << QStringList{u"report"_s, u"expired"_s} << 2
                                        << u"report: укажите expiring и больше ничего"_s;
        QTest::newRow("days not a number") << QStringList{u"report"_s, u"expiring"_s, u"--days"_s, u"two"_s} << 2
                                           << u"после --days нужно целое число дней, 0 или больше"_s;
        QTest::newRow("no such option") << QStringList{u"generate"_s, u"csv"_s, u"--bogus"_s} << 2
                                        << u"нет такого параметра: --bogus"_s;
        QTest::newRow("a value for a switch") << QStringList{u"generate"_s, u"smartkey"_s, u"--remarks=yes"_s} << 2
                                              << u"у параметра --remarks не бывает значения"_s;
    }
    void helpAndUsageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QString, firstLine);
        // The app folder is a new, empty temporary folder. Checking that it is still empty
        // afterwards shows that help and usage errors create neither the register nor its folders.
        QTemporaryDir empty;
        const Outcome outcome = runCli(empty.path(), arguments);
        QCOMPARE(outcome.exitCode, exitCode);
        // Standard output for exit code 0, else standard error. Only the first line is compared
        // exactly, and the usage must follow it or open the text.
        const QString said = exitCode == 0 ? outcome.out : outcome.err;
        QCOMPARE(said.section(u'\n', 0, 0), firstLine);
        QVERIFY2(said.contains(u"\nИспользование:\n"_s) || said.startsWith(u"Использование:\n"_s), qPrintable(said));
        QVERIFY(QDir(empty.path()).isEmpty());
    }

    void versionIsPrinted() {
        // Runs without --app-dir, since --version needs no data folder. The output must be exactly
        // the tool's name, the build's TARVEX_VERSION and a newline.
        const Outcome outcome = runTool({u"--version"_s});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, u"tarvex-cli %1\n"_s.arg(QStringLiteral(TARVEX_VERSION)));
    }

    // Contracts and conditions ending within the days asked for, or by default within those of
    // the settings, those already ended included; one tab-separated line each, in code order.
    void reportListsWhatEndsSoon() {
        TempAppFolder folder;
        const QDate today = QDate::currentDate();
        AirlineRecord su = airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s);
        AirlineRecord ek = airline(u"EK"_s, u"Эмирейтс"_s, u"176"_s);
        // Ids follow insertion order. SU is airline 1 with conditions 1 to 3 and EK is airline 2
        // with condition 4, which the expected lines below rely on.
        insertRegister(folder.databasePath(),
                       {{su,
                         {inForce(percentCondition(u"скоро"_s, "5"), {}, today.addDays(10)),
                          inForce(percentCondition(u"не скоро"_s, "5"), {}, today.addDays(40)),
                          percentCondition(u"всегда"_s, "3")}},
                        {ek, {inForce(percentCondition(u"было"_s, "5"), {}, today.addDays(-400))}}});
        // SU's contract is made to end today, in the stored "yyyy-MM-dd 00:00:00" form, so it
        // falls inside every window, even one of 0 days.
        runSql(folder.databasePath(),
               u"UPDATE tbMain SET DogDate = '%1 00:00:00' WHERE AirCode = 'SU'"_s.arg(today.toString(Qt::ISODate)));

        // The expected line: airline code, airline id, condition id (empty for a contract), the
        // kind and the last day in ISO form, joined by tabs.
        const auto line = [](const QString& code, int airline, const QString& condition, const QString& what,
                             QDate lastDay) {
            return QStringList{code, QString::number(airline), condition, what, lastDay.toString(Qt::ISODate)}.join(
                u'\t');
        };
        const QString ended = line(u"EK"_s, 2, u"4"_s, u"condition"_s, today.addDays(-400));
        const QString contract = line(u"SU"_s, 1, {}, u"contract"_s, today);
        const QString soon = line(u"SU"_s, 1, u"1"_s, u"condition"_s, today.addDays(10));
        const QString later = line(u"SU"_s, 1, u"2"_s, u"condition"_s, today.addDays(40));

        // The default window takes the condition ending in 10 days but not the one ending in 40.
        // EK sorts before SU by code, and SU's contract comes before its conditions.
        const Outcome byDefault = runCli(folder.appDir(), {u"report"_s, u"expiring"_s});
        QCOMPARE(byDefault.exitCode, 0);
        QCOMPARE(byDefault.out.split(u'\n', Qt::SkipEmptyParts), (QStringList{ended, contract, soon}));
        // With --days 40 the condition ending exactly 40 days ahead is listed, so the last day of
        // the window is included.
        QCOMPARE(runCli(folder.appDir(), {u"report"_s, u"expiring"_s, u"--days"_s, u"40"_s})
                     .out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{ended, contract, soon, later}));
        // With expirydays=0 only what has already ended or ends today remains. The settings use
        // CRLF line ends.
        folder.writeOptions("[params]\r\nexpirydays=0\r\n");
        QCOMPARE(runCli(folder.appDir(), {u"report"_s, u"expiring"_s}).out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{ended, contract}));
    }

    // The built tool has neither DB/ nor options.ini beside it, as an installed one: without
    // --app-dir it works in the user's data folder, and --help says which folder is in use.
    void withoutAppDirTheUsersDataFolderIsUsed() {
        QTemporaryDir home;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // HOME points at an empty temporary folder and XDG_DATA_HOME is removed, so the data
        // folder must resolve to HOME/.local/share/tarvex/.
        environment.insert(u"HOME"_s, home.path());
        environment.remove(u"XDG_DATA_HOME"_s);
        const QString folder = home.path() + u"/.local/share/tarvex/"_s;

        const Outcome help = runTool({u"--help"_s}, {}, environment);
        QCOMPARE(help.exitCode, 0);
        QVERIFY2(help.out.endsWith(u"\nПапка данных: %1 (папка данных пользователя)\n"_s.arg(folder)),
                 qPrintable(help.out));
        // --help names the folder but must create nothing in it.
        QVERIFY(QDir(home.path()).isEmpty());

        // init-db without --app-dir prints the register path under DB/ and makes the Files folder
        // beside it.
        const Outcome created = runTool({u"init-db"_s}, {}, environment);
        QCOMPARE(created.exitCode, 0);
        QCOMPARE(created.out, folder + u"DB/Tarvex.mdb\n"_s);
        QVERIFY(QFileInfo(folder + u"Files"_s).isDir());

        // With --app-dir, --help reports the given folder with a trailing slash and says that it
        // came from that option.
        const Outcome named = runCli(home.path() + u"/elsewhere"_s, {u"--help"_s});
        QVERIFY2(named.out.endsWith(u"\nПапка данных: %1/elsewhere/ (указана в --app-dir)\n"_s.arg(home.path())),
                 qPrintable(named.out));
    }

    void missingRegisterIsNamedAndNothingIsCreated() {
        QTemporaryDir empty;
        // On an empty folder, generate fails with 1, names the register path it expected, prints
        // nothing on standard output and creates nothing, not even DB/.
        const Outcome outcome = runCli(empty.path(), {u"generate"_s, u"csv"_s});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(empty.path() + u"/DB/Tarvex.mdb"_s), qPrintable(outcome.err));
        QVERIFY(outcome.out.isEmpty());
        QVERIFY(QDir(empty.path()).isEmpty());
    }

    void initDbMakesABelievableDemoRegisterOnce() {
        QTemporaryDir dir;
        // --demo prints the register path and then the settings path, and the settings are a
        // byte-for-byte copy of TARVEX_DEMO_OPTIONS.
        const Outcome created = runCli(dir.path(), {u"init-db"_s, u"--demo"_s});
        QCOMPARE(created.exitCode, 0);
        const QString path = dir.path() + u"/DB/Tarvex.mdb"_s;
        const QString options = dir.path() + u"/options.ini"_s;
        // The demo brings its settings, so that the next "generate all" writes the demo's files.
        QCOMPARE(created.out, path + u'\n' + options + u'\n');
        QCOMPARE(readFile(options), readFile(QStringLiteral(TARVEX_DEMO_OPTIONS)));
        const QByteArray before = readFile(path);

        // A second init-db on the same folder fails with 1, names the register, and leaves its
        // bytes as they were.
        const Outcome again = runCli(dir.path(), {u"init-db"_s});
        QCOMPARE(again.exitCode, 1);
        QVERIFY(again.err.contains(path));
        QCOMPARE(readFile(path), before);

        // Settings of the folder's own are never replaced by the demo's.
        QTemporaryDir configured;
        // A folder with its own options.ini gets the demo register but keeps its settings. Only
        // the register path is then printed.
        writeFile(configured.path() + u"/options.ini"_s, "[params]\r\nheader=Агентство\r\n");
        const Outcome withOwn = runCli(configured.path(), {u"init-db"_s, u"--demo"_s});
        QCOMPARE(withOwn.exitCode, 0);
        QCOMPARE(withOwn.out, configured.path() + u"/DB/Tarvex.mdb\n"_s);
        QCOMPARE(readFile(configured.path() + u"/options.ini"_s), QByteArray("[params]\r\nheader=Агентство\r\n"));

        // Opened in-process to check the demo's content. The QSet comparison below requires
        // exactly the currencies RUB, EUR and USD, no others.
        RegisterStore data;
        data.open(dir.path() + u'/');
        TableCursor& airlines = data.airlines();
        QVERIFY(airlines.recordCount() >= 15 && airlines.recordCount() <= 30);
        int withoutConditions = 0;
        int withSeveral = 0;
        QSet<QString> currencies;
        bool percentFound = false;
        for (airlines.first(); !airlines.eof(); airlines.next()) {
            QVERIFY(QRegularExpression(u"^[A-Z]{2}$"_s).match(airlines.text(u"AirCode")).hasMatch());
            QVERIFY(QRegularExpression(u"[А-Яа-я]"_s).match(airlines.text(u"AirName")).hasMatch());
            const ConditionList conditions = data.conditionQuery().conditionsOf(airlines.value(u"id").toLongLong());
            withoutConditions += conditions.isEmpty();
            withSeveral += conditions.size() > 1;
            for (const ConditionRecord& condition : conditions) {
                percentFound |= condition.comPct.has_value();
                if (!condition.comVal.isEmpty())
                    currencies << condition.comVal;
            }
        }
        // Exactly one airline without conditions, at least three with several, and at least one
        // percentage condition.
        QCOMPARE(withoutConditions, 1);
        QVERIFY(withSeveral >= 3);
        QVERIFY(percentFound);
        QCOMPARE(currencies, (QSet<QString>{u"RUB"_s, u"EUR"_s, u"USD"_s}));
    }

    // Creators started at once on an empty folder, trial after trial: each time exactly one
    // makes the register, complete, and every other says that it exists.
    void creatorsStartedAtOnceLeaveOneCompleteRegister() {
        // 8 trials of 6 creators each, 48 processes in all, with each trial on a fresh folder.
        constexpr int kTrials = 8;
        constexpr int kCreators = 6;
        QTemporaryDir alone;
        // A creation run alone gives the reference rows. Requiring more than 20 rows and a first
        // row for airline 1 rules out comparing two "<unreadable>" results.
        QCOMPARE(runCli(alone.path(), {u"init-db"_s, u"--demo"_s}).exitCode, 0);
        const QStringList demoRows = registerRows(alone.path() + u"/DB/Tarvex.mdb"_s);
        QVERIFY2(demoRows.size() > 20 && demoRows.first().startsWith(u"tbMain: 1|"_s), qPrintable(demoRows.first()));

        for (int trial = 0; trial < kTrials; ++trial) {
            QTemporaryDir dir;
            const QString path = dir.path() + u"/DB/Tarvex.mdb"_s;
            std::vector<std::unique_ptr<QProcess>> creators;
            // All six are started before any is waited on, so their runs overlap.
            for (int i = 0; i < kCreators; ++i) {
                creators.push_back(std::make_unique<QProcess>());
                creators.back()->start(QStringLiteral(TARVEX_CLI_PATH),
                                       {u"--app-dir"_s, dir.path(), u"init-db"_s, u"--demo"_s});
            }
            for (const auto& creator : creators)
                QVERIFY(creator->waitForFinished(60000));
            int made = 0;
            for (const auto& creator : creators) {
                const QString out = QString::fromUtf8(creator->readAllStandardOutput());
                const QString err = QString::fromUtf8(creator->readAllStandardError());
                // The winner prints both paths. Every loser exits with 1 and exactly the "already
                // exists" message naming the register.
                if (creator->exitCode() == 0) {
                    QCOMPARE(out, path + u'\n' + dir.path() + u"/options.ini\n"_s);
                    ++made;
                } else {
                    QCOMPARE(creator->exitCode(), 1);
                    QCOMPARE(err, u"Файл базы данных уже существует, он не будет перезаписан: %1\n"_s.arg(path));
                }
            }
            // Exactly one winner. DB/ holds only Tarvex.mdb, with no journal or temporary file
            // left by any creator.
            QCOMPARE(made, 1);
            QCOMPARE(QDir(dir.path() + u"/DB"_s).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList{u"Tarvex.mdb"_s});
            // The settings and the rows must both match a lone demo run, so the winner's register
            // is complete, not one the others interleaved with.
            QCOMPARE(readFile(dir.path() + u"/options.ini"_s), readFile(QStringLiteral(TARVEX_DEMO_OPTIONS)));
            QCOMPARE(registerRows(path), demoRows);
        }
    }

    void generatePrintsEachWrittenFile() {
        TempAppFolder folder;
        // Four tasks in [group]. The expected list below shows that generate all writes them in
        // this order, one path per line.
        folder.writeOptions("[group]\r\n1=cbSFrmk\r\n2=cbCSV\r\n3=cbSK\r\n4=cbXL\r\n");
        {
            // The store is opened inside a block so that it is closed before the tool runs.
            RegisterStore data;
            data.open(folder.appDir());
            addAirline(data, airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        }
        // A single output prints only its own path, here the Smart Key with remarks.
        const Outcome single = runCli(folder.appDir(), {u"generate"_s, u"smartkey"_s, u"--remarks"_s});
        QCOMPARE(single.exitCode, 0);
        QCOMPARE(single.out, folder.filesDir() + u"/Tarvex-Rules-with-remarks.txt\n"_s);

        const Outcome all = runCli(folder.appDir(), {u"generate"_s, u"all"_s});
        QCOMPARE(all.exitCode, 0);
        QCOMPARE(all.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{folder.filesDir() + u"/Tarvex-SmartFlow-with-remarks.txt"_s,
                              folder.filesDir() + u"/Tarvex_AviaList.csv"_s, folder.filesDir() + u"/Tarvex-Rules.txt"_s,
                              folder.filesDir() + u"/Tarvex_comissions.xlsx"_s}));

        // --no-fees still writes the workbook under its usual name.
        const Outcome excel = runCli(folder.appDir(), {u"generate"_s, u"excel"_s, u"--no-fees"_s});
        QCOMPARE(excel.exitCode, 0);
        QCOMPARE(excel.out, folder.filesDir() + u"/Tarvex_comissions.xlsx\n"_s);
    }

    void damagedRegisterIsRefusedOnce() {
        TempAppFolder folder;
        folder.writeOptions("[group]\r\n1=cbSFrmk\r\n2=cbSK\r\n3=cbXLrmk\r\n");
        {
            RegisterStore data;
            data.open(folder.appDir());
            addAirline(data, airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
            addAirline(data, airline(u"EK"_s, u"Эмирейтс"_s, u"176"_s), {sumCondition(u"эконом"_s, 20, u"USD"_s)});
        }
        // The register is made unsound with the support helper, and then both generate all and
        // check must refuse it.
        misindexConditionOwners(folder.databasePath(), u"3 - ComId"_s);

        const Outcome outcome = runCli(folder.appDir(), {u"generate"_s, u"all"_s});
        QVERIFY2(refusedAsDamaged(outcome, folder.databasePath()), qPrintable(outcome.err));
        // Three tasks are selected, yet the damage is reported only once and no file appears in
        // Files.
        QCOMPARE(outcome.err.count(u"повреждена"_s), 1);
        QVERIFY(QDir(folder.filesDir()).isEmpty());
        // Nor are the findings of the check taken from it.
        const Outcome check = runCli(folder.appDir(), {u"check"_s});
        QVERIFY2(refusedAsDamaged(check, folder.databasePath()), qPrintable(check.err));
    }

    // The report reads only a register found sound, and a last day it cannot read is an error
    // naming the row, never a line silently left out.
    void expiryReportRefusesWhatItCannotRead() {
        TempAppFolder folder;
        insertRegister(folder.databasePath(),
                       {{airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")}},
                        {airline(u"EK"_s, u"Эмирейтс"_s, u"176"_s), {sumCondition(u"эконом"_s, 20, u"USD"_s)}}});
        const QString yesterday = QDate::currentDate().addDays(-1).toString(Qt::ISODate);
        // SU's contract ended yesterday, in a readable form. EK's is stored as "31-12-2026", a
        // form the tool does not read as a date.
        runSql(folder.databasePath(),
               u"UPDATE tbMain SET DogDate = '%1 00:00:00' WHERE AirCode = 'SU'"_s.arg(yesterday));
        runSql(folder.databasePath(), u"UPDATE tbMain SET DogDate = '31-12-2026' WHERE AirCode = 'EK'"_s);

        // The readable line is still printed, the exit code is 1, and the error names the
        // register, the airline's code and id, the field and the stored text.
        const Outcome unreadable = runCli(folder.appDir(), {u"report"_s, u"expiring"_s});
        QCOMPARE(unreadable.exitCode, 1);
        QCOMPARE(unreadable.out, u"SU\t1\t\tcontract\t%1\n"_s.arg(yesterday));
        QCOMPARE(unreadable.err,
                 u"В реестре %1 не прочитана дата — авиакомпания EK (id 2): дата окончания договора "
                 u"«31-12-2026» не читается как дата. Исправьте её в окне программы.\n"_s.arg(folder.databasePath()));

        // With EK's date cleared nothing unreadable remains, so the refusal after the register is
        // damaged comes from the soundness check alone.
        runSql(folder.databasePath(), u"UPDATE tbMain SET DogDate = NULL WHERE AirCode = 'EK'"_s);
        misindexConditionOwners(folder.databasePath(), u"3 - ComId"_s);
        const Outcome damaged = runCli(folder.appDir(), {u"report"_s, u"expiring"_s});
        QVERIFY2(refusedAsDamaged(damaged, folder.databasePath()), qPrintable(damaged.err));
    }

    // "generate all" names the lines of [group] that select nothing, and a run that would write
    // nothing says so and fails.
    void createAllSaysWhatItSelects_data() {
        // An empty QByteArray means that no options.ini is written at all.
        QTest::addColumn<QByteArray>("options"); // empty: no options.ini
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("written");
        QTest::addColumn<QStringList>("said");
        QTest::newRow("no settings file")
            << QByteArray() << 1 << 0 << QStringList{u"Ничего не записано: файла настроек"_s, u"«Настройки»"_s};
        QTest::newRow("no group") << QByteArray("[params]\r\nheader=Агентство\r\n") << 1 << 0
                                  << QStringList{u"Ничего не записано: в разделе [group] файла настроек"_s};
        // One unknown task leaves nothing to write, so the run fails with 1.
        QTest::newRow("a misspelt task alone")
            << QByteArray("[group]\r\n1=cbBOGUS\r\n") << 1 << 0
            << QStringList{u"строки «cbBOGUS» не называют ни одного файла"_s, u"Ничего не записано"_s};
        // Unknown names are listed together in their order. "cbsf" is reported although cbSF
        // selects a task in checkListsFindingsAndFailsOnErrors, so names are matched with their
        // case. The one known task still writes its file, and the run exits with 0.
        QTest::newRow("a misspelt task among others")
            << QByteArray("[group]\r\n1=cbBOGUS\r\n2=cbCSV\r\n3=cbsf\r\n") << 0 << 1
            << QStringList{u"строки «cbBOGUS», «cbsf» не называют ни одного файла"_s};
    }
    void createAllSaysWhatItSelects() {
        QFETCH(QByteArray, options);
        QFETCH(int, exitCode);
        QFETCH(int, written);
        QFETCH(QStringList, said);
        TempAppFolder folder;
        // Opening and closing the store leaves an empty register, so only the settings can be at
        // fault here.
        folder.openStore();
        folder.closeStore();
        if (!options.isEmpty())
            folder.writeOptions(options);
        const Outcome outcome = runCli(folder.appDir(), {u"generate"_s, u"all"_s});
        QCOMPARE(outcome.exitCode, exitCode);
        QCOMPARE(outcome.out.count(u'\n'), written);
        for (const QString& text : said)
            QVERIFY2(outcome.err.contains(text), qPrintable(outcome.err));
        // Every case names the settings file by its full path; appDir() already ends in a slash.
        QVERIFY2(outcome.err.contains(folder.appDir() + u"options.ini"_s), qPrintable(outcome.err));
    }

    // Without HOME an installed program has no data folder of the user's: it says so, and
    // makes nothing under the root folder.
    void withoutHomeTheDataFolderIsAskedFor() {
        // Without HOME or XDG_DATA_HOME there is no user data folder for init-db to fall back to.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(u"HOME"_s);
        environment.remove(u"XDG_DATA_HOME"_s);
        const Outcome outcome = runTool({u"init-db"_s}, {}, environment);
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(u"переменная окружения HOME не задана"_s), qPrintable(outcome.err));
        QVERIFY(outcome.out.isEmpty());
        // Nothing may appear where the data folder would be with an empty HOME.
        QVERIFY(!QFileInfo::exists(u"/.local/share/tarvex"_s));
    }

    // The remembered check lives only in the user's cache: a relative XDG_CACHE_HOME is
    // ignored, and a pipe put where the note is kept is never waited on.
    void rememberedCheckStaysInTheUsersCache() {
        TempAppFolder folder;
        insertRegister(folder.databasePath(), {{airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"все"_s, "5")}}});
        QTemporaryDir home;
        QTemporaryDir working;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"HOME"_s, home.path());
        // A relative XDG_CACHE_HOME must be ignored, so the cache falls back to HOME/.cache.
        environment.insert(u"XDG_CACHE_HOME"_s, u"relative/cache"_s);
        const QStringList generate{u"--app-dir"_s, folder.appDir(), u"generate"_s, u"csv"_s};
        QTest::qSleep(2100); // a file written moments ago is not remembered
        QCOMPARE(runTool(generate, working.path(), environment).exitCode, 0);
        // The run starts in another working folder, which must stay empty, so the relative cache
        // path was not used.
        QVERIFY(QDir(working.path()).isEmpty());
        const QString notes = home.path() + u"/.cache/tarvex/checked-registers"_s;
        const QStringList remembered = QDir(notes).entryList(QDir::Files);
        // Exactly one note, for the one register checked.
        QCOMPARE(remembered.size(), 1);

        const QString note = notes + u'/' + remembered.first();
        QVERIFY(QFile::remove(note));
        // The note is replaced by a named pipe. Opening a pipe for reading blocks until a writer
        // appears, so a run that tried to read it would stall.
        QCOMPARE(::mkfifo(QFile::encodeName(note).constData(), 0600), 0);
        QElapsedTimer timer;
        timer.start();
        const Outcome withPipe = runTool(generate, working.path(), environment);
        QCOMPARE(withPipe.exitCode, 0);
        // The run must end within 20 seconds, a third of runTool's limit.
        QVERIFY(timer.elapsed() < 20000);
    }

    // A creator killed at any moment leaves either nothing or the whole demo register with its
    // settings: never a temporary file, a journal or a part of a register.
    void killedCreatorLeavesNothingOrTheWhole() {
        constexpr int kKills = 15;
        QTemporaryDir alone;
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(runCli(alone.path(), {u"init-db"_s, u"--demo"_s}).exitCode, 0);
        // The duration of a whole demo creation in microseconds, over which the kills are spread.
        const qint64 takes = timer.nsecsElapsed() / 1000;
        const QStringList demoRows = registerRows(alone.path() + u"/DB/Tarvex.mdb"_s);
        const QByteArray demoOptions = readFile(alone.path() + u"/options.ini"_s);

        for (int kill = 0; kill < kKills; ++kill) {
            QTemporaryDir dir;
            QProcess creator;
            creator.start(QStringLiteral(TARVEX_CLI_PATH), {u"--app-dir"_s, dir.path(), u"init-db"_s, u"--demo"_s});
            QVERIFY(creator.waitForStarted());
            // From the start to past the end of a whole run, evenly.
            QThread::usleep(unsigned(takes * kill / (kKills - 2)));
            creator.kill();
            QVERIFY(creator.waitForFinished());
            QStringList left;
            for (const QString& path : snapshot(dir.path()).keys())
                left << path.mid(dir.path().size() + 1);
            // The DB and Files folders may be left. Any other entry must be the complete register
            // or the demo settings.
            left.removeAll(u"DB"_s);
            left.removeAll(u"Files"_s);
            for (const QString& name : std::as_const(left)) {
                const QString path = dir.filePath(name);
                if (name == u"DB/Tarvex.mdb"_s)
                    QCOMPARE(registerRows(path), demoRows);
                else if (name == u"options.ini"_s)
                    QCOMPARE(readFile(path), demoOptions);
                else
                    QFAIL(qPrintable(u"killed after %1 µs, left %2"_s.arg(takes * kill / (kKills - 2)).arg(name)));
            }
        }
    }

    void textCutToFitAWorkbookCellIsToldOnStandardError() {
        TempAppFolder folder;
        qint64 id = 0;
        {
            RegisterStore data;
            data.open(folder.appDir());
            // 40000 characters, more than the 32767 a workbook cell holds.
            id = addAirline(data, withComment(airline(u"SU"_s, u"Аэрофлот"_s), QString(40000, u'к')));
        }
        const Outcome outcome = runCli(folder.appDir(), {u"generate"_s, u"excel"_s});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, folder.filesDir() + u"/Tarvex_comissions.xlsx\n"_s);
        // The workbook is still written with exit code 0, and standard error names the airline,
        // its id and the comment's full length.
        QCOMPARE(outcome.err,
                 u"Книга Excel: в ячейку помещается не больше 32767 знаков, поэтому от комментария "
                 u"авиакомпании SU (id %1) длиной 40000 знаков записано только начало, с «…» в конце.\n"_s.arg(id));
    }

    void readOnlyTargetFailsAndKeepsItsContent() {
        TempAppFolder folder;
        const QString target = folder.filesDir() + u"/Tarvex-SmartFlow.txt"_s;
        {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("kept");
        }
        // Readable by the owner only, so the tool cannot open the target for writing. It must fail
        // with 1 and leave "kept" in place.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner));
        const Outcome outcome = runCli(folder.appDir(), {u"generate"_s, u"smartflow"_s});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY(outcome.err.contains(u"Файл защищен от записи"_s));
        QVERIFY(outcome.out.isEmpty());
        QCOMPARE(readFile(target), QByteArray("kept"));
    }

    void settingsThatCannotBeReadStopTheCommand_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("output");
        QTest::newRow("folder, list") << u"folder"_s << u"csv"_s;
        QTest::newRow("folder, create all") << u"folder"_s << u"all"_s;
        QTest::newRow("pipe, script") << u"pipe"_s << u"smartflow"_s;
    }
    void settingsThatCannotBeReadStopTheCommand() {
        QFETCH(QString, kind);
        QFETCH(QString, output);
        TempAppFolder folder;
        const QString ini = folder.appDir() + u"options.ini"_s;
        // options.ini is made a folder or a named pipe. Either way the command must stop before
        // writing, and must not hang on a pipe that has no writer.
        if (kind == u"folder")
            QVERIFY(QDir().mkpath(ini));
        else
            QCOMPARE(::mkfifo(QFile::encodeName(ini).constData(), 0644), 0);

        const Outcome outcome = runCli(folder.appDir(), {u"generate"_s, output});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.startsWith(u"Не удалось прочитать файл настроек %1: "_s.arg(ini)),
                 qPrintable(outcome.err));
        QVERIFY(outcome.out.isEmpty());
        QVERIFY(QDir(folder.filesDir()).isEmpty());
    }

    // Windows Notepad's "Unicode" is UTF-16 with a byte-order mark: its tasks are run, not silently skipped.
    void settingsSavedAsUtf16AreRead() {
        TempAppFolder folder;
        QStringEncoder utf16(QStringEncoder::Utf16LE);
        // The FF FE byte order mark followed by little-endian UTF-16 text. The single cbCSV task
        // must run and write the list.
        folder.writeOptions("\xFF\xFE" + QByteArray(utf16(u"[group]\r\n1=cbCSV\r\n"_s)));
        const Outcome outcome = runCli(folder.appDir(), {u"generate"_s, u"all"_s});
        QCOMPARE(outcome.exitCode, 0);
        QCOMPARE(outcome.out, folder.filesDir() + u"/Tarvex_AviaList.csv\n"_s);
    }

    void outputFolderIsTakenFromTheAppFolder_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QString>("folder"); // under the app folder
        // A relative path in [script] is taken under the app folder, and an empty one means the
        // app folder itself.
        QTest::newRow("relative") << QByteArray("Выгрузка") << u"Выгрузка/"_s;
        QTest::newRow("empty") << QByteArray() << QString();
    }
    void outputFolderIsTakenFromTheAppFolder() {
        QFETCH(QByteArray, path);
        QFETCH(QString, folder);
        TempAppFolder app;
        // The output folder must exist beforehand; "." covers the empty case.
        QVERIFY(QDir(app.appDir()).mkpath(folder.isEmpty() ? u"."_s : folder));
        app.writeOptions("[script]\r\npath=" + path + "\r\n");
        QTemporaryDir elsewhere;

        // The app folder given relative to the working folder, as a user would type it.
        const Outcome outcome = runCli(QDir(elsewhere.path()).relativeFilePath(app.appDir()),
                                       {u"generate"_s, u"smartkey"_s}, elsewhere.path());
        QCOMPARE(outcome.exitCode, 0);
        const QString written = app.appDir() + folder + u"Tarvex-Rules.txt"_s;
        QCOMPARE(outcome.out, written + u'\n');
        QVERIFY(QFileInfo(written).isFile());
        // Nothing is written in the working folder from which the relative --app-dir was resolved.
        QVERIFY(QDir(elsewhere.path()).isEmpty());
    }

    void settingThatWouldWriteElsewhereIsRefused_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("setting");
        QTest::newRow("slash in the script name")
            << QByteArray("[script]\r\nname=../Tarvex-Rules\r\n") << u"smartkey"_s << u"name раздела [script]"_s;
        QTest::newRow("slash in the workbook name")
            << QByteArray("[xls]\r\nname=sub/book\r\n") << u"excel"_s << u"name раздела [xls]"_s;
        QTest::newRow("NUL in the flow name")
            << QByteArray("[flow]\r\nname=Flow\0.sh\r\n", 23) << u"smartflow"_s << u"name раздела [flow]"_s;
        QTest::newRow("NUL in the workbook folder")
            << QByteArray("[xls]\r\npath=Files\0/x\r\n", 22) << u"excel"_s << u"path раздела [xls]"_s;
    }
    void settingThatWouldWriteElsewhereIsRefused() {
        QFETCH(QByteArray, options);
        QFETCH(QString, output);
        QFETCH(QString, setting);
        TempAppFolder folder;
        // Files/sub exists, so a name with a slash would have a place to be written.
        QVERIFY(QDir(folder.filesDir()).mkpath(u"sub"_s));
        folder.writeOptions(options);
        // A snapshot of the whole app folder taken before and after the run shows that nothing was
        // created or changed.
        const QMap<QString, QByteArray> before = snapshot(folder.appDir());

        const Outcome outcome = runCli(folder.appDir(), {u"generate"_s, output});
        QCOMPARE(outcome.exitCode, 1);
        QVERIFY2(outcome.err.contains(u"Значение "_s + setting + u" в options.ini содержит"_s),
                 qPrintable(outcome.err));
        QVERIFY(outcome.out.isEmpty());
        QCOMPARE(snapshot(folder.appDir()), before);
    }

    // More findings than the tool holds before it sets them aside: every one is printed, in
    // the order of the airlines, and once in a run that writes two scripts they concern.
    void manyFindingsArePrintedWholeInOrderAndOnce() {
        TempAppFolder folder;
        folder.writeOptions("[group]\r\n1=cbSK\r\n2=cbSKrmk\r\n");
        // 4000 airlines, all coded SU, give 3999 duplicate-code warnings, for ids 2 to 4000.
        constexpr int kAirlines = 4000;
        {
            RegisterStore data;
            data.open(folder.appDir());
            // One transaction for all 8000 inserts.
            QVERIFY(runSql(data, u"BEGIN"_s));
            for (int id = 1; id <= kAirlines; ++id) {
                QVERIFY(runSql(data,
                               u"INSERT INTO tbMain (id, AirCode, AirName, AccCode, Script) "
                               "VALUES (?, 'SU', 'Аэрофлот', '555', 1)"_s,
                               {id}));
                QVERIFY(runSql(data, u"INSERT INTO tbComm (ComId, ComCondition, ComPCT) VALUES (?, 'все', 5)"_s, {id}));
            }
            QVERIFY(runSql(data, u"COMMIT"_s));
        }
        QStringList expected;
        for (int id = 2; id <= kAirlines; ++id)
            expected << u"warning\tsmartkey\tSU\t%1\t\tAirCode\tSU\tкод SU уже есть выше: в Smart Key выбрать можно "
                        u"только первую авиакомпанию с ним"_s.arg(id);

        const Outcome single = runCli(folder.appDir(), {u"generate"_s, u"smartkey"_s});
        QCOMPARE(single.exitCode, 0);
        QVERIFY(single.err.toUtf8().size() > 512 * 1024); // beyond what is held before it is set aside
        QCOMPARE(single.err.split(u'\n', Qt::SkipEmptyParts), expected);

        const Outcome all = runCli(folder.appDir(), {u"generate"_s, u"all"_s});
        QCOMPARE(all.exitCode, 0);
        // generate all writes both Smart Key scripts, so two lines, yet each warning is printed
        // only once.
        QCOMPARE(all.out.count(u'\n'), 2);
        QCOMPARE(all.err.split(u'\n', Qt::SkipEmptyParts), expected);
    }

    void checkListsFindingsAndFailsOnErrors() {
        TempAppFolder folder;
        // rateUSD=95 is the rate used by the ValLen warning below: 20 USD at 95 is about 1900.
        folder.writeOptions("[params]\r\nrateUSD=95\r\n");
        {
            RegisterStore data;
            data.open(folder.appDir());
            addAirline(data, airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        }
        // With one sound airline, check prints nothing and exits with 0.
        const Outcome clean = runCli(folder.appDir(), {u"check"_s});
        QCOMPARE(clean.exitCode, 0);
        QCOMPARE(clean.out, QString());

        qint64 emirates = 0;
        qint64 broken = 0;
        {
            RegisterStore data;
            data.open(folder.appDir());
            emirates = addAirline(data, airline(u"EK"_s, u"Эмирейтс"_s, u"176"_s),
                                  {sumCondition(u"эконом"_s, 20, u"USD"_s)}); // condition 2
            ConditionRecord remarks = percentCondition(u"все"_s, "3");
            remarks.remarks = u"RM <A"_s;
            broken = addAirline(data, airline(u"ZZ"_s, u"Зет"_s, u"999"_s), {remarks}); // condition 3
        }
        // A finding is tab-separated: severity, the scripts concerned, airline code, airline id,
        // condition id, field, stored value and message.
        const QString warning = u"warning\tboth\tEK\t%1\t2\tValLen\t\tValLen 2 берёт 2 из 4 цифр суммы 20 USD в рублях "
                                u"(около 1900): в бронь уйдёт FM19A"_s.arg(emirates);
        const QString error = u"error\tsmartkey\tZZ\t%1\t3\tRemarks\tRM <A\tнепарная скобка < или > ломает команды "
                              u"Smart Key: скрипт Smart Key не будет записан"_s.arg(broken);
        const Outcome findings = runCli(folder.appDir(), {u"check"_s});
        // Any error makes check exit with 1.
        QCOMPARE(findings.exitCode, 1);
        // Errors first, though the airline with the warning comes first in code order.
        QCOMPARE(findings.out.split(u'\n', Qt::SkipEmptyParts), (QStringList{error, warning}));
        // check with --remarks exits with 2, the code the usage errors in helpAndUsageErrors use.
        QCOMPARE(runCli(folder.appDir(), {u"check"_s, u"--remarks"_s}).exitCode, 2);

        // The Smart Key with remarks would break: it is refused and the previous file stays.
        const QString smartKey = folder.filesDir() + u"/Tarvex-Rules-with-remarks.txt"_s;
        writeFile(smartKey, "previous");
        // The refused Smart Key with remarks exits with 1 and prints no path. Its message lists
        // the error and then the warning, each on a line of its own, and "previous" stays in the
        // file.
        const Outcome refused = runCli(folder.appDir(), {u"generate"_s, u"smartkey"_s, u"--remarks"_s});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY(refused.out.isEmpty());
        QVERIFY2(refused.err.startsWith(u"Скрипт Smart Key не записан"_s), qPrintable(refused.err));
        QVERIFY2(refused.err.contains(u"Прежний файл "_s + smartKey + u" остался без изменений."_s),
                 qPrintable(refused.err));
        QVERIFY2(refused.err.contains(u'\n' + error + u'\n' + warning + u'\n'), qPrintable(refused.err));
        QCOMPARE(readFile(smartKey), QByteArray("previous"));

        // Written scripts report what concerns them on standard error.
        const Outcome written = runCli(folder.appDir(), {u"generate"_s, u"smartkey"_s});
        QCOMPARE(written.exitCode, 0);
        QCOMPARE(written.err, warning + u'\n');
        const Outcome flow = runCli(folder.appDir(), {u"generate"_s, u"smartflow"_s, u"--remarks"_s});
        QCOMPARE(flow.exitCode, 0);
        QCOMPARE(flow.err, warning + u'\n');

        // Create all prints each finding once, however many scripts it concerns; the refused
        // Smart Key does not stop the tasks after it.
        folder.writeOptions("[params]\r\nrateUSD=95\r\n[group]\r\n1=cbSF\r\n2=cbSFrmk\r\n3=cbSKrmk\r\n4=cbSK\r\n"
                            "5=cbCSV\r\n");
        const Outcome all = runCli(folder.appDir(), {u"generate"_s, u"all"_s});
        QCOMPARE(all.exitCode, 1);
        QCOMPARE(all.out.split(u'\n', Qt::SkipEmptyParts).size(), 4);
        QCOMPARE(all.err.count(warning), 1);
        QCOMPARE(all.err.count(error), 1);
        QCOMPARE(all.err.count(u"Скрипт Smart Key не записан"_s), 1);
    }

    // Conditions and fees that another program left without their airline are named, as a warning: no output
    // carries them, and the scripts are written as before.
    void checkNamesRowsWithoutTheirAirline() {
        TempAppFolder folder;
        {
            RegisterStore data;
            data.open(folder.appDir());
            addAirline(data, airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        }
        // Condition rows owned by missing airline 99 or by no airline at all, and a fee row owned
        // by missing airline 98. They are reported as warnings only, so check still exits with 0.
        runSql(folder.databasePath(), u"INSERT INTO tbComm (id, ComId, ComCondition, ComPCT) VALUES (7, 99, 'x', 3)"_s);
        runSql(folder.databasePath(),
               u"INSERT INTO tbComm (id, ComId, ComCondition, ComPCT) VALUES (8, NULL, 'y', 3)"_s);
        runSql(folder.databasePath(), u"INSERT INTO tbFee (id, FeeId, FeeCondition) VALUES (4, 98, 'z')"_s);
        const Outcome check = runCli(folder.appDir(), {u"check"_s});
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.out.split(u'\n', Qt::SkipEmptyParts),
                 (QStringList{u"warning\tregister\t\t99\t7\tComId\t99\tусловие комиссии id 7 относится к "
                              u"авиакомпании id 99, которой нет в реестре: ни в скрипты, ни в таблицу оно не попадёт"_s,
                              u"warning\tregister\t\t\t8\tComId\t\tусловие комиссии id 8 не относится ни к одной "
                              u"авиакомпании: ни в скрипты, ни в таблицу оно не попадёт"_s,
                              u"warning\tregister\t\t98\t\tFeeId\t98\tсервисный сбор id 4 относится к авиакомпании "
                              u"id 98, которой нет в реестре: в таблицу он не попадёт"_s}));
    }

    // A currency that would send commands of its own stops both scripts, and the files before them stay; commands
    // in the remarks stop the Smart Key unless the settings allow them.
    void textsThatBecomeCommandsStopTheScripts() {
        TempAppFolder folder;
        qint64 id = 0;
        {
            RegisterStore data;
            data.open(folder.appDir());
            id = addAirline(data, airline(u"XI"_s, u"Инъекция"_s, u"999"_s),
                            {sumCondition(u"все"_s, 10, u"EUR"_s, 4, u"RM <SEND>"_s)}); // condition 1
        }
        // The currency is overwritten directly so that it carries <SEND>, which the scripts would
        // send on. Both scripts are refused and their previous files stay.
        runSql(folder.databasePath(), u"UPDATE tbComm SET ComVal = 'EUR<SEND>XI<SEND>'"_s);
        const QString smartKey = folder.filesDir() + u"/Tarvex-Rules.txt"_s;
        const QString smartFlow = folder.filesDir() + u"/Tarvex-SmartFlow.txt"_s;
        writeFile(smartKey, "previous");
        writeFile(smartFlow, "previous");
        const QString currency = u"error\tboth\tXI\t%1\t1\tComVal\tEUR<SEND>XI<SEND>\tскрипты отправили бы в бронь "
                                 u"FQC10EUR<SEND>XI<SEND>/RUB, а код валюты — три латинские буквы: впишите его "
                                 u"(например, EUR); скрипты Smart Key и Smart Flow не будут записаны\n"_s.arg(id);
        for (const QString& output : {u"smartkey"_s, u"smartflow"_s}) {
            const Outcome refused = runCli(folder.appDir(), {u"generate"_s, output});
            QCOMPARE(refused.exitCode, 1);
            QVERIFY2(refused.err.contains(u'\n' + currency), qPrintable(refused.err));
        }
        QCOMPARE(readFile(smartKey), QByteArray("previous"));
        QCOMPARE(readFile(smartFlow), QByteArray("previous"));

        // With a proper currency only the remarks remain, and they make the Smart Key with remarks
        // an error.
        runSql(folder.databasePath(), u"UPDATE tbComm SET ComVal = 'EUR'"_s);
        const QString remarks = u"\tsmartkey\tXI\t%1\t1\tRemarks\tRM <SEND>\t"_s.arg(id);
        const Outcome refused = runCli(folder.appDir(), {u"generate"_s, u"smartkey"_s, u"--remarks"_s});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.err.contains(u"\nerror"_s + remarks), qPrintable(refused.err));

        // remarkcommands=1 turns that error into a warning, and the file is written with the
        // remarks' commands in it.
        folder.writeOptions("[script]\r\nremarkcommands=1\r\n");
        const Outcome allowed = runCli(folder.appDir(), {u"generate"_s, u"smartkey"_s, u"--remarks"_s});
        QCOMPARE(allowed.exitCode, 0);
        QVERIFY2(allowed.err.startsWith(u"warning"_s + remarks), qPrintable(allowed.err));
        QVERIFY(readFile(folder.filesDir() + u"/Tarvex-Rules-with-remarks.txt"_s).contains("A;RM <SEND><SEND>>"));
    }

    // What a new user sees first is a model register: nothing to find, and Create all with
    // the demo settings writes each output once.
    void demoIsAModelRegister() {
        QTemporaryDir dir;
        QCOMPARE(runCli(dir.path(), {u"init-db"_s, u"--demo"_s}).exitCode, 0);

        const Outcome check = runCli(dir.path(), {u"check"_s});
        QCOMPARE(check.exitCode, 0);
        QCOMPARE(check.out, QString());

        const Outcome all = runCli(dir.path(), {u"generate"_s, u"all"_s});
        QCOMPARE(all.exitCode, 0);
        QCOMPARE(all.err, QString());
        const QStringList written = all.out.split(u'\n', Qt::SkipEmptyParts);
        // No path is printed twice, and there are six outputs in all.
        QCOMPARE(QSet<QString>(written.begin(), written.end()).size(), written.size());
        QCOMPARE(written.size(), 6);
    }
};

// Runs the tests with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
