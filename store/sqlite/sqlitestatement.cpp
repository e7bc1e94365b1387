/*
 * Moves values between SQLite statements and Qt types. storedValue() and the text readers turn a
 * result column into a QVariant or QString by its storage class, decoding text through
 * storedUtf8(). bindStoredValue() goes the other way, for parameters. SqliteStatement owns one
 * prepared statement from construction to destruction, so the readers and the binder work on its
 * get() only while it lives.
 */
#include "sqlitestatement.h"

#include "sqliterefusal.h"

#include "store/enginerefusal.h"
#include "store/storedutf8.h"
#include "store/storeerror.h"

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tarvex {

QVariant storedValue(sqlite3_stmt* statement, int column) {
    switch (sqlite3_column_type(statement, column)) {
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(sqlite3_column_int64(statement, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement, column);
    case SQLITE_TEXT:
        return compactStoredText(statement, column);
    case SQLITE_BLOB: {
        const auto* bytes = static_cast<const char*>(sqlite3_column_blob(statement, column));
        return QByteArray(bytes, sqlite3_column_bytes(statement, column));
    }
    default:
        return {};
    }
}

QString storedText(sqlite3_stmt* statement, int column) {
    const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    // sqlite3_column_text() gives a null pointer for a NULL column, so NULL comes back as the null
    // QString, which callers can tell apart from a stored empty text.
    if (!bytes)
        return {};
    return storedUtf8(QByteArrayView(bytes, sqlite3_column_bytes(statement, column)));
}

QString compactStoredText(sqlite3_stmt* statement, int column) {
    // fromUtf8() reserves a character per byte; the cursors hold every text of the
    // register, which in Cyrillic would take twice the memory it needs.
    QString text = storedText(statement, column);
    text.squeeze();
    return text;
}

SqliteStatement::SqliteStatement(sqlite3* handle, const QByteArray& sql, const QString& subject) {
    // On failure the refusal is read from the connection first, while it still holds this
    // prepare's error. Finalizing the statement that a failed prepare leaves behind is harmless.
    if (sqlite3_prepare_v2(handle, sql.constData(), int(sql.size()), &m_statement, nullptr) != SQLITE_OK) {
        const EngineRefusal refusal = sqliteRefusalOf(handle);
        sqlite3_finalize(m_statement);
        throw refusalError(RegisterTask::Read, refusal, subject);
    }
}

SqliteStatement::~SqliteStatement() {
    sqlite3_finalize(m_statement);
}

void bindStoredValue(sqlite3_stmt* statement, int parameter, const QVariant& value) {
    // Checked before the type switch, so a QVariant without a value binds as NULL whatever type it
    // names.
    if (value.isNull()) {
        sqlite3_bind_null(statement, parameter);
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
        sqlite3_bind_int64(statement, parameter, value.toLongLong());
        return;
    case QMetaType::Double:
        sqlite3_bind_double(statement, parameter, value.toDouble());
        return;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, because `bytes` is destroyed when this
        // case returns. The text below does the same.
        sqlite3_bind_blob(statement, parameter, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
        return;
    }
    default: {
        // Every other type is bound as its toString() form in UTF-8. The byte count is passed
        // rather than relying on a terminator, so the whole text is bound.
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(statement, parameter, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }
    }
}

} // namespace tarvex
