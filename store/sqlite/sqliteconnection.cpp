#include "sqliteconnection.h"

#include "registerformat.h"
#include "registerintegrity.h"
#include "registerkeys.h"
#include "registerwriteaccess.h"
#include "sqliterecords.h"
#include "sqliterefusal.h"
#include "sqlitestatement.h"
#include "store/heldvalue.h"
#include "store/storeerror.h"

#include "common/pathstatus.h"

#include <QFileInfo>
#include <QUrl>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tarvex {

std::unique_ptr<AirlineSource> sqliteAirlineSource(const SqliteConnection& connection);

namespace {

// Why the first read of the register failed, in the user's words.
StoreError readFailure(const QString& path, sqlite3* handle) {
    const EngineRefusal refusal = sqliteRefusalOf(handle);
    switch (refusal.resultCode & 0xff) {
    case SQLITE_READONLY: // the file may not be written
    case SQLITE_IOERR:    // the journal may not be deleted once the file is restored
        // A journal left by a write that was cut off must be rolled back before anyone may read the file.
        if (QFileInfo::exists(path + u"-journal"_s)) {
            return StoreError(u"В базе данных %1 осталась прерванная запись (журнал %2-journal), и её нельзя откатить: "
                              u"нужны права на запись в файл базы данных и в его каталог (SQLite: %3)"_s.arg(
                                  path, QFileInfo(path).fileName(), refusal.engineText),
                              refusal);
        }
        break;
    case SQLITE_NOTADB:
        return StoreError(u"Файл %1 не является базой данных Tarvex (SQLite: %2)"_s.arg(path, refusal.engineText),
                          refusal);
    }
    return refusalError(RegisterTask::Open, refusal, path);
}

// What stands at the register's path, when it is not a file SQLite may open.
void requireRegularFile(const QString& path) {
    const PathStatus status = pathStatus(path);
    switch (status.kind) {
    case PathStatus::Kind::Missing:
        throw StoreError(u"Файл базы данных не найден: %1"_s.arg(path));
    case PathStatus::Kind::Folder:
        throw StoreError(u"Вместо файла базы данных найден каталог: %1"_s.arg(path));
    case PathStatus::Kind::OtherKind: // opening a pipe would wait for a writer forever
        throw StoreError(
            u"Вместо файла базы данных найден не обычный файл (канал, устройство или сокет): %1"_s.arg(path));
    case PathStatus::Kind::Unreachable:
        throw StoreError(u"Нет доступа к файлу базы данных %1: %2"_s.arg(path, status.reason()));
    case PathStatus::Kind::File:
        break;
    }
}

// Reads one airline's conditions through one statement kept prepared, straight from SQLite.
class SqliteConditionQuery : public ConditionQuery {
public:
    SqliteConditionQuery(sqlite3* handle, int format)
        : m_handle(handle)
        , m_sql(u"SELECT %1 FROM tbComm WHERE ComId = ? ORDER BY id"_s.arg(schema::selectList(schema::tbComm(), format))
                    .toUtf8()) {}
    ~SqliteConditionQuery() override { sqlite3_finalize(m_statement); }

    void readConditionsOf(qint64 airlineId, ConditionList& conditions) override {
        if (!m_statement && sqlite3_prepare_v2(m_handle, m_sql.constData(), -1, &m_statement, nullptr) != SQLITE_OK) {
            m_statement = nullptr;
            fail(sqliteRefusalOf(m_handle));
        }
        sqlite3_reset(m_statement);
        sqlite3_bind_int64(m_statement, 1, airlineId);
        // Resets the statement however the reading ends, which lets go of the read lock.
        const struct ResetWhenDone {
            sqlite3_stmt*& statement;
            ~ResetWhenDone() { sqlite3_reset(statement); }
        } reset{m_statement};

        // The records already in the list are overwritten in place, so their texts are
        // decoded into the storage the previous airline's texts left.
        qsizetype count = 0;
        int step;
        while ((step = sqlite3_step(m_statement)) == SQLITE_ROW) {
            if (count == conditions.size())
                conditions.emplace_back();
            readConditionRow(m_statement, 0, conditions[count++]);
        }
        if (step != SQLITE_DONE) {
            const EngineRefusal refusal = sqliteRefusalOf(m_handle);
            // A statement prepared before the schema changed under it cannot recover.
            sqlite3_finalize(m_statement);
            m_statement = nullptr;
            fail(refusal);
        }
        conditions.resize(count);
    }

private:
    [[noreturn]] static void fail(const EngineRefusal& refusal) {
        throw refusalError(RegisterTask::Read, refusal, kSubject);
    }

    sqlite3* m_handle;
    QByteArray m_sql;
    sqlite3_stmt* m_statement = nullptr;
};

// Rows of a copy go in as they came: whole numbers and reals as such, a text as its UTF-8 bytes. An exact number
// that comes as its text takes the column's NUMERIC affinity: the number of it that SQLite would have stored, as
// for any number written as text.
class SqliteRowInsert : public StoredRowInsert {
public:
    SqliteRowInsert(sqlite3* handle, const TableDef& table, const QString& place)
        : m_handle(handle)
        , m_place(place)
        , m_statement(handle, schema::insertStatement(table).toUtf8(), table.refusalSubject()) {}

    void insert(const QVariantList& row) override {
        sqlite3_stmt* insert = m_statement.get();
        for (int i = 0; i < row.size(); ++i) {
            const QVariant& value = row[i];
            if (value.isNull()) {
                sqlite3_bind_null(insert, i + 1);
            } else if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int) {
                sqlite3_bind_int64(insert, i + 1, value.toLongLong());
            } else if (value.typeId() == QMetaType::Double) {
                sqlite3_bind_double(insert, i + 1, value.toDouble());
            } else {
                // A server's text comes as its UTF-8 bytes (serverschema::selectList()) and goes in as it is.
                const QByteArray utf8 =
                    value.typeId() == QMetaType::QByteArray ? value.toByteArray() : value.toString().toUtf8();
                sqlite3_bind_text(insert, i + 1, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
            }
        }
        if (sqlite3_step(insert) != SQLITE_DONE)
            throw refusalError(RegisterTask::Save, sqliteRefusalOf(m_handle), m_place);
        sqlite3_reset(insert);
    }

private:
    sqlite3* m_handle;
    QString m_place;
    SqliteStatement m_statement;
};

} // namespace

SqliteConnection::~SqliteConnection() {
    m_conditionQuery.reset();
    sqlite3_close_v2(m_handle);
}

void SqliteConnection::openUri(const QByteArray& uri, int flags) {
    if (sqlite3_open_v2(uri.constData(), &m_handle, flags | SQLITE_OPEN_URI, nullptr) != SQLITE_OK) {
        // A handle is made even when the opening fails: it holds the reason.
        if (!m_handle)
            throw StoreError(u"Не удалось открыть базу данных %1: не хватает памяти"_s.arg(m_place));
        throw refusalError(RegisterTask::Open, sqliteRefusalOf(m_handle), m_place);
    }
    sqlite3_extended_result_codes(m_handle, 1);
}

std::unique_ptr<SqliteConnection> SqliteConnection::openFile(const QString& path,
                                                             std::chrono::milliseconds busyTimeout) {
    requireRegularFile(path);
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection);
    connection->m_place = path;
    const QString readOnlyReason = registerWriteRefusal(path).value_or(QString());
    // mode=rw opens an existing file for reading and writing and never creates one; mode=ro
    // makes SQLite itself refuse every write.
    connection->openUri(QUrl::fromLocalFile(path).toEncoded() + (readOnlyReason.isEmpty() ? "?mode=rw" : "?mode=ro"),
                        readOnlyReason.isEmpty() ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY);
    // Another program writing at the same moment makes this one wait, not fail.
    connection->setBusyTimeout(busyTimeout);

    // Everything that refuses a file is checked before a format step may change it.
    sqlite3* handle = connection->m_handle;
    connection->m_format = connection->readFormat();
    requireKnownFormat(path, connection->m_format);
    requireLengthAsPromised(handle, path);
    connection->requireColumns([&](const QString& table) { return connection->columnsOf(table); });
    requireRegisterKeys(handle, path);
    connection->m_format = bringToCurrentFormat(handle, path, connection->m_format);
    // A walk reads the conditions in the airlines' order, all over the file: pages that
    // fall out of SQLite's default 2 MB cache are read again and again. A register of
    // 10,000 airlines fits in 16 MB, which is only taken as the file needs it.
    sqlite3_exec(handle, "PRAGMA cache_size = -16384", nullptr, nullptr, nullptr);
    connection->m_readOnlyReason = readOnlyReason;
    return connection;
}

std::unique_ptr<SqliteConnection> SqliteConnection::openInMemory(const QString& place) {
    std::unique_ptr<SqliteConnection> connection(new SqliteConnection);
    connection->m_place = place;
    connection->openUri(":memory:", SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    QStringList statements{u"BEGIN"_s};
    statements << schema::createStatements() << u"COMMIT"_s;
    for (const QString& statement : std::as_const(statements))
        connection->execute(statement, {}, RegisterTask::Save, place);
    return connection;
}

// The first read of the file: what makes it unreadable is said here.
int SqliteConnection::readFormat() {
    sqlite3_stmt* pragma = nullptr;
    if (sqlite3_prepare_v2(m_handle, "PRAGMA user_version", -1, &pragma, nullptr) != SQLITE_OK ||
        sqlite3_step(pragma) != SQLITE_ROW) {
        sqlite3_finalize(pragma);
        throw readFailure(m_place, m_handle);
    }
    const int format = sqlite3_column_int(pragma, 0);
    sqlite3_finalize(pragma);
    return format;
}

QStringList SqliteConnection::columnsOf(const QString& table) {
    QStringList present;
    forEachStoredRow(u"PRAGMA table_info(%1)"_s.arg(table), {}, table,
                     [&](const QVariantList& row) { present << row.value(1).toString(); });
    return present;
}

void SqliteConnection::setBusyTimeout(std::chrono::milliseconds timeout) {
    sqlite3_busy_timeout(m_handle, int(timeout.count()));
}

void SqliteConnection::waitUntilFreeForWriting() {
    // An immediate transaction takes the write lock at once, waiting as any write would; it
    // writes nothing, so letting go of it changes nothing.
    beginWriting(RegisterTask::Begin);
    execute(u"ROLLBACK"_s, {}, RegisterTask::Begin);
}

qint64 SqliteConnection::execute(const QString& sql, const QVariantList& parameters, RegisterTask task,
                                 const QString& subject) {
    sqlite3_stmt* statement = nullptr;
    const QByteArray utf8 = sql.toUtf8();
    const auto fail = [&] {
        const EngineRefusal refusal = sqliteRefusalOf(m_handle);
        sqlite3_finalize(statement);
        return refusalError(task, refusal, subject);
    };
    if (sqlite3_prepare_v2(m_handle, utf8.constData(), int(utf8.size()), &statement, nullptr) != SQLITE_OK)
        throw fail();
    for (int i = 0; i < parameters.size(); ++i)
        bindStoredValue(statement, i + 1, parameters[i]);
    int step;
    while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
    }
    if (step != SQLITE_DONE)
        throw fail();
    sqlite3_finalize(statement);
    return sqlite3_changes64(m_handle);
}

void SqliteConnection::beginWriting(RegisterTask task) {
    // The file's write lock is taken at once: a row read to check it stays as read until the commit.
    execute(u"BEGIN IMMEDIATE"_s, {}, task);
}

void SqliteConnection::rollback() {
    if (!sqlite3_get_autocommit(m_handle))
        sqlite3_exec(m_handle, "ROLLBACK", nullptr, nullptr, nullptr);
}

HeldRows SqliteConnection::readRows(const TableDef& table, std::optional<qint64> id, RowLock) {
    sqlite3* handle = m_handle;
    const SqliteStatement select(
        handle,
        u"SELECT %1 FROM %2 %3 ORDER BY id"_s
            .arg(schema::selectList(table, m_format), table.name, id ? u"WHERE id = ?"_s : QString())
            .toUtf8(),
        table.refusalSubject());
    if (id)
        sqlite3_bind_int64(select.get(), 1, *id);
    HeldRows rows(table);
    if (!id) {
        // The rows are held column by column: each column's array is made to their number at once, not grown.
        const SqliteStatement count(handle, "SELECT COUNT(*) FROM " + table.name.toUtf8(), table.refusalSubject());
        if (sqlite3_step(count.get()) == SQLITE_ROW)
            rows.reserve(sqlite3_column_int(count.get(), 0));
    }
    // The texts of text columns and the whole numbers their columns hold, nearly every value, go
    // into the rows as they are; any other value takes the general rule of fromStorage().
    const int columnCount = int(table.columns.size());
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        rows.appendNullRow();
        const int row = rows.size() - 1;
        for (int c = 0; c < columnCount; ++c) {
            const ColumnDef& column = table.columns[c];
            const int type = sqlite3_column_type(select.get(), c);
            if (type == SQLITE_NULL)
                continue;
            if (type == SQLITE_TEXT && (column.kind == ColumnKind::Text || column.kind == ColumnKind::Memo)) {
                rows.setText(row, c, compactStoredText(select.get(), c));
                continue;
            }
            if (type == SQLITE_INTEGER) {
                const qint64 number = sqlite3_column_int64(select.get(), c);
                if (holdsWhole(column, number) || column.kind == ColumnKind::Boolean) {
                    rows.setWhole(row, c, number);
                    continue;
                }
            }
            rows.setValue(row, c, fromStorage(column, storedValue(select.get(), c)));
        }
    }
    if (step != SQLITE_DONE)
        throw refusalError(RegisterTask::Read, sqliteRefusalOf(handle), table.refusalSubject());
    return rows;
}

qint64 SqliteConnection::insertRow(const TableDef& table, const QStringList& names, const QVariantList& stored,
                                   RegisterTask task) {
    execute(u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(table.name, names.join(u", "_s),
                                                     QStringList(names.size(), u"?"_s).join(u", "_s)),
            stored, task, table.refusalSubject());
    return sqlite3_last_insert_rowid(m_handle); // the file keeps it as the connection's last row
}

ConditionQuery& SqliteConnection::conditionQuery() {
    if (!m_conditionQuery)
        m_conditionQuery = std::make_unique<SqliteConditionQuery>(m_handle, m_format);
    return *m_conditionQuery;
}

std::unique_ptr<AirlineSource> SqliteConnection::airlineSource(bool) {
    return sqliteAirlineSource(*this);
}

void SqliteConnection::forEachStoredRow(const QString& sql, const QVariantList& parameters, const QString& subject,
                                        const std::function<void(const QVariantList& row)>& take) {
    sqlite3* handle = m_handle;
    const SqliteStatement select(handle, sql.toUtf8(), subject);
    for (int i = 0; i < parameters.size(); ++i)
        bindStoredValue(select.get(), i + 1, parameters[i]);
    const int columns = sqlite3_column_count(select.get());
    QVariantList row(columns);
    int step;
    while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
        for (int c = 0; c < columns; ++c)
            row[c] = storedValue(select.get(), c);
        take(row);
    }
    if (step != SQLITE_DONE)
        throw refusalError(RegisterTask::Read, sqliteRefusalOf(handle), subject);
}

std::unique_ptr<StoredRowInsert> SqliteConnection::insertStoredRows(const TableDef& table) {
    return std::make_unique<SqliteRowInsert>(m_handle, table, m_place);
}

void SqliteConnection::requireIntact() {
    requireIntactRegister(m_handle, m_place);
}

} // namespace tarvex
