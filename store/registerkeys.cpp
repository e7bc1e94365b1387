/*
 * Checks that the rows of each register table are told apart by id, and that conditions and fees
 * name their airline by a number. For a file it reads SQLite's table_info and probes each owner
 * column; for a server it reads the catalogs of all three tables in one query. A failure throws
 * StoreError naming the table and the file or place, and for a file it lists up to kRowsNamed
 * offending ids.
 */
#include "registerkeys.h"

#include "enginerefusal.h"
#include "schema.h"
#include "sqlitehandle.h"
#include "storeerror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <sqlite3.h>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// The rows a refusal names; enough to find the table's fault.
constexpr int kRowsNamed = 5;

// The owner column of a table of conditions or fees; none for the airlines.
QString ownerColumnOf(const TableDef& table) {
    // The first owner-id column is the owner; airlines have none, and the empty name tells the
    // callers there is nothing to check.
    for (const ColumnDef& column : table.columns) {
        if (column.kind == ColumnKind::OwnerId)
            return column.name;
    }
    return {};
}

// The values of the first column of `sql`'s rows, joined for a message.
QString firstColumnOf(sqlite3* handle, const QString& sql, const QString& subject) {
    const SqliteStatement statement(handle, sql.toUtf8(), subject);
    QStringList values;
    // The loop stops at the first step that is not a row, so an error ends the list early instead
    // of throwing.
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
        // In table_info, column 5 is the column's place in the primary key (0 when it is outside
        // the key), column 1 is the name and column 2 the declared type.
        if (sqlite3_column_int(info.get(), 5) == 0)
            continue;
        const QString name = storedText(info.get(), 1);
        keyColumns << name;
        integerId = name.compare(u"id"_s, Qt::CaseInsensitive) == 0 &&
                    storedText(info.get(), 2).trimmed().compare(u"INTEGER"_s, Qt::CaseInsensitive) == 0;
    }
    // Only id alone, declared INTEGER in any letter case, passes: a key (id, AirCode) has two key
    // columns and fails, and so does id declared BIGINT.
    return keyColumns.size() == 1 && integerId;
}

void requireIdKey(sqlite3* handle, const TableDef& table, const QString& path) {
    if (idIsIntegerPrimaryKey(handle, table))
        return;
    // Names up to kRowsNamed ids that repeat or are NULL; when every id is unique the list is
    // empty and the message leaves it out.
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
    const QString owner = ownerColumnOf(table);
    if (owner.isEmpty())
        return;
    // SQLite orders texts and blobs after every number, and the owner's index holds every value:
    // one step into the index finds them, however large the table.
    const QString rows =
        firstColumnOf(handle, u"SELECT id FROM %1 WHERE %2 >= '' LIMIT %3"_s.arg(table.name, owner).arg(kRowsNamed),
                      table.refusalSubject());
    // A NULL owner compared with '' gives NULL, so only owners stored as text or blob are found.
    if (rows.isEmpty())
        return;
    throw StoreError(u"В таблице %1 базы данных %2 поле «%3» хранит не целое число (строки с id %4): такие строки не "
                     u"относятся ни к одной авиакомпании, и файлы из реестра вышли бы неверными. Запишите в «%3» "
                     u"id авиакомпании числом."_s.arg(table.shownName(), path, owner, rows));
}

} // namespace

// For each table in turn, the id key is checked before the owner column; the first failure stops
// the check.
void requireRegisterKeys(sqlite3* handle, const QString& path) {
    for (const TableDef* table : schema::allTables()) {
        requireIdKey(handle, *table, path);
        requireWholeOwnerIds(handle, *table, path);
    }
}

void requireServerRegisterKeys(QSqlDatabase& database, const QString& place) {
    // One round trip for the three tables: the primary key's columns, and the owner column's type.
    QSqlQuery query(database);
    query.setForwardOnly(true);
    // to_regclass gives NULL for a missing table, so its key and owner type come back NULL instead
    // of failing the query; tbmain's empty owner name matches no column.
    if (!query.exec(u"SELECT t.name, (SELECT string_agg(a.attname, ',') FROM pg_index i JOIN pg_attribute a ON "
                    u"a.attrelid = i.indrelid AND a.attnum = ANY (i.indkey) WHERE i.indrelid = to_regclass(t.name) "
                    u"AND i.indisprimary), (SELECT format_type(a.atttypid, NULL) FROM pg_attribute a WHERE "
                    u"a.attrelid = to_regclass(t.name) AND a.attname = t.owner) FROM (VALUES ('tbmain', ''), "
                    u"('tbcomm', 'comid'), ('tbfee', 'feeid')) AS t (name, owner)"_s))
        throw StoreError(
            u"Не удалось прочитать ключи таблиц реестра %1: %2"_s.arg(place, query.lastError().databaseText()));
    const QStringList wholeNumbers{u"bigint"_s, u"integer"_s, u"smallint"_s};
    for (const TableDef* table : schema::allTables()) {
        if (!query.next())
            break;
        // string_agg joins the key's columns with commas, so anything but id alone fails here,
        // whether a two-column key or no key at all.
        if (query.value(1).toString() != u"id"_s)
            throw StoreError(u"В таблице %1 базы данных %2 поле «id» не является первичным ключом: строки таблицы "
                             u"нельзя надёжно различить, поэтому реестр не открыт. Таблицы реестра создаёт команда "
                             u"«tarvex-cli init-db»."_s.arg(table->shownName(), place));
        const QString owner = ownerColumnOf(*table);
        // format_type writes integer types in these words, so serial and bigserial owners pass
        // while numeric or text owners do not.
        if (!owner.isEmpty() && !wholeNumbers.contains(query.value(2).toString()))
            throw StoreError(u"В таблице %1 базы данных %2 поле «%3» имеет тип %4, а не целое число: строки не "
                             u"относились бы к авиакомпаниям, и файлы из реестра вышли бы неверными."_s.arg(
                                 table->shownName(), place, owner, query.value(2).toString()));
    }
}

} // namespace tarvex
