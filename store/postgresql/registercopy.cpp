#include "registercopy.h"

#include "postgresconnection.h"
#include "serverschema.h"
#include "store/registerstore.h"
#include "store/schema.h"
#include "store/sqlite/registercreation.h"
#include "store/storeerror.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

StoreError serverFailure(const QString& what, const QSqlError& error) {
    return StoreError(u"Не удалось %1 на сервере: %2"_s.arg(what, error.databaseText()));
}

void runOnServer(QSqlDatabase& server, const QString& sql, const QString& what) {
    QSqlQuery query(server);
    if (!query.exec(sql))
        throw serverFailure(what, query.lastError());
}

// Sets each id sequence so that the next row the server adds gets an id past the largest one.
void moveSequencesPastIds(QSqlDatabase& server) {
    for (const TableDef* table : schema::allTables()) {
        runOnServer(server,
                    u"SELECT setval(pg_get_serial_sequence('%1', 'id'), GREATEST(COALESCE(MAX(id), 1), 1), "
                    u"COALESCE(MAX(id) >= 1, false)) FROM %1"_s.arg(table->name.toLower()),
                    u"продвинуть счётчик ключей таблицы "_s + table->shownName());
    }
}

// The server's connection of a store open on a server.
QSqlDatabase serverDatabase(RegisterStore& server) {
    const auto* connection = dynamic_cast<const PostgresConnection*>(&server.engine());
    if (!connection)
        throw StoreError(u"Реестр %1 не на сервере PostgreSQL: копировать на сервер и с сервера нечего"_s.arg(
            server.place()));
    return connection->database();
}

} // namespace

void copyRowsToServer(RegisterStore& file, QSqlDatabase& server) {
    for (const TableDef* table : schema::allTables()) {
        const std::unique_ptr<StoredRowInsert> insert = PostgresConnection::rowInsert(server, *table);
        file.engine().forEachStoredRow(
            u"SELECT %1 FROM %2 ORDER BY id"_s.arg(schema::selectList(*table, file.format()), table->name), {},
            table->refusalSubject(), [&](const QVariantList& row) { insert->insert(row); });
    }
    moveSequencesPastIds(server);
}

void copyRegisterToServer(RegisterStore& file, RegisterStore& server) {
    QSqlDatabase database = serverDatabase(server);
    if (!database.transaction())
        throw serverFailure(u"начать копирование"_s, database.lastError());
    try {
        // No other copy of the program adds rows between the check and the copy.
        runOnServer(database, u"LOCK TABLE tbMain, tbComm, tbFee IN EXCLUSIVE MODE"_s, u"занять таблицы реестра"_s);
        QSqlQuery rows(database);
        if (!rows.exec(u"SELECT (SELECT COUNT(*) FROM tbMain), (SELECT COUNT(*) FROM tbComm), "
                       u"(SELECT COUNT(*) FROM tbFee)"_s) ||
            !rows.next())
            throw serverFailure(u"прочитать таблицы реестра"_s, rows.lastError());
        QStringList filled;
        for (int i = 0; i < schema::allTables().size(); ++i) {
            if (rows.value(i).toLongLong() > 0)
                filled << u"%1: %2"_s.arg(schema::allTables()[i]->name).arg(rows.value(i).toLongLong());
        }
        if (!filled.isEmpty())
            throw StoreError(u"Таблицы реестра %1 уже содержат строки (%2): реестр не скопирован, на сервере ничего "
                             u"не изменено."_s.arg(server.place(), filled.join(u", "_s)));
        rows.finish();
        copyRowsToServer(file, database);
        if (!database.commit())
            throw serverFailure(u"сохранить скопированный реестр"_s, database.lastError());
    } catch (...) {
        database.rollback();
        throw;
    }
}

void copyRegisterFromServer(RegisterStore& server, const QString& path) {
    QSqlDatabase database = serverDatabase(server);
    // One state of the server's register, however long the copy takes.
    runOnServer(database, u"BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY"_s, u"начать чтение реестра"_s);
    const auto fill = [&](RegisterStore& target) {
        EngineConnection& file = target.engine();
        file.beginWriting(RegisterTask::Save);
        try {
            for (const TableDef* table : schema::allTables()) {
                QSqlQuery select(database);
                select.setForwardOnly(true);
                if (!select.exec(u"SELECT %1 FROM %2 ORDER BY id"_s.arg(
                        serverschema::selectList(*table, server.format()), table->name)))
                    throw serverFailure(u"прочитать "_s + table->refusalSubject(), select.lastError());
                const std::unique_ptr<StoredRowInsert> insert = file.insertStoredRows(*table);
                QVariantList row(table->columns.size());
                while (select.next()) {
                    for (int i = 0; i < row.size(); ++i)
                        row[i] = select.value(i);
                    insert->insert(row);
                }
                if (select.lastError().isValid())
                    throw serverFailure(u"прочитать "_s + table->refusalSubject(), select.lastError());
            }
            file.commit(RegisterTask::Save);
        } catch (...) {
            file.rollback();
            throw;
        }
    };
    try {
        createRegister(path, fill);
    } catch (...) {
        QSqlQuery(database).exec(u"ROLLBACK"_s);
        throw;
    }
    QSqlQuery(database).exec(u"ROLLBACK"_s); // nothing was written on the server
}

} // namespace tarvex
