#include "postgresconnection.h"

#include "serverconnection.h"
#include "serverrecords.h"
#include "serverrefusal.h"
#include "serverschema.h"
#include "store/heldvalue.h"
#include "store/storedutf8.h"
#include "store/storeerror.h"

#include <QLocale>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace tarvex {

std::unique_ptr<AirlineSource> serverAirlineSource(PostgresConnection& store, bool withConditions);

namespace {

// A value of the server in the form SQLite gives it (storedValue()): NULL an invalid QVariant,
// and a text, which comes as its UTF-8 bytes, a QString that is empty, not null, when empty.
QVariant serverValue(const QVariant& stored) {
    if (stored.isNull())
        return {};
    if (stored.typeId() != QMetaType::QByteArray)
        return stored;
    const QString text = storedUtf8(*static_cast<const QByteArray*>(stored.constData()));
    return text.isNull() ? QString(u""_s) : text;
}

// The windows read one airline's conditions at a time, so the statement is made for each
// reading: one kept prepared would not survive a connection made again.
class ServerConditionQuery : public ConditionQuery {
public:
    explicit ServerConditionQuery(PostgresConnection& connection)
        : m_connection(connection) {}

    void readConditionsOf(qint64 airlineId, ConditionList& conditions) override {
        m_connection.reconnectIfLost(RegisterTask::Read, kSubject);
        QSqlQuery select(m_connection.database());
        select.setForwardOnly(true);
        const QString sql = u"SELECT %1 FROM tbComm WHERE ComId = ? ORDER BY id"_s.arg(
            serverschema::selectList(schema::tbComm(), m_connection.format()));
        if (!select.prepare(sql))
            fail(select);
        select.addBindValue(airlineId);
        if (!select.exec())
            fail(select);
        qsizetype count = 0;
        while (select.next()) {
            if (count == conditions.size())
                conditions.emplace_back();
            readConditionRow(select, 0, conditions[count++]);
        }
        if (select.lastError().isValid())
            fail(select);
        conditions.resize(count);
    }

private:
    [[noreturn]] static void fail(const QSqlQuery& select) {
        throw refusalError(RegisterTask::Read, serverRefusalOf(select.lastError()), kSubject);
    }

    PostgresConnection& m_connection;
};

// Rows of a copy go in as they came. A percentage SQLite keeps as a real goes as the shortest
// text that gives the same real back, which the server's `numeric` keeps as written; the program
// reads both to the same four places.
class ServerRowInsert : public StoredRowInsert {
public:
    ServerRowInsert(const QSqlDatabase& database, const TableDef& table)
        : m_table(table)
        , m_insert(database) {
        if (!m_insert.prepare(schema::insertStatement(table)))
            throw failure(u"записать "_s + table.refusalSubject());
    }

    void insert(const QVariantList& row) override {
        for (int i = 0; i < row.size(); ++i) {
            const bool exact = m_table.column(i).kind == ColumnKind::Decimal && row[i].typeId() == QMetaType::Double;
            m_insert.bindValue(i, exact ? QString::number(row[i].toDouble(), 'g', QLocale::FloatingPointShortest)
                                        : row[i]);
        }
        if (!m_insert.exec())
            throw failure(u"записать строку id %1 в %2"_s.arg(row.value(0).toLongLong()).arg(m_table.refusalSubject()));
    }

private:
    StoreError failure(const QString& what) const {
        return StoreError(u"Не удалось %1 на сервере: %2"_s.arg(what, m_insert.lastError().databaseText()));
    }

    const TableDef& m_table;
    QSqlQuery m_insert;
};

} // namespace

std::unique_ptr<PostgresConnection> PostgresConnection::open(const ServerAddress& address, const QString& password,
                                                             const QString& name, bool askWriteAccess) {
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection);
    connection->m_database = openServerConnection(address, password, name);
    QSqlDatabase& database = connection->m_database;
    connection->m_place = serverRegisterPlace(database, address);
    connection->m_format = serverschema::registerFormat(database, connection->m_place);
    connection->requireColumns([&](const QString& table) { return serverschema::columnsOf(database, table); });
    serverschema::requireRegisterKeys(database, connection->m_place);
    if (askWriteAccess)
        connection->m_readOnlyReason = serverschema::writeRefusal(database, connection->m_place).value_or(QString());
    return connection;
}

PostgresConnection::~PostgresConnection() {
    m_conditionQuery.reset();
    if (!m_database.isValid())
        return;
    const QString name = m_database.connectionName();
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}

void PostgresConnection::setBusyTimeout(std::chrono::milliseconds timeout) {
    // A server makes a save wait only for another copy saving the same row; its 0 would mean
    // waiting for ever, and no wait at all is the least it takes.
    QSqlQuery(m_database).exec(u"SET lock_timeout = %1"_s.arg(std::max<qint64>(1, timeout.count())));
}

void PostgresConnection::waitUntilFreeForWriting() {
    // A server locks the rows a save writes, not the register: a save waits only for another
    // save of the same row.
    reconnectIfLost(RegisterTask::Begin);
}

void PostgresConnection::reconnectIfLost(RegisterTask task, const QString& subject) {
    tarvex::reconnectIfLost(m_database, task, subject);
}

qint64 PostgresConnection::execute(const QString& sql, const QVariantList& parameters, RegisterTask task,
                                   const QString& subject) {
    QSqlQuery query(m_database);
    // Qt's driver prepares a statement as an SQL PREPARE, which a transaction's own statements do not take.
    const bool done = parameters.isEmpty() ? query.exec(sql) : [&] {
        if (!query.prepare(sql))
            return false;
        for (const QVariant& value : parameters)
            query.addBindValue(value);
        return query.exec();
    }();
    if (!done)
        throw refusalError(task, serverRefusalOf(query.lastError()), subject);
    return query.numRowsAffected();
}

void PostgresConnection::beginWriting(RegisterTask task) {
    // The row read to check it is locked as it is read (RowLock::ForUpdate).
    execute(u"BEGIN"_s, {}, task);
}

void PostgresConnection::rollback() {
    QSqlQuery(m_database).exec(u"ROLLBACK"_s);
}

// Texts come as their UTF-8 bytes (serverschema::selectList()) and are decoded as a file's are; numbers come exact.
HeldRows PostgresConnection::readRows(const TableDef& table, std::optional<qint64> id, RowLock lock) {
    reconnectIfLost(RegisterTask::Read, table.refusalSubject());
    QSqlQuery select(m_database);
    select.setForwardOnly(true);
    const auto fail = [&] {
        throw refusalError(RegisterTask::Read, serverRefusalOf(select.lastError()), table.refusalSubject());
    };
    const QString sql = u"SELECT %1 FROM %2 %3 ORDER BY id%4"_s.arg(
        serverschema::selectList(table, m_format), table.name, id ? u"WHERE id = ?"_s : QString(),
        lock == RowLock::ForUpdate ? u" FOR UPDATE"_s : QString());
    if (!select.prepare(sql))
        fail();
    if (id)
        select.addBindValue(*id);
    if (!select.exec())
        fail();
    HeldRows rows(table);
    const int columnCount = int(table.columns.size());
    while (select.next()) {
        rows.appendNullRow();
        for (int c = 0; c < columnCount; ++c)
            rows.setValue(rows.size() - 1, c, fromStorage(table.columns[c], serverValue(select.value(c))));
    }
    if (select.lastError().isValid()) // rows cut short by a lost connection
        fail();
    return rows;
}

qint64 PostgresConnection::insertRow(const TableDef& table, const QStringList& names, const QVariantList& stored,
                                     RegisterTask task) {
    QSqlQuery query(m_database);
    const auto fail = [&] { throw refusalError(task, serverRefusalOf(query.lastError()), table.refusalSubject()); };
    // The server gives the new id back with the row.
    if (!query.prepare(u"INSERT INTO %1 (%2) VALUES (%3) RETURNING id"_s.arg(
            table.name, names.join(u", "_s), QStringList(names.size(), u"?"_s).join(u", "_s))))
        fail();
    for (const QVariant& value : stored)
        query.addBindValue(value);
    if (!query.exec() || !query.next())
        fail();
    return query.value(0).toLongLong();
}

ConditionQuery& PostgresConnection::conditionQuery() {
    if (!m_conditionQuery)
        m_conditionQuery = std::make_unique<ServerConditionQuery>(*this);
    return *m_conditionQuery;
}

std::unique_ptr<AirlineSource> PostgresConnection::airlineSource(bool withConditions) {
    return serverAirlineSource(*this, withConditions);
}

void PostgresConnection::forEachStoredRow(const QString& sql, const QVariantList& parameters, const QString& subject,
                                          const std::function<void(const QVariantList& row)>& take) {
    reconnectIfLost(RegisterTask::Read, subject);
    QSqlQuery select(m_database);
    select.setForwardOnly(true);
    const auto fail = [&] {
        throw refusalError(RegisterTask::Read, serverRefusalOf(select.lastError()), subject);
    };
    if (!select.prepare(sql))
        fail();
    for (const QVariant& value : parameters)
        select.addBindValue(value);
    if (!select.exec())
        fail();
    QVariantList row;
    while (select.next()) {
        row.resize(select.record().count());
        for (int c = 0; c < row.size(); ++c)
            row[c] = serverValue(select.value(c));
        take(row);
    }
    if (select.lastError().isValid())
        fail();
}

std::unique_ptr<StoredRowInsert> PostgresConnection::insertStoredRows(const TableDef& table) {
    return rowInsert(m_database, table);
}

std::unique_ptr<StoredRowInsert> PostgresConnection::rowInsert(const QSqlDatabase& database, const TableDef& table) {
    return std::make_unique<ServerRowInsert>(database, table);
}

} // namespace tarvex
