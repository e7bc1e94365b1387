/*
 * Tests checkServerConnection and ServerConnection against a PostgreSQL server run by
 * PostgresServer. initTestCase builds three databases and four roles once, and each
 * checkSaysWhatHappened row points the check at one database and role, expecting one ServerOutcome
 * and a piece of its message. The other tests cover a password taken from PGPASSWORD or the
 * password file, exact round-trips of large numbers and non-ASCII text, the error a failed open
 * throws, and a server that is killed and started again.
 */
#include "store/postgresql/serverconnection.h"
#include "store/schema.h"
#include "support/postgresserver.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace tarvex;
using tarvex::testing::PostgresServer;

// Lets QTest::addColumn and QFETCH carry ServerOutcome values in data rows.
Q_DECLARE_METATYPE(tarvex::ServerOutcome)

namespace {

// Non-ASCII, so the password must survive UTF-8 encoding. checkSaysWhatHappened also asserts that
// no message ever repeats it.
const QString kPassword = u"пароль-агента"_s;

// The register's tables as bare shells: the check reads them, whatever their columns.
QString createRegisterTables(const QStringList& tables) {
    QString sql;
    // Statements are simply concatenated: {"a", "b"} gives "CREATE TABLE a (id bigint);CREATE
    // TABLE b (id bigint);".
    for (const QString& table : tables)
        sql += u"CREATE TABLE %1 (id bigint);"_s.arg(table);
    return sql;
}

QStringList registerTableNames() {
    // Names keep the order of schema::allTables(). The partial database gets only the first, so
    // its missing list is mid(1).
    QStringList names;
    for (const TableDef* table : schema::allTables())
        names << table->name;
    return names;
}

} // namespace

class TestServerConnection : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { TARVEX_REQUIRE_POSTGRESQL(m_server); }

    void checkSaysWhatHappened_data();
    void checkSaysWhatHappened();
    void passwordComesFromTheEnvironmentOrThePasswordFile();
    void numbersComeBackExactly();
    void failedOpenSaysWhy();
    void killedServerIsNoServerUntilItStartsAgain();

private:
    // Runs SQL in the given database as the server's own user and logs the server's problem, so a
    // failing QVERIFY shows why.
    bool setUp(const QString& sql, const QString& database = u"postgres"_s) {
        QString problem;
        const bool done = m_server.execute(sql, database, &problem);
        if (!done)
            qWarning("%s", qPrintable(problem));
        return done;
    }

    PostgresServer m_server;
};

void TestServerConnection::initTestCase() {
    if (!m_server.isRunning())
        return; // each test says why it does not run
    const QString password = kPassword;
    // CREATE DATABASE cannot run inside a transaction block, so each database needs its own setUp
    // call.
    for (const char* database : {"register", "empty", "partial"}) // psql sends each -c as one transaction
        QVERIFY(setUp(u"CREATE DATABASE "_s + QLatin1StringView(database)));
    // Each role drives one outcome. agent may connect and read. reader may connect but never gets
    // SELECT. barred is NOLOGIN. outsider may log in, but CONNECT on register is revoked from
    // PUBLIC and granted only to agent and reader.
    QVERIFY(setUp(u"CREATE ROLE agent LOGIN PASSWORD '%1';"
                  u"CREATE ROLE reader LOGIN PASSWORD 'r'; CREATE ROLE barred NOLOGIN PASSWORD 'b';"
                  u"CREATE ROLE outsider LOGIN PASSWORD 'o';"
                  u"REVOKE CONNECT ON DATABASE register FROM PUBLIC;"
                  u"GRANT CONNECT ON DATABASE register TO agent, reader;"_s.arg(password)));
    // GRANT ON ALL TABLES covers only tables that exist when it runs, so it must follow the CREATE
    // TABLE statements in the same string.
    QVERIFY(
        setUp(createRegisterTables(registerTableNames()) + u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO agent;"_s,
              u"register"_s));
    // partial lacks every table but the first, for the "some tables missing" row.
    QVERIFY(setUp(createRegisterTables({registerTableNames().first()}), u"partial"_s));
}

void TestServerConnection::checkSaysWhatHappened_data() {
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("serverThere");
    QTest::addColumn<ServerOutcome>("outcome");
    QTest::addColumn<QString>("saying"); // a part of the message
    const QString password = kPassword;
    QTest::newRow("connected") << u"register"_s << u"agent"_s << password << true << ServerOutcome::Connected
                               << u"таблицы реестра на месте"_s;
    // serverThere false makes the test spoil the host, so nothing answers.
    QTest::newRow("no server at the address")
        << u"register"_s << u"agent"_s << password << false << ServerOutcome::NoServer << u"Нет сервера PostgreSQL"_s;
    QTest::newRow("password needed") << u"register"_s << u"agent"_s << QString() << true
                                     << ServerOutcome::PasswordNeeded << u"требует пароль пользователя «agent»"_s;
    QTest::newRow("wrong password") << u"register"_s << u"agent"_s << u"не тот"_s << true
                                    << ServerOutcome::WrongPassword << u"не принял пароль пользователя «agent»"_s;
    // An unknown user yields the same outcome as a wrong password. Only the message tells the two
    // apart.
    QTest::newRow("unknown user") << u"register"_s << u"ghost"_s << u"x"_s << true << ServerOutcome::WrongPassword
                                  << u"такого пользователя нет"_s;
    QTest::newRow("no such database") << u"nowhere"_s << u"agent"_s << password << true << ServerOutcome::NoDatabase
                                      << u"нет базы данных «nowhere»"_s;
    QTest::newRow("role may not log in") << u"register"_s << u"barred"_s << u"b"_s << true << ServerOutcome::NoRights
                                         << u"«barred» не разрешено подключаться"_s;
    QTest::newRow("role may not connect to the database")
        << u"register"_s << u"outsider"_s << u"o"_s << true << ServerOutcome::NoRights
        << u"«outsider» не разрешено подключаться к базе данных «register»"_s;
    QTest::newRow("role may not read the tables") << u"register"_s << u"reader"_s << u"r"_s << true
                                                  << ServerOutcome::NoRights << u"нет права читать таблицы реестра"_s;
    QTest::newRow("empty database") << u"empty"_s << u"agent"_s << password << true << ServerOutcome::TablesMissing
                                    << u"«tarvex-cli init-db»"_s;
    // Expected text is the missing names joined by ", ": for tables A, B, C the message must
    // contain "B, C".
    QTest::newRow("some tables missing") << u"partial"_s << u"agent"_s << password << true
                                         << ServerOutcome::TablesMissing << registerTableNames().mid(1).join(u", "_s);
}

void TestServerConnection::checkSaysWhatHappened() {
    QFETCH(QString, database);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, serverThere);
    QFETCH(ServerOutcome, outcome);
    QFETCH(QString, saying);
    ServerAddress address = m_server.address(database, user);
    if (!serverThere)
        address.host += u"/nowhere"_s;
    const ServerCheck check = checkServerConnection(address, password);
    QVERIFY2(check.message.contains(saying), qPrintable(check.message));
    QCOMPARE(check.outcome, outcome);
    // asksForPassword must be true for exactly the two password outcomes and false for every other
    // row.
    QCOMPARE(check.asksForPassword(),
             outcome == ServerOutcome::PasswordNeeded || outcome == ServerOutcome::WrongPassword);
    QVERIFY(!check.message.contains(kPassword));
}

void TestServerConnection::passwordComesFromTheEnvironmentOrThePasswordFile() {
    const ServerAddress address = m_server.address(u"register"_s, u"agent"_s);
    qputenv("PGPASSWORD", kPassword.toUtf8());
    const ServerCheck fromEnvironment = checkServerConnection(address, QString());
    // Unset before the QCOMPARE, because a failing QCOMPARE returns at once and would leave
    // PGPASSWORD set for later tests.
    qunsetenv("PGPASSWORD");
    QCOMPARE(fromEnvironment.outcome, ServerOutcome::Connected);

    QFile passwords(m_server.passwordFile());
    QVERIFY(passwords.open(QIODevice::WriteOnly));
    // Password-file line format is host:port:database:user:password, with * matching any host and
    // port.
    QVERIFY(passwords.write(u"*:*:register:agent:%1\n"_s.arg(kPassword).toUtf8()) > 0);
    passwords.close();
    QVERIFY(passwords.setPermissions(QFile::ReadOwner | QFile::WriteOwner)); // libpq ignores a file others can read
    const ServerCheck fromFile = checkServerConnection(address, QString());
    // Removed before comparing, for the same reason PGPASSWORD is unset early.
    QVERIFY(passwords.remove());
    QCOMPARE(fromFile.outcome, ServerOutcome::Connected);
}

void TestServerConnection::numbersComeBackExactly() {
    ServerConnection server(m_server.address(u"register"_s, u"agent"_s), kPassword);
    // The ? placeholder is bound to the single list value, so the fourth column round-trips a
    // parameter rather than a literal.
    const ServerResult result =
        server.tryRun(u"SELECT 12345678901234567.8901::numeric, 9007199254740993::bigint, 'Аэрофлот'::text, ?::text"_s,
                      {u"Ключ «№1»"_s});
    QVERIFY(succeeded(result.get()));
    // Compared as a string because 22 significant digits exceed what a double holds exactly.
    QCOMPARE(resultValue(result.get(), 0, 0).toString(), u"12345678901234567.8901"_s);
    QCOMPARE(resultValue(result.get(), 0, 1).toLongLong(), 9007199254740993LL); // one past a double's exact range
    QCOMPARE(resultValue(result.get(), 0, 2).toString(), u"Аэрофлот"_s);
    QCOMPARE(resultValue(result.get(), 0, 3).toString(), u"Ключ «№1»"_s);
}

void TestServerConnection::failedOpenSaysWhy() {
    try {
        // The constructor runs the check and throws ServerConnectionError carrying it, so reaching
        // QFAIL means the open succeeded.
        ServerConnection server(m_server.address(u"register"_s, u"agent"_s), u"не тот"_s);
        QFAIL("a wrong password opened the connection");
    } catch (const ServerConnectionError& error) {
        QCOMPARE(error.check().outcome, ServerOutcome::WrongPassword);
        QCOMPARE(error.message(), error.check().message);
    }

    ServerAddress badPort = m_server.address(u"register"_s);
    // 70000 is above the highest TCP port, 65535, so the address itself is rejected as BadAddress
    // rather than giving NoServer.
    badPort.port = 70000;
    QCOMPARE(checkServerConnection(badPort, QString()).outcome, ServerOutcome::BadAddress);
}

void TestServerConnection::killedServerIsNoServerUntilItStartsAgain() {
    const ServerAddress address = m_server.address(u"register"_s, u"agent"_s);
    m_server.kill();
    QVERIFY(!m_server.isRunning());
    QCOMPARE(checkServerConnection(address, kPassword).outcome, ServerOutcome::NoServer);
    // The server must start again for the final Connected check, and the test fails with the
    // server's problem if it does not.
    QVERIFY2(m_server.start(), qPrintable(m_server.problem()));
    QCOMPARE(checkServerConnection(address, kPassword).outcome, ServerOutcome::Connected);
}

QTEST_GUILESS_MAIN(TestServerConnection)
#include "tst_serverconnection.moc"
