#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvex {

class ServerConnection;
struct TableDef;

// The register's tables on a PostgreSQL server: the tables, columns and indexes of the
// SQLite register (schema.h) under the same names, created unquoted so that one SQL text
// serves both engines. Every value keeps what SQLite keeps: 64-bit whole numbers, exact
// `numeric` percentages, texts and days as texts. Texts compare by code point (collation
// "C"), as SQLite compares them, so both engines sort codes alike.
//
// The server keeps the register's format in the comment of tbMain, read back by
// serverRegisterFormat(), so the register needs no table of its own for it.
namespace serverschema {

// The statements that create the empty register of the current format.
QStringList createStatements();

// The format the comment of tbMain gives. Throws StoreError, naming `where`, when the table
// has none of this program's, or when the format is one this program does not know.
int registerFormat(ServerConnection& connection, const QString& where);

// The columns of a table of the register, in lower case as the server folds them; empty
// when the table is missing. Throws StoreError when the server cannot say.
QStringList columnsOf(ServerConnection& connection, const QString& table);

// The register's tables the database already holds, by their names in the schema.
QStringList presentTables(ServerConnection& connection);

// For the register on a server, named `place`: each table's primary key must be `id`, and
// ComId and FeeId of an integer type, or the rows would not be told apart or belong to no
// airline. Throws StoreError.
void requireRegisterKeys(ServerConnection& connection, const QString& place);

// Why the role the connection logs in as may not change the register: it may not insert,
// change or delete rows of one of the register's tables, or the server takes no writes at all
// (a standby); nothing when it may. Asked of the server's own privilege checks, so that a role
// that may only read opens the register for reading instead of failing at its first save.
// Throws StoreError when the server cannot say.
std::optional<QString> writeRefusal(ServerConnection& connection, const QString& place);

} // namespace serverschema

} // namespace tarvex
