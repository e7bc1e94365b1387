/*
 * Creates the register's tables on a server in one transaction: an advisory lock held until the
 * transaction ends, a refusal if any table exists, the create statements, the caller's fill
 * through the same connection, and a commit.
 */
#include "serverregistercreation.h"

#include "serverconnection.h"
#include "serverschema.h"

using namespace Qt::StringLiterals;

namespace tarvex {

QString createServerRegister(const ServerAddress& address, const ServerRegisterFill& fill) {
    ServerConnection connection(address, {});
    const QString place = serverRegisterPlace(connection);
    // A failed statement becomes a StoreError carrying the place and the server's own text, and
    // the catch below then rolls back.
    const auto run = [&](const QString& sql) {
        const ServerResult result = connection.tryRun(sql);
        if (!succeeded(result.get()))
            throw StoreError(u"Не удалось создать реестр в базе данных %1: %2"_s.arg(
                place, connection.refusalOf(result.get()).engineText));
    };
    run(u"BEGIN"_s);
    try {
        // Taken before the check, so that of two creators started at once the second waits and then finds the tables.
        run(u"SELECT pg_advisory_xact_lock(hashtext('tarvex register'))"_s);
        if (const QStringList present = serverschema::presentTables(connection); !present.isEmpty())
            throw StoreError(u"В базе данных %1 уже есть таблицы реестра (%2): они не будут изменены."_s.arg(
                place, present.join(u", "_s)));
        for (const QString& statement : serverschema::createStatements())
            run(statement);
        if (fill)
            fill(connection);
        run(u"COMMIT"_s);
    } catch (...) {
        // Its result is ignored so that the first failure is the one rethrown; the advisory lock
        // ends with the transaction.
        connection.tryRun(u"ROLLBACK"_s);
        throw;
    }
    return place;
}

} // namespace tarvex
