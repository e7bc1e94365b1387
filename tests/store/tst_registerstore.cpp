/*
 * Tests RegisterStore and createRegister against real SQLite files and a real sqlite3 shell
 * process. The cases cover sharing a register with the shell both ways, waiting out another
 * process's write lock, and refusing files that are not a register. They also check the report of
 * a lock or an interrupted write that can't be rolled back, creating a register without
 * overwriting or leaving anything behind, and finding broken pages with requireIntact, including
 * its remembered check. File bytes are compared or edited directly, and the class is skipped when
 * no sqlite3 executable is found.
 */
#include "store/sqlite/registercreation.h"
#include "store/sqlite/registerintegrity.h"
#include "store/storeerror.h"
#include "support/registerfixture.h"
#include "support/storesql.h"
#include "support/unprivilegeduser.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;
using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// Empty when sqlite3 is not on the PATH, in which case initTestCase skips the whole class.
QString sqliteShell() {
    return QStandardPaths::findExecutable(u"sqlite3"_s);
}

// Passes the database and each statement as separate arguments, which sqlite3 runs in order. A
// failure or a timeout only prints the error output, and the trimmed standard output is returned
// either way.
QString runShell(const QString& database, const QStringList& statements) {
    QProcess shell;
    shell.start(sqliteShell(), QStringList{database} + statements);
    if (!shell.waitForFinished(30000) || shell.exitCode() != 0)
        qWarning() << shell.readAllStandardError();
    return QString::fromUtf8(shell.readAllStandardOutput()).trimmed();
}

// The store is made outside the try, so its busy timeout is set before opening; a successful
// opening returns an empty string.
QString openingError(const QString& appDir,
                     std::chrono::milliseconds busyTimeout = RegisterStore::kDefaultBusyTimeout) {
    RegisterStore store;
    store.setBusyTimeout(busyTimeout);
    try {
        store.open(appDir);
    } catch (const StoreError& error) {
        return error.message();
    }
    return {};
}

} // namespace

class TestDataModule : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        if (sqliteShell().isEmpty())
            QSKIP("the sqlite3 shell is not installed");
    }

    void registerIsSharedWithTheSqliteShell() {
        TempAppFolder folder;
        // The shell writes the NULLs itself: the second condition has no percent and the first
        // airline has no name.
        runShell(folder.databasePath(), {u"INSERT INTO tbComm (ComId, ComPCT) VALUES (1, 7.5)"_s,
                                         u"INSERT INTO tbComm (ComId, ComPCT, ComSum) VALUES (1, NULL, 10)"_s,
                                         u"INSERT INTO tbMain (AirCode, AirName) VALUES ('SU', NULL)"_s,
                                         u"INSERT INTO tbMain (AirCode, AirName) VALUES ('S7', 'Сибирь')"_s});
        RegisterStore store;
        store.open(folder.appDir());
        const ConditionList conditions = store.conditionQuery().conditionsOf(1);
        QCOMPARE(conditions.size(), 2);
        // A stored NULL comes back as an empty optional, not as zero.
        QCOMPARE(conditions[0].comPct->toText(), u"7.5"_s);
        QVERIFY(!conditions[0].comSum);
        QVERIFY(!conditions[1].comPct);
        QCOMPARE(*conditions[1].comSum, 10);
        QVERIFY(store.airlines().value(u"AirName").isNull());

        // And what the program writes reads back naturally in the shell.
        store.conditions().insert();
        store.conditions().setValue(u"ComId", 2);
        // ComSum is never set for this row, so the shell sees a true NULL there and the percent
        // exactly as 0.125.
        store.conditions().setValue(u"ComPCT", QVariant::fromValue(*Decimal4::parse(u"0.125")));
        store.conditions().post();
        QCOMPARE(runShell(folder.databasePath(), {u"SELECT ComPCT, typeof(ComSum) FROM tbComm WHERE ComId = 2"_s}),
                 u"0.125|null"_s);
    }

    void secondProcessWaitsForTheFirstOnesWrite() {
        TempAppFolder folder;
        RegisterStore store;
        store.open(folder.appDir());

        // Another process holds the write lock for a while; it leaves a mark once it has it.
        const QString mark = folder.appDir() + u"locked"_s;
        QProcess holder;
        // The shell holds the exclusive lock from BEGIN to COMMIT and sleeps 1.5 s after touching
        // the mark; waiting for the mark makes sure the store meets the lock.
        holder.start(sqliteShell(),
                     {folder.databasePath(), u"BEGIN EXCLUSIVE"_s, u"INSERT INTO tbMain (AirCode) VALUES ('XX')"_s,
                      u".shell touch '%1' && sleep 1.5"_s.arg(mark), u"COMMIT"_s});
        QVERIFY(holder.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mark), 10000);

        QElapsedTimer waited;
        waited.start();
        // Under the store's default busy timeout, addAirline must block until the shell commits,
        // then succeed.
        addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s)); // must wait, then succeed
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(holder.exitCode(), 0);
        // More than 200 ms shows that the store waited, rather than finding the lock already gone.
        QVERIFY(waited.elapsed() > 200);
        // Both writes remain, the shell's committed first.
        QCOMPARE(runShell(folder.databasePath(), {u"SELECT group_concat(AirCode, ',') FROM tbMain"_s}), u"XX,SU"_s);
    }

    void openingRefusesWhatIsNotARegister_data() {
        QTest::addColumn<QByteArray>("setup");
        QTest::addColumn<QString>("expected");
        // missing, garbage, folder and pipe replace the fixture file; the other rows change its
        // schema through the shell and leave a valid database.
        QTest::newRow("missing file") << QByteArray("missing") << u"не найден"_s;
        QTest::newRow("not a database") << QByteArray("garbage") << u"не является базой данных"_s;
        QTest::newRow("table missing") << QByteArray("DROP TABLE tbFee") << u"нет таблицы сервисных сборов (tbFee)"_s;
        QTest::newRow("column missing") << QByteArray("ALTER TABLE tbComm DROP COLUMN ValLen")
                                        << u"нет поля «ValLen»"_s;
        QTest::newRow("folder in place of the file") << QByteArray("folder") << u"найден каталог"_s;
        QTest::newRow("pipe in place of the file") << QByteArray("pipe") << u"найден не обычный файл"_s;
    }
    void openingRefusesWhatIsNotARegister() {
        QFETCH(QByteArray, setup);
        QFETCH(QString, expected);
        TempAppFolder folder;
        const QString path = folder.databasePath();
        QByteArray before;
        if (setup == "missing" || setup == "garbage" || setup == "folder" || setup == "pipe") {
            // The fixture register is removed first, so each of these cases leaves only its own
            // entry at the path, or none.
            QFile::remove(path);
            if (setup == "folder")
                QDir().mkpath(path);
            if (setup == "pipe")
                QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); // opening it would wait forever
            if (setup == "garbage") {
                QFile file(path);
                QVERIFY(file.open(QIODevice::WriteOnly));
                file.write("this is a spreadsheet, not a register");
            }
        } else {
            runShell(path, {QString::fromLatin1(setup)});
        }
        // Only a regular file has bytes to compare; a folder, a pipe or a missing file has none.
        if (QFileInfo(path).isFile()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            before = file.readAll();
        }

        const QString message = openingError(folder.appDir());
        QVERIFY2(message.contains(expected), qPrintable(message));
        QVERIFY2(message.contains(path), qPrintable(message));

        // Nothing was created or changed.
        if (setup == "missing") {
            // A missing file must stay missing: the failed opening creates no empty register.
            QVERIFY(!QFileInfo::exists(path));
        } else if (!before.isEmpty()) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
    }

    void registerLockedByAnotherProgramIsBusy() {
        TempAppFolder folder;
        // Another program holds the register's exclusive lock until told to let go; it leaves a mark once it has it.
        const QString mark = folder.appDir() + u"locked"_s;
        QProcess holder;
        // Statements go through standard input, so the shell stays running and keeps the lock
        // until COMMIT is written.
        holder.start(sqliteShell(), {folder.databasePath()});
        QVERIFY(holder.waitForStarted());
        holder.write(u"BEGIN EXCLUSIVE;\n.shell touch '%1'\n"_s.arg(mark).toUtf8());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(mark), 10000);

        // A 50 ms timeout makes the opening give up quickly while the lock is held.
        const QString message = openingError(folder.appDir(), 50ms);
        holder.write("COMMIT;\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(30000));
        QCOMPARE(message, u"Реестр занят другой программой, которая сейчас в него записывает; реестр %1 не открыт, "
                          u"запустите программу заново через минуту."_s.arg(folder.databasePath()));
        // Once the shell has committed, the same opening succeeds.
        QCOMPARE(openingError(folder.appDir(), 50ms), QString()); // free again
    }

    void interruptedWriteWithoutWritePermissionSaysSo_data() {
        QTest::addColumn<bool>("fileWritable");
        QTest::addColumn<bool>("folderWritable");
        // A rollback writes the file and then deletes the journal, which needs write permission on
        // the folder; each row takes away one or both.
        QTest::newRow("neither may be written") << false << false;
        QTest::newRow("the file may not be written") << false << true;
        QTest::newRow("the journal may not be deleted") << true << false;
    }
    void interruptedWriteWithoutWritePermissionSaysSo() {
        QFETCH(bool, fileWritable);
        QFETCH(bool, folderWritable);
        TempAppFolder folder;
        const QString path = folder.databasePath();
        const QString journal = path + u"-journal"_s;
        // A writer dies half way: with a one-page cache its changes already stand in the file, and the journal
        // beside it holds what must be put back.
        QProcess writer;
        writer.start(sqliteShell(), {path});
        QVERIFY(writer.waitForStarted());
        // cache_size 1 makes SQLite spill changed pages into the file before commit. 50 rows of
        // 3000 random bytes need far more than one page, and killing the sqlite3 process from its
        // own shell command leaves the journal behind, still needed.
        writer.write("PRAGMA cache_size = 1;\nBEGIN;\n"
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 50)\n"
                     "  INSERT INTO tbMain (AirCode, Comment) SELECT 'XX', randomblob(3000) FROM n;\n"
                     ".shell kill -9 $PPID\n");
        writer.closeWriteChannel();
        QVERIFY(writer.waitForFinished(30000));
        // CrashExit confirms that the process died instead of committing.
        QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
        QVERIFY(QFileInfo(journal).size() > 0);

        // The register belongs to someone else, who lets this user write only part of it.
        const QString databaseFolder = QFileInfo(path).absolutePath();
        const auto readable = QFile::ReadOwner | QFile::ReadOther;
        const auto writable = readable | QFile::WriteOwner | QFile::WriteOther;
        const auto searchable = readable | QFile::ExeOwner | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(folder.appDir(), searchable | QFile::WriteOwner));
        QVERIFY(QFile::setPermissions(databaseFolder, folderWritable ? searchable | writable : searchable));
        QVERIFY(QFile::setPermissions(path, fileWritable ? writable : readable));
        // The journal gets the same permission bits as the file.
        QVERIFY(QFile::setPermissions(journal, fileWritable ? writable : readable));
        QString message;
        {
            const testing::UnprivilegedUser user;
            QVERIFY(user.isUnprivileged());
            // The opening would have to roll the journal back, which these permissions prevent.
            message = openingError(folder.appDir());
        }
        QVERIFY2(message.startsWith(
                     u"В базе данных %1 осталась прерванная запись (журнал Tarvex.mdb-journal), и её "
                     u"нельзя откатить: нужны права на запись в файл базы данных и в его каталог"_s.arg(path)),
                 qPrintable(message));

        // With the permissions back, the write is rolled back and the register is as it was before it.
        QVERIFY(QFile::setPermissions(databaseFolder, searchable | QFile::WriteOwner));
        // With the owner's write access back, the next opening rolls back: none of the 50 rows
        // remain and the journal is gone.
        QVERIFY(QFile::setPermissions(path, readable | QFile::WriteOwner));
        RegisterStore store;
        store.open(folder.appDir());
        QCOMPARE(store.airlines().recordCount(), 0);
        QVERIFY(!QFileInfo::exists(journal));
    }

    void creatingRefusesToOverwrite() {
        TempAppFolder folder;
        {
            RegisterStore store;
            store.open(folder.appDir());
            addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s));
        }
        try {
            // createRegister must refuse an existing path outright; the register is then opened
            // again to show that its airline is still there.
            createRegister(folder.databasePath());
            QFAIL("an existing register was created again");
        } catch (const StoreError& error) {
            QCOMPARE(error.message(),
                     u"Файл базы данных уже существует, он не будет перезаписан: "_s + folder.databasePath());
        }
        RegisterStore store;
        store.open(folder.appDir());
        QCOMPARE(store.airlines().recordCount(), 1);
    }

    // A creator that loses the race to another leaves the other's register as it made it,
    // and nothing of its own beside it.
    void creatorThatLosesARaceKeepsTheWinnersRegister() {
        QTemporaryDir dir;
        const QString path = RegisterStore::databasePath(dir.path() + u'/');
        // Returns a fill callback that adds one airline with the given code.
        const auto addAirlineNamed = [](const QString& code) {
            return [code](RegisterStore& store) { addAirline(store, airline(code, u"Авиакомпания"_s)); };
        };
        // The other creator finishes while this one is still filling its register.
        const auto fillWhileAnotherWins = [&](RegisterStore& store) {
            // The outer creator adds ZZ to its own register, then the inner createRegister
            // completes a whole register with SU at the same path.
            addAirlineNamed(u"ZZ"_s)(store);
            createRegister(path, addAirlineNamed(u"SU"_s));
        };
        // By the time the outer creator finishes, the path is taken, so it must throw.
        QVERIFY_THROWS_EXCEPTION(StoreError, createRegister(path, fillWhileAnotherWins));

        // Only the winner's file remains, with no temporary file or journal of the loser, hidden
        // entries included.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"Tarvex.mdb"_s});
        RegisterStore store;
        store.open(dir.path() + u'/');
        // The register holds the winner's SU alone; the loser's ZZ appears nowhere.
        QCOMPARE(store.airlines().recordCount(), 1);
        QCOMPARE(store.airlines().text(u"AirCode"), u"SU"_s);
        // Readable by others like any database SQLite makes, not private to the creating process.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        struct stat status {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
        QCOMPARE(status.st_mode & 0777, 0644 & ~mask);
    }

    void failedFillLeavesNoRegister() {
        QTemporaryDir dir;
        const QString path = RegisterStore::databasePath(dir.path() + u'/');
        const auto failingFill = [](RegisterStore& store) {
            addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s));
            // The fill has already added an airline before it fails.
            throw StoreError(u"диск полон"_s);
        };
        try {
            createRegister(path, failingFill);
            QFAIL("a failed register was put in place");
        } catch (const StoreError& error) {
            // The fill's own message is wrapped with the path of the register that was not
            // created.
            QCOMPARE(error.message(), u"Не удалось создать базу данных %1: диск полон"_s.arg(path));
        }
        // The folder is empty: the half-filled register is neither at the path nor beside it.
        QVERIFY(QDir(QFileInfo(path).path()).isEmpty());
    }

    // A page that no longer holds what SQLite wrote, found by a store that was opened while
    // the file was whole: the check calls it damage and says how to repair it.
    void brokenPageIsDamage() {
        TempAppFolder folder;
        RegisterStore store;
        store.open(folder.appDir());
        addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"все"_s, "5")});
        // The file is whole here, so this first check passes.
        store.requireIntact();

        const QVariantList page = sqlRows(store, u"SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM "
                                                 "sqlite_schema WHERE name = 'tbComm'"_s)
                                      .value(0);
        QCOMPARE(page.size(), 2);
        const qint64 rootPage = page[0].toLongLong();
        const qint64 pageSize = page[1].toLongLong();
        QFile file(folder.databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((rootPage - 1) * pageSize));
        // tbComm's root page is filled with 0xff bytes, leaving no valid b-tree page there.
        QCOMPARE(file.write(QByteArray(pageSize, '\xff')), pageSize);
        // The file's change counter moves, as for any write, so the store reads the file again.
        QVERIFY(file.seek(24));
        QByteArray counter = file.read(4);
        counter[3] = char(counter[3] + 1);
        QVERIFY(file.seek(24));
        QCOMPARE(file.write(counter), 4);
        file.close();

        try {
            store.requireIntact();
            QFAIL("a broken page passed the check");
        } catch (const StoreError& error) {
            // The damage message starts with the path and points to the .recover command.
            QVERIFY2(error.message().startsWith(u"База данных %1 повреждена: "_s.arg(folder.databasePath())),
                     qPrintable(error.message()));
            QVERIFY2(error.message().contains(u".recover"_s), qPrintable(error.message()));
        }
    }

    // A file found intact is not read whole again while it is unchanged, but any write to
    // it, even one that keeps its size and SQLite's change counter, has it checked again.
    void rememberedCheckTrustsOnlyTheUnchangedFile() {
        QTemporaryDir cache;
        // XDG_CACHE_HOME points to an empty temporary folder, so remembered checks start from
        // nothing and stay out of the user's cache; the guard restores the old value on leaving.
        const QByteArray previousCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache.path()));
        const auto restore = qScopeGuard([&] { qputenv("XDG_CACHE_HOME", previousCache); });
        TempAppFolder folder;
        qint64 rootPage = 0;
        qint64 pageSize = 0;
        {
            RegisterStore store;
            store.open(folder.appDir());
            addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"все"_s, "5")});
            // The page to break later is located now, while the register is whole.
            const QVariantList page = sqlRows(store, u"SELECT rootpage, (SELECT page_size FROM pragma_page_size) "
                                                     "FROM sqlite_schema WHERE name = 'tbComm'"_s)
                                          .value(0);
            QCOMPARE(page.size(), 2);
            rootPage = page[0].toLongLong();
            pageSize = page[1].toLongLong();
        }
        const QString remembered = cache.path() + u"/tarvex/checked-registers"_s;
        {
            RegisterStore store;
            store.open(folder.appDir());
            store.requireIntact();
            // A file written moments ago could still change within its file system's time tick.
            QVERIFY(QDir(remembered).isEmpty());
            // After 2.1 s the file is old enough to trust, so the next check remembers it as one
            // entry in the cache folder.
            QTest::qSleep(2100);
            store.requireIntact();
            QCOMPARE(QDir(remembered).entryList(QDir::Files).size(), 1);
            store.requireIntact(); // trusted now
        }

        // Another program breaks a page in place: same size, same change counter.
        QFile file(folder.databasePath());
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.seek((rootPage - 1) * pageSize));
        // The same number of bytes at the same place, with the change counter left alone.
        QCOMPARE(file.write(QByteArray(pageSize, '\xff')), pageSize);
        file.close();

        RegisterStore store;
        // ForOutputs opens without reading rows, so only the check can meet the broken page, and
        // it must notice that the file changed since it was remembered.
        store.open(folder.appDir(), RegisterStore::Use::ForOutputs); // reads no rows
        try {
            store.requireIntact();
            QFAIL("a file changed since its check was trusted");
        } catch (const StoreError& error) {
            QVERIFY2(error.message().startsWith(u"База данных %1 повреждена: "_s.arg(folder.databasePath())),
                     qPrintable(error.message()));
        }
    }

    // An airline's conditions and fee rows go only together with it: when its own row
    // cannot be deleted, the whole deletion is undone, in the file and in the cursors.
    void failedDeletionRollsBack() {
        TempAppFolder folder;
        RegisterStore store;
        store.open(folder.appDir());
        const qint64 id = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s),
                                     {percentCondition(u"a"_s, "5"), percentCondition(u"b"_s, "6")});
        store.fees().insert();
        // One fee row for the airline, so the deletion has rows to remove in all three tables.
        store.fees().setValue(u"FeeId", id);
        store.fees().setValue(u"FeeCondition", u"сбор"_s);
        store.fees().post();
        // Refuses only the last of the three deletions (the fees, after the airline and its conditions).
        QVERIFY(runSql(store, u"CREATE TRIGGER keepFees BEFORE DELETE ON tbFee "
                              "BEGIN SELECT RAISE(ABORT, 'fees are kept'); END"_s));
        const auto rowsOf = [&](const QString& table, const QString& column) {
            // Counts through the store's connection with id bound; -1 when the query gives no
            // value, which no expected count matches.
            const QVariant count = sqlValue(store, u"SELECT count(*) FROM %1 WHERE %2 = ?"_s.arg(table, column), {id});
            return count.isValid() ? count.toInt() : -1;
        };

        // The abort comes after the airline and condition rows are already gone within the same
        // deletion, so every count below must show them back, in the file and in the three
        // cursors.
        QVERIFY_THROWS_EXCEPTION(StoreError, store.deleteCurrentAirline());
        QCOMPARE(rowsOf(u"tbMain"_s, u"id"_s), 1);
        QCOMPARE(rowsOf(u"tbComm"_s, u"ComId"_s), 2);
        QCOMPARE(rowsOf(u"tbFee"_s, u"FeeId"_s), 1);
        QCOMPARE(store.airlines().recordCount(), 1);
        QCOMPARE(store.conditions().recordCount(), 2);
        QCOMPARE(store.fees().recordCount(), 1);

        // Nothing is left half done: without the trigger the same deletion succeeds.
        QVERIFY(runSql(store, u"DROP TRIGGER keepFees"_s));
        // Without the trigger, the airline, its two conditions and its fee all go, and the cursors
        // follow.
        store.deleteCurrentAirline();
        QCOMPARE(rowsOf(u"tbComm"_s, u"ComId"_s), 0);
        QCOMPARE(rowsOf(u"tbFee"_s, u"FeeId"_s), 0);
        QCOMPARE(store.airlines().recordCount(), 0);
        QCOMPARE(store.conditions().recordCount(), 0);
        QCOMPARE(store.fees().recordCount(), 0);
    }
};

QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_registerstore.moc"
