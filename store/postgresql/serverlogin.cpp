/*
 * Logs in to the PostgreSQL server with libpq's non-blocking connection calls under a ten-second
 * limit, and turns a failed login into a ServerCheck with an outcome and a message.
 * LoginParameters builds the null-terminated keyword and value arrays libpq reads. logInToServer()
 * starts the connection, switches error messages to verbose so that they carry the SQLSTATE, and
 * lets completeLogin() drive the polling loop. On failure, loginFailure() picks the outcome from
 * libpq's state, the SQLSTATE parsed out of its message, and a ping made with the same parameters.
 */
#include "serverlogin.h"

#include "libpq.h"

#include <QByteArrayList>
#include <QDeadlineTimer>
#include <QRegularExpression>

#include <poll.h>

#include <cerrno>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// One limit serves both as libpq's connect_timeout and as the deadline of the polling loop.
constexpr int kLoginSeconds = 10;

// The parameters of a libpq connection, kept alive for its C arrays.
class LoginParameters {
public:
    LoginParameters(const ServerAddress& address, const QString& password) {
        add("host", address.host);
        // A port of zero or less is left out, so libpq uses PGPORT or its default.
        add("port", address.port > 0 ? QString::number(address.port) : QString());
        add("dbname", address.name);
        add("user", address.user);
        add("sslmode", address.sslMode);
        add("password", password);
        add("connect_timeout", QString::number(kLoginSeconds));
        // The server converts every text to UTF-8 before sending it, whatever the database's own
        // encoding.
        add("client_encoding", u"UTF8"_s);
        add("fallback_application_name", u"tarvex"_s);
        // libpq reads both arrays up to the first null keyword.
        m_keywords.push_back(nullptr);
        m_values.push_back(nullptr);
    }
    LoginParameters(const LoginParameters&) = delete;
    LoginParameters& operator=(const LoginParameters&) = delete;

    const char* const* keywords() const { return m_keywords.data(); }
    const char* const* values() const { return m_values.data(); }

private:
    // An empty value is left out, so libpq takes its environment or its default.
    void add(const char* keyword, const QString& value) {
        if (value.isEmpty())
            return;
        // The keywords are string literals, so only the values need to be kept alive here.
        m_texts.append(value.toUtf8());
        m_keywords.push_back(keyword);
        m_values.push_back(m_texts.last().constData());
    }

    QByteArrayList m_texts; // QByteArrayList keeps each array's data where it is as the list grows
    std::vector<const char*> m_keywords;
    std::vector<const char*> m_values;
};

// Waits for the socket as libpq asks until the login ends; false when it takes too long.
bool completeLogin(PGconn* connection) {
    // The deadline covers the whole login, not each single wait: every poll gets only the time
    // that is left.
    const QDeadlineTimer deadline{std::chrono::seconds(kLoginSeconds)};
    // Right after connectStartParams, libpq expects the caller to wait for the socket to become
    // writable.
    PostgresPollingStatusType status = PGRES_POLLING_WRITING;
    while (status != PGRES_POLLING_OK && status != PGRES_POLLING_FAILED) {
        pollfd socket{libpq().socket(connection), short(status == PGRES_POLLING_READING ? POLLIN : POLLOUT), 0};
        const int ready = ::poll(&socket, 1, int(std::max<qint64>(deadline.remainingTime(), 0)));
        // A signal that interrupts poll is not a timeout; the wait starts again with the time that
        // is left.
        if (ready < 0 && errno == EINTR)
            continue;
        // Zero means the deadline passed; a negative value means poll itself failed.
        if (ready <= 0)
            return false;
        status = libpq().connectPoll(connection);
    }
    // True only means libpq finished, either connected or failed; the caller reads the status.
    return true;
}

// libpq's account of the failure, told verbosely so that it carries the server's SQLSTATE after the severity
// ("FATAL:  28P01: password authentication failed for user …"); the code in `sqlState`, and the text without
// the code and without the line naming the server's source file.
QString loginFailureText(PGconn* connection, QString* sqlState) {
    QString text = QString::fromUtf8(libpq().errorMessage(connection)).trimmed();
    // Example: "FATAL:  28P01: password authentication failed" gives the state "28P01" and the
    // text "FATAL:  password authentication failed", because the five characters of the code and
    // the ": " after them are removed.
    static const QRegularExpression code(u":  ([0-9A-Z]{5}): "_s);
    if (const QRegularExpressionMatch match = code.match(text); match.hasMatch()) {
        *sqlState = match.captured(1);
        text.replace(match.capturedStart(1), match.capturedLength(1) + 2, QString());
    }
    // Verbose messages add a line of the form "LOCATION:  function, file.c:123"; this pattern
    // removes it.
    static const QRegularExpression sourceLine(u"\\n[^\\n]*:\\s+\\w+, \\S+\\.c:\\d+"_s);
    return text.remove(sourceLine).trimmed();
}

QString shownUser(PGconn* connection, const ServerAddress& address) {
    const char* user = libpq().user(connection);
    // libpq's own choice of user comes first; the configured name is used only when libpq reports
    // none.
    return user && *user ? QString::fromUtf8(user) : address.user;
}

QString shownDatabase(PGconn* connection, const ServerAddress& address) {
    const char* database = libpq().db(connection);
    return database && *database ? QString::fromUtf8(database) : address.name;
}

// Why the login on `connection` failed.
ServerCheck loginFailure(PGconn* connection, const ServerAddress& address, const LoginParameters& parameters,
                         bool answered) {
    const QString server = describeServer(address);
    const QString user = shownUser(connection, address);
    const QString database = shownDatabase(connection, address);
    // With no answer while libpq still waits, the deadline ran out; when libpq itself gave up, its
    // reasons below are checked instead.
    if (!answered && libpq().status(connection) != CONNECTION_BAD)
        return {
            ServerOutcome::NoServer,
            u"Нет ответа от сервера PostgreSQL (%1) за %2 секунд: проверьте адрес и порт и что сервер запущен."_s.arg(
                server, QString::number(kLoginSeconds))};
    // Checked before the SQLSTATE: the server asked for a password, and none was given.
    if (libpq().connectionNeedsPassword(connection))
        return {ServerOutcome::PasswordNeeded,
                u"Сервер PostgreSQL (%1) требует пароль пользователя «%2», а он не задан. Введите пароль: программа "
                u"запомнит его до выхода, но не сохранит (его можно также записать в ~/.pgpass)."_s.arg(server, user)};

    QString sqlState;
    const QString said = loginFailureText(connection, &sqlState);
    // The PostgreSQL codes are invalid_password here, then invalid_catalog_name, and
    // invalid_authorization_specification or insufficient_privilege for a refused connection.
    if (sqlState == u"28P01"_s)
        return {ServerOutcome::WrongPassword,
                u"Сервер PostgreSQL (%1) не принял пароль пользователя «%2»: пароль неверен или такого пользователя "
                u"нет. Введите пароль заново."_s.arg(server, user)};
    if (sqlState == u"3D000"_s)
        return {ServerOutcome::NoDatabase, u"На сервере PostgreSQL (%1) нет базы данных «%2»."_s.arg(server, database)};
    if (sqlState == u"28000"_s || sqlState == u"42501"_s)
        return {ServerOutcome::NoRights,
                u"Пользователю «%1» не разрешено подключаться к базе данных «%2» на сервере PostgreSQL (%3).\n%4"_s.arg(
                    user, database, server, said)};
    // With no SQLSTATE, the server never answered in words; a ping with the same parameters tells
    // whether anything is listening at all.
    if (sqlState.isEmpty() && libpq().pingParams(parameters.keywords(), parameters.values(), 0) == PQPING_NO_RESPONSE)
        return {ServerOutcome::NoServer,
                u"Нет сервера PostgreSQL (%1): проверьте адрес и порт и что сервер запущен.\n%2"_s.arg(server, said)};
    return {ServerOutcome::Failed, u"Не удалось подключиться к серверу PostgreSQL (%1).\n%2"_s.arg(server, said)};
}

} // namespace

QString describeServer(const ServerAddress& address) {
    // An empty host leaves libpq to connect locally, and the shown port is libpq's default.
    const QString host = address.host.isEmpty() ? u"локальный"_s : u"«%1»"_s.arg(address.host);
    const QString port = address.port > 0 ? QString::number(address.port) : u"5432"_s;
    return u"%1, порт %2"_s.arg(host, port);
}

void ConnectionFinish::operator()(pg_conn* connection) const {
    libpq().finish(connection);
}

ServerLogin logInToServer(const ServerAddress& address, const QString& password) {
    // A bad address is reported before any attempt to reach the network.
    if (const auto problem = address.problem())
        return {{ServerOutcome::BadAddress, u"Настройки подключения неверны: %1."_s.arg(*problem)}, nullptr};
    const LoginParameters parameters(address, password);
    ServerHandle connection(libpq().connectStartParams(parameters.keywords(), parameters.values(), 0));
    // connectStartParams gives null only when it cannot allocate the connection.
    if (!connection)
        return {{ServerOutcome::Failed, u"Не удалось начать подключение к серверу PostgreSQL: недостаточно памяти."_s},
                nullptr};
    // Set before polling, so that any failure message carries the SQLSTATE which
    // loginFailureText() reads.
    libpq().setErrorVerbosity(connection.get(), PQERRORS_VERBOSE);
    // A connection already bad right after the start skips polling and counts as not answered.
    const bool answered = libpq().status(connection.get()) != CONNECTION_BAD && completeLogin(connection.get());
    if (answered && libpq().status(connection.get()) == CONNECTION_OK)
        return {{ServerOutcome::Connected, QString()}, std::move(connection)};
    // loginFailure() reads the messages before the local handle is finished on return.
    return {loginFailure(connection.get(), address, parameters, answered), nullptr};
}

} // namespace tarvex
