#pragma once

#include <QVariant>

struct sqlite3;
struct sqlite3_stmt;

namespace tarvex {

// A value of a result column as SQLite stores it, kept apart by its storage class:
// NULL an invalid QVariant, an integer a qint64, a real a double, a text a QString read
// from its UTF-8 form (so every character, U+FFFE and U+FFFF included, comes through
// unchanged) and a blob a QByteArray.
QVariant storedValue(sqlite3_stmt* statement, int column);

// A text column read from its UTF-8 form; NULL reads as the null QString.
QString storedText(sqlite3_stmt* statement, int column);
// The text in no more memory than it takes, for a text held long.
QString compactStoredText(sqlite3_stmt* statement, int column);

// Binds a value as the store writes it: NULL for a null value, a whole number or a truth value as an
// integer, a real as a real, a QByteArray as a blob, anything else as its text in UTF-8.
void bindStoredValue(sqlite3_stmt* statement, int parameter, const QVariant& value);

// A prepared statement finalized when it goes out of scope.
class SqliteStatement {
public:
    // Throws the refusal of reading `subject` (see refusalError()) when SQLite cannot prepare it.
    SqliteStatement(sqlite3* handle, const QByteArray& sql, const QString& subject);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    sqlite3_stmt* get() const { return m_statement; }

private:
    sqlite3_stmt* m_statement = nullptr;
};

} // namespace tarvex
