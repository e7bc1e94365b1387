#include "postgresconnection.h"

#include "serverrecords.h"
#include "serverschema.h"
#include "store/heldvalue.h"
#include "store/storeerror.h"

using namespace Qt::StringLiterals;

namespace tarvex {

std::unique_ptr<AirlineSource> serverAirlineSource(PostgresConnection& store, bool withConditions);

namespace {

// The windows read one airline's conditions at a time, each reading a statement of its own.
class ServerConditionQuery : public ConditionQuery {
public:
    explicit ServerConditionQuery(PostgresConnection& connection)
        : m_connection(connection) {}

    void readConditionsOf(qint64 airlineId, ConditionList& conditions) override {
        m_connection.reconnectIfLost(RegisterTask::Read, kSubject);
        const ServerResult result =
            m_connection.server().run(u"SELECT %1 FROM tbComm WHERE ComId = ? ORDER BY id"_s.arg(
                                          schema::selectList(schema::tbComm(), m_connection.format())),
                                      {airlineId}, RegisterTask::Read, kSubject);
        const int count = resultRowCount(result.get());
        conditions.resize(count);
        for (int row = 0; row < count; ++row)
            readConditionRow(result.get(), row, conditions[row]);
    }

private:
    PostgresConnection& m_connection;
};

// Rows of a copy go in as they came. A percentage SQLite keeps as a real goes as the shortest
// text that gives the same real back, which the server's `numeric` keeps as written; the program
// reads both to the same four places.
class ServerRowInsert : public StoredRowInsert {
public:
    ServerRowInsert(ServerConnection& server, const TableDef& table)
        : m_server(server)
        , m_table(table)
        , m_sql(schema::insertStatement(table)) {}

    void insert(const QVariantList& row) override {
        const ServerResult result = m_server.tryRun(m_sql, row);
        if (!succeeded(result.get()))
            throw StoreError(u"Не удалось записать строку id %1 в %2 на сервере: %3"_s.arg(row.value(0).toLongLong())
                                 .arg(m_table.refusalSubject(), m_server.refusalOf(result.get()).engineText));
    }

private:
    ServerConnection& m_server;
    const TableDef& m_table;
    QString m_sql;
};

} // namespace

PostgresConnection::PostgresConnection(const ServerAddress& address, const QString& password)
    : m_server(address, password) {}

std::unique_ptr<PostgresConnection> PostgresConnection::open(const ServerAddress& address, const QString& password,
                                                             bool askWriteAccess) {
    std::unique_ptr<PostgresConnection> connection(new PostgresConnection(address, password));
    ServerConnection& server = connection->m_server;
    connection->m_place = serverRegisterPlace(server);
    connection->m_format = serverschema::registerFormat(server, connection->m_place);
    connection->requireColumns([&](const QString& table) { return serverschema::columnsOf(server, table); });
    serverschema::requireRegisterKeys(server, connection->m_place);
    if (askWriteAccess)
        connection->m_readOnlyReason = serverschema::writeRefusal(server, connection->m_place).value_or(QString());
    return connection;
}

PostgresConnection::~PostgresConnection() = default;

void PostgresConnection::setBusyTimeout(std::chrono::milliseconds timeout) {
    // A server makes a save wait only for another copy saving the same row; its 0 would mean
    // waiting for ever, and no wait at all is the least it takes.
    m_server.tryRun(u"SET lock_timeout = %1"_s.arg(std::max<qint64>(1, timeout.count())));
}

void PostgresConnection::waitUntilFreeForWriting() {
    // A server locks the rows a save writes, not the register: a save waits only for another
    // save of the same row.
    reconnectIfLost(RegisterTask::Begin);
}

void PostgresConnection::reconnectIfLost(RegisterTask task, const QString& subject) {
    m_server.reconnectIfLost(task, subject);
}

qint64 PostgresConnection::execute(const QString& sql, const QVariantList& parameters, RegisterTask task,
                                   const QString& subject) {
    return changedRows(m_server.run(sql, parameters, task, subject).get());
}

void PostgresConnection::beginWriting(RegisterTask task) {
    // The row read to check it is locked as it is read (RowLock::ForUpdate).
    execute(u"BEGIN"_s, {}, task);
}

void PostgresConnection::rollback() {
    m_server.tryRun(u"ROLLBACK"_s);
}

// Texts come as the UTF-8 bytes the server keeps and are decoded as a file's are; numbers come exact.
HeldRows PostgresConnection::readRows(const TableDef& table, std::optional<qint64> id, RowLock lock) {
    reconnectIfLost(RegisterTask::Read, table.refusalSubject());
    const ServerResult result =
        m_server.run(u"SELECT %1 FROM %2 %3 ORDER BY id%4"_s.arg(
                         schema::selectList(table, m_format), table.name, id ? u"WHERE id = ?"_s : QString(),
                         lock == RowLock::ForUpdate ? u" FOR UPDATE"_s : QString()),
                     id ? QVariantList{*id} : QVariantList(), RegisterTask::Read, table.refusalSubject());
    HeldRows rows(table);
    const int rowCount = resultRowCount(result.get());
    rows.reserve(rowCount);
    const int columnCount = int(table.columns.size());
    for (int row = 0; row < rowCount; ++row) {
        rows.appendNullRow();
        for (int c = 0; c < columnCount; ++c)
            rows.setValue(row, c, fromStorage(table.columns[c], resultValue(result.get(), row, c)));
    }
    return rows;
}

qint64 PostgresConnection::insertRow(const TableDef& table, const QStringList& names, const QVariantList& stored,
                                     RegisterTask task) {
    // The server gives the new id back with the row.
    const ServerResult result =
        m_server.run(u"INSERT INTO %1 (%2) VALUES (%3) RETURNING id"_s.arg(
                         table.name, names.join(u", "_s), QStringList(names.size(), u"?"_s).join(u", "_s)),
                     stored, task, table.refusalSubject());
    return resultValue(result.get(), 0, 0).toLongLong();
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
    const ServerResult result = m_server.run(sql, parameters, RegisterTask::Read, subject);
    QVariantList row(resultColumnCount(result.get()));
    for (int r = 0; r < resultRowCount(result.get()); ++r) {
        for (int c = 0; c < row.size(); ++c)
            row[c] = resultValue(result.get(), r, c);
        take(row);
    }
}

std::unique_ptr<StoredRowInsert> PostgresConnection::insertStoredRows(const TableDef& table) {
    return rowInsert(m_server, table);
}

std::unique_ptr<StoredRowInsert> PostgresConnection::rowInsert(ServerConnection& server, const TableDef& table) {
    return std::make_unique<ServerRowInsert>(server, table);
}

} // namespace tarvex
