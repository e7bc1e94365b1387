/*
 * Wraps one libpq connection to the register's server: it logs in through logInToServer(), sends
 * statements with their values as texts, and reads results back as QVariants typed by the server's
 * column types. A result that did not succeed becomes an EngineRefusal carrying the SQLSTATE and
 * the server's primary message; run() throws from it, and checkTables() uses it to tell missing
 * tables from forbidden ones. The address and password are kept so that reconnectIfLost() can log
 * in again and swap the handle in place. checkServerConnection() joins the login and the table
 * check into one ServerCheck without throwing.
 */
#include "serverconnection.h"

#include "libpq.h"
#include "serverrefusal.h"
#include "store/schema.h"
#include "store/storedutf8.h"

#include <QByteArrayList>
#include <QLocale>
#include <QStringList>

#include <vector>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// Type numbers of the server's built-in types (pg_type.oid), which do not change between versions.
constexpr Oid kBool = 16;
constexpr Oid kInt8 = 20;
constexpr Oid kInt2 = 21;
constexpr Oid kInt4 = 23;
constexpr Oid kFloat4 = 700;
constexpr Oid kFloat8 = 701;

// The statement with each `?` outside a quoted text numbered as libpq wants it: $1, $2, …
QByteArray numberedParameters(const QString& sql) {
    QString numbered;
    numbered.reserve(sql.size() + 8);
    bool quoted = false;
    int parameter = 0;
    for (const QChar c : sql) {
        // The quote is checked before the `?` test, so the quote itself is copied unchanged.
        if (c == u'\'')
            quoted = !quoted;
        if (c == u'?' && !quoted)
            numbered += u'$' + QString::number(++parameter);
        else
            numbered += c;
    }
    return numbered.toUtf8();
}

// A value as the text the server reads it from; nothing for NULL.
std::optional<QByteArray> parameterText(const QVariant& value) {
    // A null value is later sent as a null pointer in execParams' values, which the server reads
    // as SQL NULL.
    if (value.isNull())
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::Bool:
        // The server's boolean input accepts "1" and "0".
        return QByteArray(value.toBool() ? "1" : "0");
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        // UInt is widened to qint64, so a value above INT_MAX keeps its sign.
        return QByteArray::number(value.toLongLong());
    case QMetaType::Double:
        // The shortest form that reads back to the same double, with a '.' whatever the locale:
        // 0.1 goes as "0.1", not "0.10000000000000001".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toUtf8();
    case QMetaType::QByteArray:
        return value.toByteArray();
    default:
        return value.toString().toUtf8();
    }
}

// The state of the register's tables as the connected role sees them.
ServerCheck checkTables(ServerConnection& connection) {
    QStringList missing;
    QStringList forbidden;
    QString otherFailure;
    // A LIMIT 0 query returns no rows, but it still fails when the table is absent or cannot be
    // read.
    for (const TableDef* table : schema::allTables()) {
        // Unquoted, as the tables are created, so the server folds the names alike.
        const ServerResult result = connection.tryRun(u"SELECT * FROM %1 LIMIT 0"_s.arg(table->name));
        if (succeeded(result.get()))
            continue;
        const EngineRefusal refusal = connection.refusalOf(result.get());
        // 42P01 is PostgreSQL's undefined_table and 42501 its insufficient_privilege; of any other
        // failures, only the first is kept for the message.
        if (refusal.sqlState == u"42P01"_s)
            missing << table->name;
        else if (refusal.sqlState == u"42501"_s)
            forbidden << table->name;
        else if (otherFailure.isEmpty())
            otherFailure = u"%1: %2"_s.arg(table->name, refusal.engineText);
    }
    const QString databaseName = connection.databaseName();
    // The order decides which message wins: tables that are all missing, then some missing, then
    // no rights, then any other failure.
    if (missing.size() == schema::allTables().size())
        return {ServerOutcome::TablesMissing,
                u"База данных «%1» пуста: в ней нет таблиц реестра. Их создаёт команда «tarvex-cli init-db»."_s.arg(
                    databaseName)};
    if (!missing.isEmpty())
        return {ServerOutcome::TablesMissing,
                u"В базе данных «%1» нет таблиц реестра: %2. Реестр на сервере неполон."_s.arg(databaseName,
                                                                                               missing.join(u", "_s))};
    if (!forbidden.isEmpty())
        return {ServerOutcome::NoRights, u"У пользователя «%1» нет права читать таблицы реестра: %2."_s.arg(
                                             connection.userName(), forbidden.join(u", "_s))};
    if (!otherFailure.isEmpty())
        return {ServerOutcome::Failed, u"Не удалось прочитать таблицы реестра. %1"_s.arg(otherFailure)};
    return {ServerOutcome::Connected,
            u"Подключение установлено (%1, база данных «%2», пользователь «%3»), таблицы реестра на месте."_s.arg(
                describeServer(connection.address()), databaseName, connection.userName())};
}

} // namespace

void ResultClear::operator()(pg_result* result) const {
    libpq().clear(result);
}

ServerConnection::ServerConnection(const ServerAddress& address, const QString& password)
    : m_address(address)
    , m_password(password) {
    ServerLogin login = logInToServer(address, password);
    if (!login.handle)
        throw ServerConnectionError(login.check);
    m_handle = std::move(login.handle);
}

QString ServerConnection::userName() const {
    return QString::fromUtf8(libpq().user(m_handle.get()));
}

QString ServerConnection::databaseName() const {
    return QString::fromUtf8(libpq().db(m_handle.get()));
}

ServerResult ServerConnection::tryRun(const QString& sql, const QVariantList& parameters) {
    if (parameters.isEmpty()) // a text of several statements, or one a transaction takes, goes as it is
        return ServerResult(libpq().exec(m_handle.get(), sql.toUtf8().constData()));
    // Reserving up front keeps the elements in place while they are pushed, so the pointers in
    // `values` stay valid until execParams has read them.
    std::vector<std::optional<QByteArray>> texts;
    std::vector<const char*> values;
    texts.reserve(std::size_t(parameters.size()));
    for (const QVariant& parameter : parameters) {
        texts.push_back(parameterText(parameter));
        values.push_back(texts.back() ? texts.back()->constData() : nullptr);
    }
    // Null types let the server infer each parameter's type from where it stands; null lengths and
    // formats, and result format 0, mean text both ways.
    return ServerResult(libpq().execParams(m_handle.get(), numberedParameters(sql).constData(), int(values.size()),
                                           nullptr, values.data(), nullptr, nullptr, 0));
}

ServerResult ServerConnection::run(const QString& sql, const QVariantList& parameters, RegisterTask task,
                                   const QString& subject) {
    ServerResult result = tryRun(sql, parameters);
    if (!succeeded(result.get()))
        throw refusalError(task, refusalOf(result.get()), subject);
    return result;
}

EngineRefusal ServerConnection::refusalOf(const pg_result* result) const {
    EngineRefusal refusal;
    refusal.engine = RegisterEngine::Postgres;
    // The result is null when libpq could not produce one at all.
    if (result) {
        refusal.sqlState = QString::fromLatin1(libpq().resultErrorField(result, PG_DIAG_SQLSTATE));
        refusal.engineText = QString::fromUtf8(libpq().resultErrorField(result, PG_DIAG_MESSAGE_PRIMARY));
    }
    // A failure of libpq itself (a lost connection) has no result, or one without the server's words.
    if (refusal.engineText.isEmpty())
        refusal.engineText = QString::fromUtf8(libpq().errorMessage(m_handle.get())).trimmed();
    // The cause is derived from the SQLSTATE alone, which stays empty when there was no result.
    refusal.cause = serverRefusalCause(refusal.sqlState);
    return refusal;
}

void ServerConnection::reconnectIfLost(RegisterTask task, const QString& subject) {
    // A server that closed the connection has said so on its socket: reading what waits there,
    // which never blocks, lets libpq see it.
    libpq().consumeInput(m_handle.get());
    // Only a connection libpq has marked bad is replaced; any other state is left alone.
    if (libpq().status(m_handle.get()) != CONNECTION_BAD)
        return;
    ServerLogin login = logInToServer(m_address, m_password);
    if (!login.handle) {
        EngineRefusal refusal;
        refusal.engine = RegisterEngine::Postgres;
        refusal.cause = RefusalCause::Disconnected; // a login that fails is a connection not made again
        refusal.engineText = login.check.message;
        throw refusalError(task, refusal, subject);
    }
    // Assigning finishes the dead connection through ServerHandle's deleter.
    m_handle = std::move(login.handle);
}

bool succeeded(const pg_result* result) {
    if (!result)
        return false;
    const ExecStatusType status = libpq().resultStatus(result);
    return status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
}

int resultRowCount(const pg_result* result) {
    return result ? libpq().ntuples(result) : 0;
}

int resultColumnCount(const pg_result* result) {
    return result ? libpq().nfields(result) : 0;
}

QVariant resultValue(const pg_result* result, int row, int column) {
    // Checked first because getvalue gives an empty text both for NULL and for an empty value.
    if (libpq().getisnull(result, row, column))
        return {};
    const QByteArrayView text(libpq().getvalue(result, row, column), libpq().getlength(result, row, column));
    switch (libpq().ftype(result, column)) {
    case kInt2:
    case kInt4:
    case kInt8:
        // All three integer widths come back as qint64: the text "-5" becomes -5.
        return QVariant::fromValue<qint64>(text.toLongLong());
    case kBool:
        // The server writes booleans in text form as "t" or "f".
        return text == "t";
    case kFloat4:
    case kFloat8:
        return text.toDouble();
    default: {
        const QString decoded = storedUtf8(text);
        // An empty stored text is made a non-null empty QString, so callers can still tell it from
        // NULL, which is an invalid QVariant.
        return decoded.isNull() ? QString(u""_s) : decoded; // an empty text is no NULL
    }
    }
}

qint64 changedRows(const pg_result* result) {
    // cmdTuples takes a non-const pointer; a command that reports no count gives an empty text,
    // which reads as 0.
    return QByteArray(libpq().cmdTuples(const_cast<pg_result*>(result))).toLongLong();
}

QString serverRegisterPlace(const ServerConnection& connection) {
    // The server names the database libpq chose when the settings name none.
    return u"«%1» на сервере PostgreSQL (%2)"_s.arg(connection.databaseName(), describeServer(connection.address()));
}

ServerCheck checkServerConnection(const ServerAddress& address, const QString& password) {
    try {
        // The connection is finished when it leaves this scope, once the check is made.
        ServerConnection connection(address, password);
        return checkTables(connection);
    } catch (const ServerConnectionError& error) {
        return error.check();
    }
}

} // namespace tarvex
