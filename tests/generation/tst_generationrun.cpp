/*
 * Tests the run that writes each output of the register into the Files folder: the Smart Key and
 * Smart Flow scripts, the commission workbook and the airline list. It covers how target names,
 * group tasks and the progress share are worked out, and what any run that cannot finish must
 * leave behind: the previous file and no temporary one. Each test function gets its own temporary
 * app folder with an open register store, its options, a recording observer and a GenerationRun
 * whose clock is fixed to kRunDate; init builds them and cleanup tears them down. Faults come from
 * a device filter wrapping the output file, small tmpfs mounts over the Files folder, permissions,
 * links and a register whose index is made to disagree with its table. The observer's
 * started/ended events tell whether writing began.
 */
#include "common/systemerror.h"
#include "generation/airlinewalk.h"
#include "generation/generationrun.h"
#include "generation/outputname.h"
#include "generation/runobserver.h"
#include "settings/options.h"
#include "support/fulldiskdevice.h"
#include "support/recordingobserver.h"
#include "support/registerfixture.h"
#include "support/storesql.h"
#include "support/syntheticregister.h"
#include "support/unprivilegeduser.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <limits>
#include <numeric>
#include <optional>
#include <sys/mount.h>
#include <tuple>
#include <unistd.h>

using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// Every run's clock returns this day, so names that carry the date are known in advance.
const QDate kRunDate(2024, 12, 9);

// The wordings of each airline's conditions as a walk hands them over.
struct ConditionCollector : AirlineSink {
    QMap<QString, QStringList> wordings;
    void addAirline(const AirlineRecord& airline, const ConditionList& conditions) override {
        for (const ConditionRecord& condition : conditions)
            wordings[airline.airCode] << condition.comCondition;
    }
};

} // namespace

class TestGenerationRun : public QObject {
    Q_OBJECT
private slots:
    // The store is opened before the options and the run are built on it. m_observer is assigned a
    // fresh recorder rather than replaced, so the run's reference to it stays valid and no events
    // carry over from the previous test.
    void init() {
        m_folder = std::make_unique<TempAppFolder>();
        m_folder->openStore();
        m_options = std::make_unique<Options>(m_folder->appDir());
        m_observer = RecordingObserver();
        m_run = std::make_unique<GenerationRun>(m_folder->store(), *m_options, m_observer);
        m_run->setClock([] { return kRunDate; });
    }
    // The small disk is detached lazily, even if still busy, before the temporary folder under it
    // is deleted. The run goes before the folder because it works on the folder's store.
    void cleanup() {
        if (m_smallDisk)
            ::umount2(qPrintable(m_folder->filesDir()), MNT_DETACH);
        m_smallDisk = false;
        m_run.reset();
        m_folder.reset();
    }

    // Rows give the expected file name as the Files path, "/", the name, then "-with-remarks" when
    // remarks are asked for, then "_" and the day when the date setting is on, then the extension.
    // A trailing slash in the path is kept, giving "//".
    void outputNameFollowsTheSettings_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("date");
        QTest::addColumn<bool>("remarks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << u"/a/Files"_s << u"Tarvex-Rules"_s << false << false
                               << u"/a/Files/Tarvex-Rules.txt"_s;
        QTest::newRow("remarks") << u"/a/Files"_s << u"Tarvex-Rules"_s << false << true
                                 << u"/a/Files/Tarvex-Rules-with-remarks.txt"_s;
        QTest::newRow("remarks and date") << u"/a/Files"_s << u"Tarvex-Rules"_s << true << true
                                          << u"/a/Files/Tarvex-Rules-with-remarks_09.12.2024.txt"_s;
        QTest::newRow("path used as written") << u"/a/Files/"_s << u"x"_s << false << false << u"/a/Files//x.txt"_s;
    }
    void outputNameFollowsTheSettings() {
        QFETCH(QString, path);
        QFETCH(QString, name);
        QFETCH(bool, date);
        QFETCH(bool, remarks);
        QFETCH(QString, expected);
        QCOMPARE(composeOutputName({path, name, date}, u".txt"_s, remarks, kRunDate), expected);
    }

    // Only the exact value 1 of [script] date adds the day to the name; 2 or a word leave it out.
    void dateOptionCountsOnlyWhenExactlyOne_data() {
        QTest::addColumn<QByteArray>("dateValue");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("1") << QByteArray("1") << u"Tarvex-Rules_09.12.2024.txt"_s;
        QTest::newRow("2") << QByteArray("2") << u"Tarvex-Rules.txt"_s;
        QTest::newRow("word") << QByteArray("yes") << u"Tarvex-Rules.txt"_s;
    }
    void dateOptionCountsOnlyWhenExactlyOne() {
        QFETCH(QByteArray, dateValue);
        QFETCH(QString, fileName);
        // The options file is written with CR LF line ends and read again by the run.
        m_folder->writeOptions("[script]\r\ndate=" + dateValue + "\r\n");
        const RunResult result = m_run->run({OutputKind::SmartKey});
        QCOMPARE(result.status, RunResult::Status::Written);
        QCOMPARE(result.filePath, m_folder->filesDir() + u'/' + fileName);
        QVERIFY(QFileInfo::exists(result.filePath));
    }

    // The rows require the code to be read by position: the first two characters are ignored, the
    // next letters must be SF, SK, XL or CSV in upper case, and only "rmk" in lower case right
    // after the code sets the flag. cbSFRMK still gives Smart Flow, but without the flag.
    void groupTaskIsDecodedByPosition_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("kind"); // -1: no task
        QTest::addColumn<bool>("flag");
        QTest::newRow("cbSFrmk") << u"cbSFrmk"_s << int(OutputKind::SmartFlow) << true;
        QTest::newRow("cbSF") << u"cbSF"_s << int(OutputKind::SmartFlow) << false;
        QTest::newRow("cbSKrmk") << u"cbSKrmk"_s << int(OutputKind::SmartKey) << true;
        QTest::newRow("cbXLrmk") << u"cbXLrmk"_s << int(OutputKind::Workbook) << true;
        QTest::newRow("cbXL") << u"cbXL"_s << int(OutputKind::Workbook) << false;
        QTest::newRow("cbCSV") << u"cbCSV"_s << int(OutputKind::AirlineList) << false;
        QTest::newRow("other first letters") << u"xxSFrmk"_s << int(OutputKind::SmartFlow) << true;
        QTest::newRow("flag in other case") << u"cbSFRMK"_s << int(OutputKind::SmartFlow) << false;
        QTest::newRow("code in lower case") << u"cbsf"_s << -1 << false;
        QTest::newRow("too short") << u"cbS"_s << -1 << false;
        QTest::newRow("empty") << QString() << -1 << false;
    }
    void groupTaskIsDecodedByPosition() {
        QFETCH(QString, value);
        QFETCH(int, kind);
        QFETCH(bool, flag);
        const std::optional<CreateAllTask> task = decodeCreateAllTask(value);
        QCOMPARE(task.has_value(), kind >= 0);
        if (task) {
            QCOMPARE(int(task->kind), kind);
            QCOMPARE(task->flag, flag);
        }
    }

    // The share is truncated, not rounded: 51 × 100 / 110 is 46.36, so 46, and 1 of 3 gives 33.
    // Nothing to walk counts as complete, 100.
    void gaugeShowsTheShareDone_data() {
        QTest::addColumn<int>("done");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("percent");
        QTest::newRow("one of one") << 1 << 1 << 100;
        QTest::newRow("half of ten") << 5 << 10 << 50;
        QTest::newRow("third") << 1 << 3 << 33;
        QTest::newRow("51 of 110") << 51 << 110 << 46;
        QTest::newRow("all of 1000") << 1000 << 1000 << 100;
        QTest::newRow("nothing to walk") << 0 << 0 << 100;
    }
    void gaugeShowsTheShareDone() {
        QFETCH(int, done);
        QFETCH(int, count);
        QFETCH(int, percent);
        QCOMPARE(shareDone(done, count), percent);
    }

    void airlineListIsWrittenByteForByte() {
        // Among the five airlines are a text outside the list's code page, a name with ";", an
        // empty account code and, inserted by plain SQL, a row with NULL name and account code.
        // The file must match the stored reference file byte for byte.
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s));
        addAirline(m_folder->store(), airline(u"ZZ"_s, u"Air 中国 € ✈"_s, u"999"_s));
        addAirline(m_folder->store(), airline(u"UT"_s, u"ЮТэйр"_s, u""_s));
        addAirline(m_folder->store(), airline(u"S7"_s, u"Сибирь; Новосибирск"_s, u"421"_s));
        QVERIFY(
            runSql(m_folder->store(), u"INSERT INTO tbMain (AirCode, AirName, AccCode) VALUES ('A1', NULL, NULL)"_s));
        // Rows added behind the cursors' back show only once the store is opened again.
        m_folder->openStore(); // rows added behind the cursors' back show at the next opening
        // The run is built again over the reopened store.
        m_run = std::make_unique<GenerationRun>(m_folder->store(), *m_options, m_observer);

        // A search in force and a configured output folder change nothing, and the search is left to the window.
        m_folder->store().airlines().setFilter(SearchFilter{u"SU"_s, {u"AirCode"_s}});
        m_folder->store().airlines().setFiltered(true);
        // Both configured folders do not exist, yet the list still goes to the Files folder.
        m_folder->writeOptions("[script]\r\npath=/nonexistent\r\n[xls]\r\npath=/nonexistent\r\n");

        const RunResult result = m_run->run({OutputKind::AirlineList});
        QCOMPARE(result.status, RunResult::Status::Written);
        QCOMPARE(result.filePath, m_folder->filesDir() + u"/Tarvex_AviaList.csv"_s);
        QCOMPARE(readFile(result.filePath), readFile(QStringLiteral(TARVEX_TEST_DATA_DIR "/csv/airlines.csv")));
        // The search set above is still in force after the run.
        QVERIFY(m_folder->store().airlines().isFiltered());
        QCOMPARE(m_observer.events, (QStringList{u"started"_s, u"ended"_s}));
        // The progress ends at 100 even though the list has no conditions to walk.
        QCOMPARE(m_observer.lastShare, 100);
    }

    // The windows show the cursor's current airline while a run reads every row.
    void runLeavesTheCurrentAirlineWhereItWas() {
        for (const QString& code : {u"AA"_s, u"BB"_s, u"CC"_s})
            addAirline(m_folder->store(), airline(code, u"Авиакомпания "_s + code, u"001"_s),
                       {percentCondition(u"все"_s, "5")});
        // Row 1 is the middle airline; the spy counts every move of the cursor during both runs,
        // so a move away and back still fails the test.
        TableCursor& airlines = m_folder->store().airlines();
        airlines.setCurrentRow(1);
        QSignalSpy moves(&airlines, &TableCursor::currentRowChanged);
        QCOMPARE(m_run->run({OutputKind::SmartFlow}).status, RunResult::Status::Written);
        QCOMPARE(m_run->run({OutputKind::AirlineList}).status, RunResult::Status::Written);
        QCOMPARE(airlines.currentRow(), 1);
        QCOMPARE(moves.count(), 0);
    }

    // Another copy of the program changes the register after this one opened it: every
    // output is written from the register as it is when the output is written, never from
    // airlines read at the opening mixed with conditions read later.
    void outputIsWrittenFromOneStateOfTheRegister() {
        // Both airlines get two conditions each, so that a change to one condition and the loss of
        // a whole airline can each be told apart in the script.
        const qint64 su =
            addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s),
                       {percentCondition(u"старое условие SU"_s, "5"), percentCondition(u"бизнес SU"_s, "7")});
        const qint64 ut = addAirline(m_folder->store(), airline(u"UT"_s, u"ЮТэйр"_s, u"298"_s),
                                     {percentCondition(u"все рейсы UT"_s, "3"), percentCondition(u"бизнес UT"_s, "4")});
        {
            // A second store on the same app folder stands for the other copy of the program. Its
            // block closes it before the run, after UT and its conditions are deleted and SU and
            // one of its conditions are renamed.
            RegisterStore other;
            other.open(m_folder->appDir());
            QVERIFY(runSql(other, u"DELETE FROM tbComm WHERE ComId = ?"_s, {ut}));
            QVERIFY(runSql(other, u"DELETE FROM tbMain WHERE id = ?"_s, {ut}));
            QVERIFY(runSql(other, u"UPDATE tbMain SET AirName = 'Аэрофлот ПАО' WHERE id = ?"_s, {su}));
            QVERIFY(runSql(
                other,
                u"UPDATE tbComm SET ComCondition = 'новое условие SU' WHERE ComCondition = 'старое условие SU'"_s));
        }
        const RunResult result = m_run->run({OutputKind::SmartKey});
        QCOMPARE(result.status, RunResult::Status::Written);
        const QString script = QString::fromUtf8(readFile(result.filePath));
        // The new name and wording must be there and the old wording and every trace of UT gone. A
        // script built from airlines read at opening would still hold UT or the old name.
        QVERIFY2(script.contains(u"Аэрофлот ПАО"_s) && script.contains(u"новое условие SU"_s), qPrintable(script));
        QVERIFY2(!script.contains(u"старое условие SU"_s), qPrintable(script));
        QVERIFY2(!script.contains(u"UT"_s) && !script.contains(u"ЮТэйр"_s), qPrintable(script));
    }

    // The command-line tool opens the register for its outputs only: no table is read
    // into the windows' cursors, and the outputs are the same.
    void outputsNeedNoWindowCursors() {
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        addAirline(m_folder->store(), airline(u"LH"_s, u"Lufthansa"_s, u"220"_s));
        // The reference bytes come from the store opened with all its cursors.
        const QByteArray expected = readFile(m_run->run({OutputKind::SmartFlow}).filePath);

        RegisterStore outputsOnly;
        // ForOutputs opens the register without opening the airline and condition cursors, as the
        // checks below confirm.
        outputsOnly.open(m_folder->appDir(), RegisterStore::Use::ForOutputs);
        QVERIFY(outputsOnly.isOpen());
        QVERIFY(!outputsOnly.airlines().isOpen() && !outputsOnly.conditions().isOpen());
        GenerationRun run(outputsOnly, *m_options, m_observer);
        // A fresh run has its own clock, so it is fixed again to keep the dated names equal.
        run.setClock([] { return kRunDate; });
        const RunResult result = run.run({OutputKind::SmartFlow});
        QCOMPARE(result.status, RunResult::Status::Written);
        QCOMPARE(readFile(result.filePath), expected);
    }

    void emptyRegisterGivesAnEmptyList() {
        const RunResult result = m_run->run({OutputKind::AirlineList});
        QCOMPARE(result.status, RunResult::Status::Written);
        // No airlines give an empty file, zero bytes, still reported as written.
        QCOMPARE(readFile(result.filePath), QByteArray());
    }

    void readOnlyTargetIsRefusedAndKept_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        // The three text outputs refuse a write-protected target, and the airline list's message
        // alone ends with a period. The message reads "File is write-protected: <path>".
        const int refused = int(RunResult::Status::Refused);
        QTest::newRow("smart key") << int(OutputKind::SmartKey) << u"Tarvex-Rules.txt"_s << refused
                                   << u"Файл защищен от записи: %1/Tarvex-Rules.txt"_s;
        QTest::newRow("smart flow") << int(OutputKind::SmartFlow) << u"Tarvex-SmartFlow.txt"_s << refused
                                    << u"Файл защищен от записи: %1/Tarvex-SmartFlow.txt"_s;
        QTest::newRow("airline list") << int(OutputKind::AirlineList) << u"Tarvex_AviaList.csv"_s << refused
                                      << u"Файл защищен от записи: %1/Tarvex_AviaList.csv."_s;
        // The workbook reports a file it cannot create, as an error.
        QTest::newRow("workbook") << int(OutputKind::Workbook) << u"Tarvex_comissions.xlsx"_s
                                  << int(RunResult::Status::Failed)
                                  << u"Не удалось записать файл %1/Tarvex_comissions.xlsx: файл защищен от записи"_s;
    }
    void readOnlyTargetIsRefusedAndKept() {
        QFETCH(int, kind);
        QFETCH(QString, fileName);
        QFETCH(int, status);
        QFETCH(QString, message);
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        const QString target = m_folder->filesDir() + u'/' + fileName;
        writeFile(target, "previous run");
        // Read-only for everyone, as a file left write-protected by an earlier run.
        QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

        const RunResult result = m_run->run({OutputKind(kind)});
        QCOMPARE(int(result.status), status);
        // %1 in the expected message stands for the Files folder.
        QCOMPARE(result.message, message.replace(u"%1"_s, m_folder->filesDir()));
        QCOMPARE(readFile(target), QByteArray("previous run"));
        // Nothing but the kept file is in the folder, so no temporary file was made either.
        QCOMPARE(QDir(m_folder->filesDir()).entryList(QDir::Files), QStringList{fileName});
        // The refusal happens before the progress window, so no started event.
        QVERIFY(m_observer.events.isEmpty()); // refused before the progress window
    }

    // Every writer checks every write: a disk that fills at any byte of a small or a large
    // output fails the run with the system's reason and leaves the previous file.
    void failedWriteKeepsThePreviousFile_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("airlineCount");
        QTest::addColumn<QString>("room"); // where the disk fills, in the complete file
        // Four kinds, one or 3000 airlines, and three places for the disk to fill make 24 rows.
        const std::pair<OutputKind, const char*> kinds[] = {{OutputKind::SmartKey, "smart key"},
                                                            {OutputKind::SmartFlow, "smart flow"},
                                                            {OutputKind::Workbook, "workbook"},
                                                            {OutputKind::AirlineList, "airline list"}};
        for (const auto& [kind, name] : kinds) {
            for (int airlineCount : {1, 3000}) {
                for (const char* room : {"none", "half", "all but the end"}) {
                    QTest::addRow("%s, %d airlines, room for %s", name, airlineCount, room)
                        << int(kind) << airlineCount << QString::fromLatin1(room);
                }
            }
        }
    }
    void failedWriteKeepsThePreviousFile() {
        QFETCH(int, kind);
        QFETCH(int, airlineCount);
        QFETCH(QString, room);
        fillRegister(airlineCount);
        // A complete run first gives the size the output has when nothing stops it.
        const RunResult complete = m_run->run({OutputKind(kind)});
        QCOMPARE(complete.status, RunResult::Status::Written);
        const qint64 size = QFileInfo(complete.filePath).size();
        // The workbook's last bytes are its directory: a disk full there still fails it.
        const qint64 capacity = room == u"none"_s ? 0 : room == u"half"_s ? size / 2 : size - 16;
        writeFile(complete.filePath, "previous run");
        // Every output file of the next run is wrapped in FullDiskDevice with that capacity; the
        // run must report the ENOSPC text expected below.
        m_run->setDeviceFilter(
            [capacity](QIODevice& file) { return std::make_unique<FullDiskDevice>(file, capacity); });
        // Only the events of the failing run are compared.
        m_observer.events.clear();

        const RunResult result = m_run->run({OutputKind(kind)});
        // The run must fail with the system's text for ENOSPC, keep "previous run" untouched and
        // leave only the target's name in the folder.
        QCOMPARE(result.status, RunResult::Status::Failed);
        QCOMPARE(result.message, fileNotWrittenMessage(complete.filePath, systemErrorText(ENOSPC)));
        QCOMPARE(readFile(complete.filePath), QByteArray("previous run"));
        QCOMPARE(QDir(m_folder->filesDir()).entryList(QDir::Files),
                 QStringList{QFileInfo(complete.filePath).fileName()}); // no temporary file left
        QCOMPARE(m_observer.events, (QStringList{u"started"_s, u"ended"_s}));
    }

    // Files are written unbuffered, so each writer must hand over large blocks itself:
    // pieces of at least 64 KB, and a few writes of their own.
    void writersHandLargeBlocks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("ownWrites");
        QTest::newRow("smart key") << int(OutputKind::SmartKey) << 1;
        // The prompt and the rest of the line after the statements set aside.
        QTest::newRow("smart flow") << int(OutputKind::SmartFlow) << 2;
        QTest::newRow("airline list") << int(OutputKind::AirlineList) << 1;
        // Nine parts, each a header with its data, then the directory. Writing XML pieces
        // straight to the file would take tens of thousands.
        QTest::newRow("workbook") << int(OutputKind::Workbook) << 10;
    }
    void writersHandLargeBlocks() {
        QFETCH(int, kind);
        QFETCH(int, ownWrites);
        fillRegister(3000);
        // Collects the length of each write the device receives; the capacity is the largest
        // qint64, so the disk never fills.
        QList<qint64> writeLengths;
        m_run->setDeviceFilter([&writeLengths](QIODevice& file) {
            return std::make_unique<FullDiskDevice>(file, std::numeric_limits<qint64>::max(), &writeLengths);
        });
        const RunResult result = m_run->run({OutputKind(kind)});
        QCOMPARE(result.status, RunResult::Status::Written);
        const qint64 size = QFileInfo(result.filePath).size();
        // The number of writes may be at most the writer's own writes plus one per full 64 KB of
        // the file. A 1 MB Smart Key, for example, allows 1 + 16 = 17.
        QVERIFY2(writeLengths.size() <= ownWrites + size / (64 * 1024),
                 qPrintable(QString::number(writeLengths.size())));
        // Every byte of the file went through the device.
        QVERIFY(std::accumulate(writeLengths.begin(), writeLengths.end(), qint64(0)) >= size);
    }

    // A real disk that is full: the system's own reason reaches the user.
    void fullDiskKeepsThePreviousFile_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("smart key") << int(OutputKind::SmartKey) << u"Tarvex-Rules.txt"_s;
        QTest::newRow("smart flow") << int(OutputKind::SmartFlow) << u"Tarvex-SmartFlow.txt"_s;
        QTest::newRow("workbook") << int(OutputKind::Workbook) << u"Tarvex_comissions.xlsx"_s;
        QTest::newRow("airline list") << int(OutputKind::AirlineList) << u"Tarvex_AviaList.csv"_s;
    }
    void fullDiskKeepsThePreviousFile() {
        QFETCH(int, kind);
        QFETCH(QString, fileName);
        const QString files = m_folder->filesDir();
        // A 64 KB tmpfs over the Files folder; mounting needs privileges, and without them the
        // test is skipped.
        if (::mount("tmpfs", qPrintable(files), "tmpfs", 0, "size=64k") != 0)
            QSKIP(qPrintable(u"a small disk cannot be mounted here: "_s + qt_error_string(errno)));
        // Set right after the mount so cleanup detaches it even if a check below fails.
        m_smallDisk = true;
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        const QString target = files + u'/' + fileName;
        // The previous file is written before the disk is filled, so it takes room of its own and
        // cannot be rewritten in place.
        writeFile(target, "previous run");
        // Everything left is taken by filler, so the output's first block already finds no room.
        fillDisk(files + u"/filler"_s);

        const RunResult result = m_run->run({OutputKind(kind)});
        QCOMPARE(result.status, RunResult::Status::Failed);
        QCOMPARE(result.message, fileNotWrittenMessage(target, systemErrorText(ENOSPC)));
        QCOMPARE(readFile(target), QByteArray("previous run"));
        // Sorted by name: the target and the filler, nothing else.
        QCOMPARE(QDir(files).entryList(QDir::Files, QDir::Name), (QStringList{fileName, u"filler"_s}));
    }

    // A link planted at the target, pointing at another user's file or at nothing, is replaced
    // by the output as `mv` would replace it; what it points at is never written.
    void linkAtTheTargetIsReplacedNotFollowed_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("dangling");
        const std::tuple<OutputKind, const char*, QString> outputs[] = {
            {OutputKind::SmartKey, "smart key", u"Tarvex-Rules.txt"_s},
            {OutputKind::SmartFlow, "smart flow", u"Tarvex-SmartFlow.txt"_s},
            {OutputKind::Workbook, "workbook", u"Tarvex_comissions.xlsx"_s},
            {OutputKind::AirlineList, "airline list", u"Tarvex_AviaList.csv"_s}};
        for (const auto& [kind, name, fileName] : outputs) {
            QTest::addRow("%s, link to a file", name) << int(kind) << fileName << false;
            QTest::addRow("%s, dangling link", name) << int(kind) << fileName << true;
        }
    }
    void linkAtTheTargetIsReplacedNotFollowed() {
        QFETCH(int, kind);
        QFETCH(QString, fileName);
        QFETCH(bool, dangling);
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        // The link's target lies in a folder of its own, so anything the run creates or changes
        // through the link shows in that folder.
        const QTemporaryDir elsewhere;
        const QString victim = elsewhere.filePath(u"important.txt"_s);
        if (!dangling)
            writeFile(victim, "someone else's file");
        const QString target = m_folder->filesDir() + u'/' + fileName;
        // Plants a symbolic link at the output's name; with dangling set, the file it points at
        // does not exist.
        QVERIFY(QFile::link(victim, target));

        const RunResult result = m_run->run({OutputKind(kind)});
        QCOMPARE(result.status, RunResult::Status::Written);
        QCOMPARE(result.filePath, target);
        const QFileInfo written(target);
        // The target must now be a regular, non-empty file and not the link.
        QVERIFY(!written.isSymLink() && written.isFile() && written.size() > 0);
        // An empty listing for the dangling case shows the run did not create the file the link
        // pointed at.
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 dangling ? QStringList() : QStringList{u"important.txt"_s});
        if (!dangling)
            QCOMPARE(readFile(victim), QByteArray("someone else's file"));
        // Only the output's own name is left in Files, so no temporary file either.
        QCOMPARE(QDir(m_folder->filesDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{fileName});
    }

    // Whatever keeps a file from being written, the user reads why in Russian, with the file's
    // name, and nothing is left in the folder.
    void unwritableTargetIsNamedWithTheReason_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("errorNumber");
        QTest::newRow("folder at the target") << u"folder"_s << EISDIR;
        QTest::newRow("name too long") << u"long name"_s << ENAMETOOLONG;
        QTest::newRow("no permission") << u"no permission"_s << EACCES;
        QTest::newRow("read-only mount") << u"read-only mount"_s << EROFS;
        QTest::newRow("no inodes left") << u"no inodes"_s << ENOSPC;
    }
    void unwritableTargetIsNamedWithTheReason() {
        QFETCH(QString, fault);
        QFETCH(int, errorNumber);
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        const QString files = m_folder->filesDir();
        // The airline list is the output unless the long-name case switches to Smart Flow.
        GenerationRequest request{OutputKind::AirlineList};
        QString target = files + u"/Tarvex_AviaList.csv"_s;
        std::optional<UnprivilegedUser> user;
        if (fault == u"folder"_s) {
            QVERIFY(QDir(files).mkdir(u"Tarvex_AviaList.csv"_s));
        } else if (fault == u"long name"_s) {
            // 300 characters, more than the 255 most Linux file systems allow in one name, so
            // creating the file fails with ENAMETOOLONG.
            const QString name(300, u'x');
            m_folder->writeOptions("[flow]\r\nname=" + name.toLatin1() + "\r\n");
            request.kind = OutputKind::SmartFlow;
            target = files + u'/' + name + u".txt"_s;
        } else if (fault == u"no permission"_s) {
            // The app folder stays open to its owner. Files is made read and execute only, and the
            // run happens under UnprivilegedUser, checked to really be unprivileged, so the
            // folder's permissions apply.
            QVERIFY(QFile::setPermissions(m_folder->appDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                                  QFile::ReadOther | QFile::ExeOther));
            QVERIFY(
                QFile::setPermissions(files, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther));
            QVERIFY(user.emplace().isUnprivileged());
        } else {
            // A read-only tmpfs gives EROFS. A writable tmpfs allowed a single inode leaves none
            // for a new file, which the test expects to come back as ENOSPC.
            const bool readOnly = fault == u"read-only mount"_s;
            if (::mount("tmpfs", qPrintable(files), "tmpfs", readOnly ? MS_RDONLY : 0,
                        readOnly ? "size=64k" : "size=64k,nr_inodes=1") != 0)
                QSKIP(qPrintable(u"a disk cannot be mounted here: "_s + systemErrorText(errno)));
            m_smallDisk = true;
        }
        // Taken after the fault is set up, so the comparison shows that the run itself added
        // nothing.
        const QStringList before = QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

        const RunResult result = m_run->run(request);
        // The privileges come back before the checks and before cleanup needs to remove the
        // folder.
        user.reset();
        QCOMPARE(result.status, RunResult::Status::Failed);
        // The message names the target and the system's text for that error, as
        // fileNotWrittenMessage builds it.
        QCOMPARE(result.message, fileNotWrittenMessage(target, systemErrorText(errorNumber)));
        QCOMPARE(QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    }

    void missingFolderFailsAndCreatesNothing() {
        // With the Files folder gone the run must fail and must not create it again.
        QVERIFY(QDir(m_folder->filesDir()).removeRecursively());
        const RunResult result = m_run->run({OutputKind::AirlineList});
        QCOMPARE(result.status, RunResult::Status::Failed);
        QVERIFY2(result.message.startsWith(u"Не удалось записать файл "_s + m_folder->filesDir()),
                 qPrintable(result.message));
        QVERIFY(!QFileInfo::exists(m_folder->filesDir()));
    }

    // A failure met after writing began: the previous Smart Flow file must stay and no other file
    // appear.
    void failedRunLeavesThePreviousFile() {
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        const QString target = m_folder->filesDir() + u"/Tarvex-SmartFlow.txt"_s;
        writeFile(target, "previous run");
        // The conditions cannot be read any more: the walk fails half-way.
        QVERIFY(runSql(m_folder->store(), u"DROP TABLE tbComm"_s));

        // Both events are recorded because the walk started before tbComm turned out to be gone.
        const RunResult result = m_run->run({OutputKind::SmartFlow});
        QCOMPARE(result.status, RunResult::Status::Failed);
        // The failing table's name reaches the message.
        QVERIFY(result.message.contains(u"tbComm"_s));
        QCOMPARE(readFile(target), QByteArray("previous run"));
        QCOMPARE(QDir(m_folder->filesDir()).entryList(QDir::Files), QStringList{u"Tarvex-SmartFlow.txt"_s});
        QCOMPARE(m_observer.events, (QStringList{u"started"_s, u"ended"_s}));
    }

    void createAllRunsTheGroupInFileOrder() {
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        // The results follow the order of the lines in the file, not the numbers: 7 comes second.
        // 2=cbZZ names no output and is passed over, and xxSKrmk counts as Smart Key with remarks.
        m_folder->writeOptions("[group]\r\n1=cbSF\r\n7=cbSFrmk\r\n2=cbZZ\r\n3=cbCSV\r\n4=xxSKrmk\r\n5=cbXL\r\n");
        const QList<RunResult> results = m_run->createAll();
        QStringList written;
        for (const RunResult& result : results) {
            QCOMPARE(result.status, RunResult::Status::Written);
            written << QFileInfo(result.filePath).fileName();
        }
        QCOMPARE(written, (QStringList{u"Tarvex-SmartFlow.txt"_s, u"Tarvex-SmartFlow-with-remarks.txt"_s,
                                       u"Tarvex_AviaList.csv"_s, u"Tarvex-Rules-with-remarks.txt"_s,
                                       u"Tarvex_comissions.xlsx"_s}));
        // Five outputs, each with its own started and ended events.
        QCOMPARE(m_observer.events.count(u"started"_s), 5);
        QCOMPARE(m_observer.events.count(u"ended"_s), 5);
    }

    void createAllStopsAfterAFailedOutput() {
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
        // A Smart Flow folder that does not exist makes the second task fail.
        const QString missingFolder = m_folder->appDir() + u"missing"_s;
        m_folder->writeOptions("[group]\r\n1=cbCSV\r\n2=cbSF\r\n3=cbXL\r\n[flow]\r\npath=" + missingFolder.toUtf8() +
                               "\r\n");
        const QList<RunResult> results = m_run->createAll();
        // The list is written, Smart Flow fails, and the workbook after it is not tried, so only
        // two results.
        QCOMPARE(results.size(), 2);
        QCOMPARE(results[0].status, RunResult::Status::Written);
        QCOMPARE(results[1].status, RunResult::Status::Failed);
        QVERIFY2(results[1].message.startsWith(u"Не удалось записать файл "_s + missingFolder),
                 qPrintable(results[1].message));
        // The workbook after it was not written.
        QCOMPARE(QDir(m_folder->filesDir()).entryList(QDir::Files), QStringList{u"Tarvex_AviaList.csv"_s});
    }

    void createAllWithoutTasksDoesNothing() {
        // With no [group] section, and again with an empty one, no task is run.
        QVERIFY(m_run->createAll().isEmpty());
        m_folder->writeOptions("[group]\r\n");
        QVERIFY(m_run->createAll().isEmpty());
        QVERIFY(QDir(m_folder->filesDir()).isEmpty());
    }

    void createAllGoesOnAfterARefusedTarget() {
        m_folder->writeOptions("[group]\r\n1=cbCSV\r\n2=cbSF\r\n");
        const QString list = m_folder->filesDir() + u"/Tarvex_AviaList.csv"_s;
        writeFile(list, "kept");
        // A write-protected list is refused.
        QVERIFY(QFile::setPermissions(list, QFile::ReadOwner));
        const QList<RunResult> results = m_run->createAll();
        QCOMPARE(results.size(), 2);
        // A refusal, unlike a failure, does not stop the tasks that follow.
        QCOMPARE(results[0].status, RunResult::Status::Refused);
        QCOMPARE(results[1].status, RunResult::Status::Written);
    }

    // An error stops the script it concerns, whichever script it is, and the previous file
    // stays; warnings never stop a script.
    void scriptWithErrorsIsNotWritten_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("withRemarks");
        QTest::addColumn<bool>("previous");   // a file from an earlier run
        QTest::addColumn<QString>("refusal"); // start of the message; empty: the script is written
        // Remarks with an unpaired bracket are an error only when remarks are written. Two
        // airlines under one code are an error for Smart Flow whether or not remarks are written.
        QTest::newRow("Smart Key, remarks with an unpaired bracket")
            << int(OutputKind::SmartKey) << true << true << u"Скрипт Smart Key не записан"_s;
        QTest::newRow("Smart Key without remarks: warnings only")
            << int(OutputKind::SmartKey) << false << true << QString();
        QTest::newRow("Smart Flow, two airlines with one list entry")
            << int(OutputKind::SmartFlow) << false << true << u"Скрипт Smart Flow не записан"_s;
        // Without an earlier file the message must say the file was not created.
        QTest::newRow("Smart Flow, first run")
            << int(OutputKind::SmartFlow) << true << false << u"Скрипт Smart Flow не записан"_s;
    }
    void scriptWithErrorsIsNotWritten() {
        QFETCH(int, kind);
        QFETCH(bool, withRemarks);
        QFETCH(bool, previous);
        QFETCH(QString, refusal);
        // The second SU airline carries the broken remark; both share code and name, the case the
        // Smart Flow rows rely on.
        ConditionRecord broken = percentCondition(u"все"_s, "5");
        broken.remarks = u"RM <A"_s;
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот, ПАО"_s, u"555"_s),
                   {percentCondition(u"все"_s, "5")});
        addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот, ПАО"_s, u"555"_s), {broken});
        // The expected target follows the same naming the run uses for the kind and the remarks.
        const QString target = composeOutputName(kind == int(OutputKind::SmartKey) ? m_options->smartKeyNaming()
                                                                                   : m_options->smartFlowNaming(),
                                                 u".txt"_s, withRemarks, kRunDate);
        if (previous)
            writeFile(target, "previous run");

        GenerationRequest request{OutputKind(kind)};
        request.withRemarks = withRemarks;
        const RunResult result = m_run->run(request);
        QVERIFY(!result.findings.isEmpty());
        // Each finding of the run must concern only the script asked for.
        QVERIFY(std::all_of(result.findings.begin(), result.findings.end(),
                            [&](const ScriptFinding& finding) { return finding.concerns(OutputKind(kind)); }));
        // An empty refusal means warnings only: the script is written and begins with <CHOOSE.
        if (refusal.isEmpty()) {
            QCOMPARE(result.status, RunResult::Status::Written);
            QVERIFY(!hasErrors(result.findings));
            QVERIFY(readFile(target).startsWith("<CHOOSE"));
            return;
        }
        QCOMPARE(result.status, RunResult::Status::ScriptErrors);
        // The refusal's message names the script that was not written and ends by saying the
        // earlier file is unchanged, or that the file was not created.
        QVERIFY2(result.message.startsWith(refusal), qPrintable(result.message));
        QVERIFY2(result.message.endsWith(previous ? u"Прежний файл %1 остался без изменений."_s.arg(target)
                                                  : u"Файл %1 не создан."_s.arg(target)),
                 qPrintable(result.message));
        QCOMPARE(result.findings.first().kind, FindingKind::Error);
        QCOMPARE(result.findings.last().kind, FindingKind::Warning); // the errors come first
        // The walk ran to the end before the errors stopped the write, hence both events.
        QCOMPARE(m_observer.events, (QStringList{u"started"_s, u"ended"_s}));
        QCOMPARE(QFileInfo::exists(target), previous);
        if (previous)
            QCOMPARE(readFile(target), QByteArray("previous run"));
        QCOMPARE(QDir(m_folder->filesDir()).entryList(QDir::Files).size(), previous ? 1 : 0);
    }

    // A file whose index no longer matches its table reads wrong without any error: the
    // walk would give one airline another's conditions. Nothing is written from it, and a
    // command of several outputs says so once.
    void damagedRegisterIsRefusedBeforeAnyOutput_data() {
        QTest::addColumn<QByteArray>("group"); // empty: the one output alone
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("previous"); // a file an earlier run wrote
        QTest::newRow("Smart Key") << QByteArray() << int(OutputKind::SmartKey) << u"Tarvex-Rules.txt"_s;
        QTest::newRow("Smart Flow") << QByteArray() << int(OutputKind::SmartFlow) << u"Tarvex-SmartFlow.txt"_s;
        QTest::newRow("workbook") << QByteArray() << int(OutputKind::Workbook) << u"Tarvex_comissions.xlsx"_s;
        QTest::newRow("list") << QByteArray() << int(OutputKind::AirlineList) << u"Tarvex_AviaList.csv"_s;
        // Four tasks in the group must still give a single refusal.
        QTest::newRow("create all") << QByteArray("[group]\r\n1=cbCSV\r\n2=cbSFrmk\r\n3=cbSK\r\n4=cbXLrmk\r\n") << -1
                                    << u"Tarvex_AviaList.csv"_s;
    }
    void damagedRegisterIsRefusedBeforeAnyOutput() {
        QFETCH(QByteArray, group);
        QFETCH(int, kind);
        QFETCH(QString, previous);
        const qint64 su = addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s),
                                     {percentCondition(u"все тарифы SU"_s, "5")});
        const qint64 ek = addAirline(m_folder->store(), airline(u"EK"_s, u"Эмирейтс"_s, u"176"_s),
                                     {sumCondition(u"эконом EK"_s, 20, u"USD"_s)});
        // The store is closed before the file's index is changed and opened again after, so it
        // reads the damaged file.
        m_folder->closeStore();
        // The CASE expression sets the ComId each condition is indexed under.
        misindexConditionOwners(m_folder->databasePath(), u"CASE ComId WHEN %1 THEN %2 ELSE %1 END"_s.arg(su).arg(ek));
        reopenRegister();

        // Without the check, a read through the damaged index gives each airline the other's commission.
        QCOMPARE(m_folder->store().conditionQuery().conditionsOf(su).value(0).comCondition, u"эконом EK"_s);
        QCOMPARE(m_folder->store().conditionQuery().conditionsOf(ek).value(0).comCondition, u"все тарифы SU"_s);

        writeFile(m_folder->filesDir() + u'/' + previous, "previous run");
        m_folder->writeOptions(group);
        m_observer.events.clear();
        // -1 runs the whole group; otherwise the one output alone.
        const QList<RunResult> results =
            kind < 0 ? m_run->createAll() : QList<RunResult>{m_run->run({OutputKind(kind)})};
        // A group of four tasks gives one result too: the check comes before any output.
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].status, RunResult::Status::Failed);
        const QString& message = results[0].message;
        // The message names the file and SQLite's findings, says nothing was written and the
        // previous files are kept, gives the sqlite3 .recover command and mentions a backup copy.
        QVERIFY2(message.startsWith(
                     u"База данных %1 повреждена: проверка SQLite нашла ошибки (row "_s.arg(m_folder->databasePath())),
                 qPrintable(message));
        QVERIFY2(message.contains(u"missing from index tbComm_ComId"_s), qPrintable(message));
        QVERIFY2(message.contains(u"Файлы не записаны, прежние остались без изменений."_s), qPrintable(message));
        QVERIFY2(message.contains(u"sqlite3 Tarvex.mdb .recover | sqlite3 Tarvex-recovered.mdb"_s),
                 qPrintable(message));
        QVERIFY2(message.contains(u"резервную копию"_s), qPrintable(message));
        // The previous file is the only file and keeps its bytes.
        QCOMPARE(QDir(m_folder->filesDir()).entryList(QDir::Files), QStringList{previous});
        QCOMPARE(readFile(m_folder->filesDir() + u'/' + previous), QByteArray("previous run"));
        // No events, so the refusal came before any writing began.
        QVERIFY(m_observer.events.isEmpty()); // refused before writing began
    }

private:
    // A new run starts with its own clock, so it is fixed again to kRunDate.
    void reopenRegister() {
        m_folder->openStore();
        m_run = std::make_unique<GenerationRun>(m_folder->store(), *m_options, m_observer);
        m_run->setClock([] { return kRunDate; });
    }

    // A register of one airline with one condition, or a large one of that many airlines.
    void fillRegister(int airlineCount) {
        if (airlineCount == 1) {
            addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"все"_s, "5")});
            return;
        }
        // The large register is written straight into the database file, so the store is opened
        // again and the run rebuilt to see its rows.
        insertRegister(m_folder->databasePath(), syntheticRegister(airlineCount));
        reopenRegister();
    }

    // Writes into the file until the disk it is on has no room left.
    static void fillDisk(const QString& path) {
        const int fd = ::open(qPrintable(path), O_WRONLY | O_CREAT, 0644);
        QVERIFY(fd >= 0);
        const QByteArray block(4096, 'x');
        // A short last write still returns a positive count; only the next one fails, and it must
        // fail for lack of room.
        while (::write(fd, block.constData(), size_t(block.size())) > 0) {
        }
        QCOMPARE(errno, ENOSPC);
        ::close(fd);
    }

    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<Options> m_options;
    RecordingObserver m_observer;
    // Declared after the folder, options and observer it uses, so it is destroyed before them.
    std::unique_ptr<GenerationRun> m_run;
    bool m_smallDisk = false; // a small disk is mounted over the Files folder
};

QTEST_GUILESS_MAIN(TestGenerationRun)
#include "tst_generationrun.moc"
