#include "registerkeys.h"

#include "sqliterefusal.h"
#include "store/schema.h"
#include "store/sqlite/sqlitestatement.h"
#include "store/storeerror.h"

#include <QStringList>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// The rows a refusal names; enough to find the table's fault.
constexpr int kRowsNamed = 5;

// The values of the first column of `sql`'s rows, joined for a message.
QString firstColumnOf(sqlite3* handle, const QString& sql, const QString& subject) {
    const SqliteStatement statement(handle, sql.toUtf8(), subject);
    QStringList values;
    while (sqlite3_step(statement.get()) == SQLITE_ROW)
        values << (sqlite3_column_type(statement.get(), 0) == SQLITE_NULL ? u"пусто"_s
                                                                          : storedText(statement.get(), 0));
    return values.join(u", "_s);
}

// Whether `id` is the table's INTEGER PRIMARY KEY, the one key SQLite keeps unique and whole.
bool idIsIntegerPrimaryKey(sqlite3* handle, const TableDef& table) {
    const SqliteStatement info(handle, u"PRAGMA table_info(%1)"_s.arg(table.name).toUtf8(), table.refusalSubject());
    QStringList keyColumns;
    bool integerId = false;
    while (sqlite3_step(info.get()) == SQLITE_ROW) {
        if (sqlite3_column_int(info.get(), 5) == 0)
            continue;
        const QString name = storedText(info.get(), 1);
        keyColumns << name;
        integerId = name.compare(u"id"_s, Qt::CaseInsensitive) == 0 &&
                    storedText(info.get(), 2).trimmed().compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
    }
    return keyColumns.size() == 1 && integerId;
}

void requireIdKey(sqlite3* handle, const TableDef& table, const QString& path) {
    if (idIsIntegerPrimaryKey(handle, table))
        return;
    const QString repeated = firstColumnOf(
        handle,
        u"SELECT id FROM %1 GROUP BY id HAVING count(*) > 1 OR id IS NULL ORDER BY id LIMIT %2"_s.arg(table.name)
            .arg(kRowsNamed),
        table.refusalSubject());
    throw StoreError(u"В таблице %1 базы данных %2 поле «id» не является первичным ключом (INTEGER PRIMARY KEY)%3. "
                     u"Строки таблицы нельзя надёжно различить, поэтому реестр не открыт. Таблицы реестра создаёт "
                     u"команда «tarvex-cli init-db»; перенесите в такие таблицы свои строки."_s.arg(
                         table.shownName(), path,
                         repeated.isEmpty() ? QString() : u": повторяются или пусты id %1"_s.arg(repeated)));
}

void requireWholeOwnerIds(sqlite3* handle, const TableDef& table, const QString& path) {
    const QString owner = schema::ownerColumn(table);
    if (owner.isEmpty())
        return;
    // SQLite orders texts and blobs after every number, and the owner's index holds every value:
    // one step into the index finds them, however large the table.
    const QString rows =
        firstColumnOf(handle, u"SELECT id FROM %1 WHERE %2 >= '' LIMIT %3"_s.arg(table.name, owner).arg(kRowsNamed),
                      table.refusalSubject());
    if (rows.isEmpty())
        return;
    throw StoreError(u"В таблице %1 базы данных %2 поле «%3» хранит не целое число (строки с id %4): такие строки не "
                     u"относятся ни к одной авиакомпании, и файлы из реестра вышли бы неверными. Запишите в «%3» "
                     u"id авиакомпании числом."_s.arg(table.shownName(), path, owner, rows));
}

} // namespace

void requireRegisterKeys(sqlite3* handle, const QString& path) {
    for (const TableDef* table : schema::allTables()) {
        requireIdKey(handle, *table, path);
        requireWholeOwnerIds(handle, *table, path);
    }
}

} // namespace tarvex
