#include "store/registerstore.h"
#include "store/storeerror.h"
#include "support/registerfixture.h"
#include "support/syntheticregister.h"
#include "support/unprivilegeduser.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>

using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// A register as the program wrote it before conditions had days in force: no ComFrom,
// ComTill, and no format number.
const QStringList kFormatZero{
    u"CREATE TABLE tbMain (id INTEGER PRIMARY KEY AUTOINCREMENT, AirCode TEXT, AirName TEXT, Commision TEXT, "
    u"Fee TEXT, Comment TEXT, AccCode TEXT, BSP INTEGER NOT NULL DEFAULT 0, Dog TEXT, DogDate TEXT, "
    u"ContrAgent TEXT, Script INTEGER NOT NULL DEFAULT 0)"_s,
    u"CREATE TABLE tbComm (id INTEGER PRIMARY KEY AUTOINCREMENT, ComId INTEGER, ComCondition TEXT, ComPCT NUMERIC, "
    u"ComSum INTEGER, ComVal TEXT, Remarks TEXT, ValLen INTEGER, Fee TEXT)"_s,
    u"CREATE TABLE tbFee (id INTEGER PRIMARY KEY AUTOINCREMENT, FeeId INTEGER, FeeCondition TEXT, FeePCT NUMERIC, "
    u"FeeSumm INTEGER, FeeVal TEXT)"_s,
    u"CREATE INDEX tbComm_ComId ON tbComm (ComId)"_s,
    u"CREATE INDEX tbFee_FeeId ON tbFee (FeeId)"_s,
    u"INSERT INTO tbMain (AirCode, AirName, Comment, AccCode, BSP, Dog, DogDate, Script) "
    u"VALUES ('SU', 'Аэрофлот', 'звонить', '555', 1, 'Д-1', '2027-01-31 00:00:00', 1)"_s,
    u"INSERT INTO tbComm (ComId, ComCondition, ComPCT, Fee) VALUES (1, 'Эконом', 7.5, '300')"_s,
    u"INSERT INTO tbComm (ComId, ComCondition, ComSum, ComVal, ValLen) VALUES (1, 'Бизнес', 20, 'USD', 4)"_s,
    u"INSERT INTO tbFee (FeeId, FeeCondition, FeePCT) VALUES (1, 'сбор', 1.5)"_s,
};

// Runs statements on the file through a connection of its own; what the last one read, a row a line.
QStringList sql(const QString& path, const QStringList& statements) {
    // One fixed connection name serves every call; removeDatabase at the end frees it, so the next
    // call can add it again without Qt reporting a duplicate connection.
    const QString name = u"format-test"_s;
    QStringList rows;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, name);
        db.setDatabaseName(path);
        // qFatal ends the whole test process, not just the current test function, when the file
        // cannot be opened or any statement fails.
        if (!db.open())
            qFatal("cannot open %s", qPrintable(path));
        QSqlQuery query(db);
        // The same query object runs each statement in turn, so only the last statement's result
        // set is left for the loop below; results of earlier SELECTs are dropped.
        for (const QString& statement : statements) {
            if (!query.exec(statement))
                qFatal("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
        }
        while (query.next()) {
            QStringList values;
            // Each column becomes text, and SQL NULL is written as the word NULL so it compares
            // apart from stored text; a row such as 1|SU|NULL is one list entry.
            for (int c = 0; c < query.record().count(); ++c)
                values << (query.isNull(c) ? u"NULL"_s : query.value(c).toString());
            rows << values.join(u'|');
        }
    }
    // The inner block has already destroyed the query and the database handle; removing the
    // connection while either still lived would leave it in use.
    QSqlDatabase::removeDatabase(name);
    return rows;
}

// Everything a format step must leave as it was: the rows of the old columns and every
// object of the schema but tbComm's own definition.
QStringList contentOfFormatZero(const QString& path) {
    // tbComm's own sqlite_master row is left out because adding columns rewrites its CREATE
    // statement, while its index row stays in. tbComm is read by its nine old columns only, so the
    // appended ComFrom and ComTill don't count as a change, and sqlite_sequence catches any shift
    // of the AUTOINCREMENT counters.
    return sql(path, {u"SELECT type, name, sql FROM sqlite_master WHERE name <> 'tbComm' ORDER BY name"_s}) +
           sql(path, {u"SELECT * FROM tbMain ORDER BY id"_s}) +
           sql(path, {u"SELECT id, ComId, ComCondition, ComPCT, ComSum, ComVal, Remarks, ValLen, Fee "
                      u"FROM tbComm ORDER BY id"_s}) +
           sql(path, {u"SELECT * FROM tbFee ORDER BY id"_s}) + sql(path, {u"SELECT seq FROM sqlite_sequence"_s});
}

// Returns the StoreError message of a failed opening, or an empty string when open succeeds; the
// store is destroyed before either return.
QString openingError(const QString& appDir) {
    try {
        RegisterStore store;
        store.open(appDir);
    } catch (const StoreError& error) {
        return error.message();
    }
    return {};
}

} // namespace

class RegisterFormatTest : public QObject {
    Q_OBJECT
private slots:
    // Opening the kFormatZero register with write access must raise it to kRegisterFormat, add the
    // two day columns empty, and leave every old row and schema object identical; a second opening
    // must not write a byte.
    void olderRegisterGainsTheNewColumnsOnce() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"DB"_s));
        const QString appDir = dir.path() + u'/';
        const QString path = RegisterStore::databasePath(appDir);
        sql(path, kFormatZero);
        const QStringList before = contentOfFormatZero(path);
        {
            RegisterStore store;
            store.open(appDir);
            // conditions() still holds the fixture's two tbComm rows, and the new ComTill column
            // already reads as null for the current one.
            QCOMPARE(store.format(), kRegisterFormat);
            QCOMPARE(store.conditions().recordCount(), 2);
            QVERIFY(store.conditions().value(u"ComTill").isNull());
        }
        // After the store is closed, the file itself carries the new number in user_version.
        QCOMPARE(sql(path, {u"PRAGMA user_version"_s}), QStringList{u"1"_s});
        // kFormatZero gives tbComm nine columns, so mid(9) skips them and leaves only what the
        // step appended, in cid order: exactly ComFrom, then ComTill.
        QCOMPARE(sql(path, {u"SELECT name FROM pragma_table_info('tbComm') ORDER BY cid"_s}).mid(9),
                 (QStringList{u"ComFrom"_s, u"ComTill"_s}));
        QCOMPARE(sql(path, {u"SELECT count(*) FROM tbComm WHERE ComFrom IS NOT NULL OR ComTill IS NOT NULL"_s}),
                 QStringList{u"0"_s});
        QCOMPARE(contentOfFormatZero(path), before);

        // Opened again, the file is not written at all.
        const QByteArray once = readFile(path);
        {
            RegisterStore store;
            store.open(appDir);
        }
        QCOMPARE(readFile(path), once);
    }

    void newerRegisterIsRefusedUntouched() {
        TempAppFolder folder;
        // Format 2 is one above what this build knows, so the store must refuse without raising or
        // changing anything in the file.
        sql(folder.databasePath(), {u"PRAGMA user_version = 2"_s});
        const QByteArray before = readFile(folder.databasePath());
        const QString message = openingError(folder.appDir());
        QCOMPARE(message, u"База данных %1 записана более новой версией Tarvex (формат 2, эта версия знает форматы "
                          u"до 1). Файл не изменён: откройте его той версией программы, которая его записала, или "
                          u"новее."_s.arg(folder.databasePath()));
        QCOMPARE(readFile(folder.databasePath()), before);
        // Only the register remains in its folder: the refusal leaves no journal, backup or other
        // file beside it.
        QCOMPARE(QDir(QFileInfo(folder.databasePath()).path()).entryList(QDir::Files), QStringList{u"Tarvex.mdb"_s});
    }

    // Every register that is refused is checked before a format step could change it: the
    // file stays byte for byte as it was, and the message says what is wrong with it.
    void refusedRegisterIsLeftAsItWas_data() {
        // Each row builds a register from statements, then moves its end by lengthChange bytes;
        // found is a fragment the refusal message must contain beside the file's path.
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<qint64>("lengthChange"); // bytes cut off (negative) or added to the file's end
        QTest::addColumn<QString>("found");       // what the message says
        // Applies one text substitution to every kFormatZero statement, so a column or key can be
        // dropped or retyped while the inserts stay the same.
        const auto replaced = [](const QString& from, const QString& to) {
            QStringList statements = kFormatZero;
            for (QString& statement : statements)
                statement.replace(from, to);
            return statements;
        };
        QTest::newRow("format number below 0") << (kFormatZero + QStringList{u"PRAGMA user_version = -1"_s})
                                               << qint64(0) << u"неизвестный номер формата -1"_s;
        // Dropping ContrAgent from tbMain's definition gives a format-0 file that lacks a required
        // column; no insert names that column, so they all still run.
        QTest::newRow("older register lacking a column")
            << replaced(u" ContrAgent TEXT,"_s, QString()) << qint64(0) << u"нет поля «Контрагент» (ContrAgent)"_s;
        // Without INTEGER PRIMARY KEY, the kFormatZero insert leaves its airline with a null id,
        // and this row adds two airlines with id 1; the message therefore lists the empty id and
        // 1.
        QTest::newRow("airline ids without their key, repeated")
            << (replaced(u"tbMain (id INTEGER PRIMARY KEY AUTOINCREMENT,"_s, u"tbMain (id INTEGER,"_s) +
                QStringList{u"INSERT INTO tbMain (id, AirCode) VALUES (1, 'XX'), (1, 'YY')"_s})
            << qint64(0)
            << u"поле «id» не является первичным ключом (INTEGER PRIMARY KEY): повторяются или пусты id пусто, 1"_s;
        // With TEXT affinity, the two condition inserts store ComId as the text '1'; the message
        // names the offending tbComm rows by their own ids, 1 and 2.
        QTest::newRow("condition ids kept as text") << replaced(u"ComId INTEGER,"_s, u"ComId TEXT,"_s) << qint64(0)
                                                    << u"поле «ComId» хранит не целое число (строки с id 1, 2)"_s;
        // The four length rows keep the schema whole and change only the size. Cutting 30 bytes
        // leaves a partial last page. The next three use 4096 bytes, SQLite's default page size:
        // one whole page removed, 10 bytes of padding, then one whole extra page.
        QTest::newRow("cut inside its last page") << kFormatZero << qint64(-30) << u"обрезан"_s;
        QTest::newRow("a page short") << kFormatZero << qint64(-4096) << u"поврежд"_s;
        QTest::newRow("padded") << kFormatZero << qint64(10) << u"не кратна размеру его страницы"_s;
        QTest::newRow("a page too long") << kFormatZero << qint64(4096) << u"дописан"_s;
    }
    void refusedRegisterIsLeftAsItWas() {
        QFETCH(QStringList, statements);
        QFETCH(qint64, lengthChange);
        QFETCH(QString, found);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"DB"_s));
        const QString appDir = dir.path() + u'/';
        const QString path = RegisterStore::databasePath(appDir);
        sql(path, statements);
        QFile file(path);
        // QFile::resize truncates for a negative lengthChange and pads with zero bytes for a
        // positive one; a zero change leaves the file as the statements built it.
        QVERIFY(file.resize(file.size() + lengthChange));
        const QByteArray before = readFile(path);

        const QString message = openingError(appDir);
        QVERIFY2(message.contains(path) && message.contains(found), qPrintable(message));
        QCOMPARE(readFile(path), before);
        // Hidden entries are listed too, so a journal or temporary file beginning with a dot would
        // fail the comparison.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{u"Tarvex.mdb"_s});
    }

    // SQLite reads the bytes a file lacks as zeros, and its own check finds nothing wrong:
    // a register of hundreds of airlines cut by any number of bytes is refused all the same.
    void registerCutByAnyLengthIsRefused() {
        TempAppFolder folder;
        insertRegister(folder.databasePath(), syntheticRegister(400));
        const QByteArray whole = readFile(folder.databasePath());
        for (qint64 cut = 1; cut <= 30; ++cut) {
            // writeFile replaces the whole file each time, so every cut starts again from the
            // complete copy, not from the previous cut.
            writeFile(folder.databasePath(), whole.chopped(cut));
            const QString message = openingError(folder.appDir());
            QVERIFY2(message.startsWith(u"База данных %1 повреждена: "_s.arg(folder.databasePath())),
                     qPrintable(u"cut by %1: %2"_s.arg(cut).arg(message)));
        }
        // With the complete bytes back, opening must succeed again, which ties each refusal above
        // to its cut and not to anything the refused openings left behind.
        writeFile(folder.databasePath(), whole);
        QVERIFY(openingError(folder.appDir()).isEmpty());
    }

    // A register this user may only read stays in its own format: its conditions have no
    // days, and it can still be read whole.
    void olderRegisterThatMayNotBeWrittenIsReadAsItIs() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath(u"DB"_s));
        const QString appDir = dir.path() + u'/';
        const QString path = RegisterStore::databasePath(appDir);
        sql(path, kFormatZero);
        const QByteArray before = readFile(path);
        // The file is readable but not writable, and both folders are searchable but not writable,
        // so the store can read the register but can neither write it nor create a journal beside
        // it.
        const auto readable = QFile::ReadOwner | QFile::ReadOther;
        const auto searchable = readable | QFile::ExeOwner | QFile::ExeOther;
        QVERIFY(QFile::setPermissions(dir.path(), searchable));
        QVERIFY(QFile::setPermissions(QFileInfo(path).path(), searchable));
        QVERIFY(QFile::setPermissions(path, readable));
        {
            const UnprivilegedUser user;
            // Permission bits bind only a user without privileges, so the test requires one before
            // opening.
            QVERIFY(user.isUnprivileged());
            RegisterStore store;
            store.open(appDir);
            // format() stays 0: the store reads the old layout instead of adding ComFrom and
            // ComTill, and ComFrom reads as null.
            QCOMPARE(store.format(), 0);
            QCOMPARE(store.conditions().recordCount(), 2);
            QVERIFY(store.conditions().value(u"ComFrom").isNull());
            // conditionsOf(1) returns both fixture conditions of airline 1, and their validity
            // dates are empty.
            const ConditionList conditions = store.conditionQuery().conditionsOf(1);
            QCOMPARE(conditions.size(), 2);
            QVERIFY(conditions[0].validFrom.isNull() && conditions[1].validTill.isNull());
        }
        QVERIFY(QFile::setPermissions(dir.path(), searchable | QFile::WriteOwner));
        // Reading in format 0 leaves the file byte for byte as it was built.
        QCOMPARE(readFile(path), before);
    }
};

QTEST_GUILESS_MAIN(RegisterFormatTest)
#include "tst_registerformat.moc"
