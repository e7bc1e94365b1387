/*
 * Copies a register's rows between a register file and a PostgreSQL server. copyRows walks every
 * table of the schema, reads the source's rows in id order as stored, and hands each row to an
 * inserter made for that table. Copying to the server runs in one transaction: it locks the three
 * tables, refuses if any of them already has rows, copies, moves the id sequences, commits, and
 * rolls back on any exception. Copying from the server reads a single snapshot and fills a new
 * file in the file's own transaction.
 */
#include "store/registercopy.h"

#include "postgresconnection.h"
#include "serverconnection.h"
#include "serverregistercreation.h"
#include "store/registerstore.h"
#include "store/schema.h"
#include "store/sqlite/registercreation.h"
#include "store/storeerror.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

void runOnServer(ServerConnection& server, const QString& sql, const QString& what) {
    // tryRun reports failure through its result, and this function turns that failure into a
    // StoreError that names the step.
    const ServerResult result = server.tryRun(sql);
    if (!succeeded(result.get()))
        throw StoreError(u"Не удалось %1 на сервере: %2"_s.arg(what, server.refusalOf(result.get()).engineText));
}

// Sets each id sequence so that the next row the server adds gets an id past the largest one.
void moveSequencesPastIds(ServerConnection& server) {
    for (const TableDef* table : schema::allTables()) {
        // For an empty table this calls setval(seq, 1, false), so the next id is 1. For a table
        // whose largest id is 42 it calls setval(seq, 42, true), so the next id is 43.
        runOnServer(server,
                    u"SELECT setval(pg_get_serial_sequence('%1', 'id'), GREATEST(COALESCE(MAX(id), 1), 1), "
                    u"COALESCE(MAX(id) >= 1, false)) FROM %1"_s.arg(table->name.toLower()),
                    u"продвинуть счётчик ключей таблицы "_s + table->shownName());
    }
}

// The connection of a store open on a server.
ServerConnection& serverOf(RegisterStore& server) {
    // Only a PostgresConnection engine has a server connection, so any other engine is refused.
    auto* connection = dynamic_cast<PostgresConnection*>(&server.engine());
    if (!connection)
        throw StoreError(
            u"Реестр %1 не на сервере PostgreSQL: копировать на сервер и с сервера нечего"_s.arg(server.place()));
    return connection->server();
}

// The rows of every table of `source`, in id order, into `insertInto`'s tables.
void copyRows(EngineConnection& source,
              const std::function<std::unique_ptr<StoredRowInsert>(const TableDef&)>& insertInto) {
    for (const TableDef* table : schema::allTables()) {
        // Each table's inserter is made before that table's rows are read, and it is used for all
        // of them.
        const std::unique_ptr<StoredRowInsert> insert = insertInto(*table);
        source.forEachStoredRow(
            u"SELECT %1 FROM %2 ORDER BY id"_s.arg(schema::selectList(*table, source.format()), table->name), {},
            table->refusalSubject(), [&](const QVariantList& row) { insert->insert(row); });
    }
}

} // namespace

void copyRowsToServer(RegisterStore& file, ServerConnection& server) {
    // Runs in whatever transaction the caller began. Sequences move only after all the rows are
    // in.
    copyRows(file.engine(), [&](const TableDef& table) { return PostgresConnection::rowInsert(server, table); });
    moveSequencesPastIds(server);
}

void copyRegisterToServer(RegisterStore& file, RegisterStore& server) {
    ServerConnection& connection = serverOf(server);
    runOnServer(connection, u"BEGIN"_s, u"начать копирование"_s);
    try {
        // No other copy of the program adds rows between the check and the copy.
        runOnServer(connection, u"LOCK TABLE tbMain, tbComm, tbFee IN EXCLUSIVE MODE"_s, u"занять таблицы реестра"_s);
        const ServerResult rows = connection.tryRun(u"SELECT (SELECT COUNT(*) FROM tbMain), (SELECT COUNT(*) FROM "
                                                    u"tbComm), (SELECT COUNT(*) FROM tbFee)"_s);
        if (!succeeded(rows.get()) || resultRowCount(rows.get()) != 1)
            throw StoreError(u"Не удалось прочитать таблицы реестра на сервере: %1"_s.arg(
                connection.refusalOf(rows.get()).engineText));
        QStringList filled;
        // The names come from allTables by position, so the count columns must follow its order.
        for (int i = 0; i < schema::allTables().size(); ++i) {
            if (const qint64 count = resultValue(rows.get(), 0, i).toLongLong(); count > 0)
                filled << u"%1: %2"_s.arg(schema::allTables()[i]->name).arg(count);
        }
        // Any table that already has rows stops the copy, and the catch below then rolls back,
        // leaving the server unchanged.
        if (!filled.isEmpty())
            throw StoreError(u"Таблицы реестра %1 уже содержат строки (%2): реестр не скопирован, на сервере ничего "
                             u"не изменено."_s.arg(server.place(), filled.join(u", "_s)));
        copyRowsToServer(file, connection);
        runOnServer(connection, u"COMMIT"_s, u"сохранить скопированный реестр"_s);
    } catch (...) {
        // Rolls back after any failure, including the refusal above, before passing the exception
        // on.
        connection.tryRun(u"ROLLBACK"_s);
        throw;
    }
}

void copyRegisterFromServer(RegisterStore& server, const QString& path) {
    ServerConnection& connection = serverOf(server);
    // One state of the server's register, however long the copy takes.
    runOnServer(connection, u"BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s, u"начать чтение реестра"_s);
    // Writes all of the file's rows in one transaction and rolls that transaction back if any row
    // fails.
    const auto fill = [&](RegisterStore& target) {
        EngineConnection& file = target.engine();
        file.beginWriting(RegisterTask::Save);
        try {
            copyRows(server.engine(), [&](const TableDef& table) { return file.insertStoredRows(table); });
            file.commit(RegisterTask::Save);
        } catch (...) {
            file.rollback();
            throw;
        }
    };
    try {
        // If createRegister fails, the server's read transaction still has to be closed.
        createRegister(path, fill);
    } catch (...) {
        connection.tryRun(u"ROLLBACK"_s);
        throw;
    }
    connection.tryRun(u"ROLLBACK"_s); // nothing was written on the server
}

} // namespace tarvex
