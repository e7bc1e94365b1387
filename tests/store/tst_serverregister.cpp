/*
 * Tests RegisterStore::openServer on fresh databases built from serverschema::createStatements,
 * each row then altered by one SQL statement. Every altered schema must make opening throw a
 * StoreError whose message names the problem, leaving the store closed. The untouched schema must
 * open and report kRegisterFormat and a place naming PostgreSQL and the database.
 */
#include "store/postgresql/serverconnection.h"
#include "store/postgresql/serverschema.h"
#include "store/registerstore.h"
#include "support/postgresserver.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace tarvex;
using tarvex::testing::PostgresServer;

// Opening the register on the server: what stands in the way is said as for a register file.
class TestServerRegister : public QObject {
    Q_OBJECT

private slots:
    void init() { TARVEX_REQUIRE_POSTGRESQL(m_server); }

    void openRefusesWhatIsNoRegister_data();
    void openRefusesWhatIsNoRegister();
    void openReadsTheFormat();

private:
    // A new database holding the register's tables, changed by `change`.
    QString registerDatabase(const QString& change) {
        // The counter gives every call its own database, so rows never share schema changes: the
        // first call makes register1, the next register2.
        const QString database = u"register%1"_s.arg(++m_databases);
        if (!m_server.execute(u"CREATE DATABASE "_s + database))
            return {};
        QString problem;
        // The change is appended after all create statements, so it always acts on a complete
        // register schema.
        if (!m_server.execute(serverschema::createStatements().join(u";\n"_s) + u";\n"_s + change, database,
                              &problem)) {
            qWarning("%s", qPrintable(problem));
            // An empty name signals failure, which callers check with isEmpty.
            return {};
        }
        return database;
    }

    PostgresServer m_server;
    int m_databases = 0;
};

void TestServerRegister::openRefusesWhatIsNoRegister_data() {
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("message");
    // With all three tables dropped, the message must name tbMain, so the airline table is
    // reported first.
    QTest::newRow("no tables") << u"DROP TABLE tbMain, tbComm, tbFee"_s << u"нет таблицы авиакомпаний (tbMain)"_s;
    QTest::newRow("no fee table") << u"DROP TABLE tbFee"_s << u"нет таблицы сервисных сборов (tbFee)"_s;
    QTest::newRow("column missing") << u"ALTER TABLE tbComm DROP COLUMN ComTill"_s
                                    << u"В таблице условий комиссии (tbComm) базы данных «%1» на сервере PostgreSQL"_s;
    // The register format is read from tbMain's table comment, so a NULL comment means the
    // database is not marked as a register.
    QTest::newRow("no format") << u"COMMENT ON TABLE tbMain IS NULL"_s << u"не помечена как реестр Tarvex"_s;
    QTest::newRow("later format") << u"COMMENT ON TABLE tbMain IS 'Tarvex register format 99'"_s
                                  << u"более новой версией Tarvex (формат 99"_s;
    QTest::newRow("airline ids without their key")
        << u"ALTER TABLE tbMain DROP CONSTRAINT tbmain_pkey"_s
        << u"В таблице авиакомпаний (tbMain) базы данных «%1» на сервере PostgreSQL"_s;
    QTest::newRow("condition owners kept as text")
        << u"ALTER TABLE tbComm ALTER COLUMN ComId TYPE text"_s << u"поле «ComId» имеет тип text, а не целое число"_s;
    QTest::newRow("fee ids without their key")
        << u"ALTER TABLE tbFee DROP CONSTRAINT tbfee_pkey"_s << u"поле «id» не является первичным ключом"_s;
}

void TestServerRegister::openRefusesWhatIsNoRegister() {
    QFETCH(QString, change);
    QFETCH(QString, message);
    const QString database = registerDatabase(change);
    QVERIFY(!database.isEmpty());
    RegisterStore store;
    try {
        store.openServer(m_server.address(database));
        QFAIL("opened");
    } catch (const StoreError& error) {
        // Only messages containing %1 get the database name substituted. The others are matched as
        // they stand.
        QVERIFY2(error.message().contains(message.contains(u"%1"_s) ? message.arg(database) : message),
                 qPrintable(error.message()));
    }
    // A refused open must leave nothing open behind it.
    QVERIFY(!store.isOpen());
}

void TestServerRegister::openReadsTheFormat() {
    const QString database = registerDatabase({});
    QVERIFY(!database.isEmpty());
    RegisterStore store;
    store.openServer(m_server.address(database));
    QVERIFY(store.isOpen());
    QVERIFY2(store.place().contains(u"PostgreSQL"_s), qPrintable(store.place()));
    QCOMPARE(store.format(), kRegisterFormat);
    QVERIFY2(store.place().contains(database), qPrintable(store.place()));
}

QTEST_GUILESS_MAIN(TestServerRegister)
#include "tst_serverregister.moc"
