/*
 * Opens or creates the register that a choice names. A file goes through the SQLite paths and a
 * server through its own; for a server this adds a password prompt when the login fails, and
 * builds the fill in memory before copying it.
 */
#include "registeropening.h"

#include "postgresql/serverconnection.h"
#include "postgresql/serverregistercreation.h"
#include "sqlite/registercreation.h"

using namespace Qt::StringLiterals;

namespace tarvex {

void openRegister(RegisterStore& store, const RegisterChoice& choice, RegisterStore::Use purpose,
                  const PasswordPrompt& prompt) {
    if (!choice.server) {
        store.open(choice.appDir, purpose);
        return;
    }
    QString password;
    // The first try passes an empty password so that libpq looks for one. Each refusal that asks
    // for a password prompts again; any other error, a missing prompt or a decline rethrows the
    // error.
    for (;;) {
        try {
            store.openServer(*choice.server, password, purpose);
            return;
        } catch (const ServerConnectionError& error) {
            if (!prompt || !error.check().asksForPassword())
                throw;
            const std::optional<QString> given = prompt(error.message(), choice.server->user);
            if (!given)
                throw;
            password = *given;
        }
    }
}

QString createChosenRegister(const RegisterChoice& choice, const RegisterFill& fill) {
    if (!choice.server) {
        const QString path = choice.filePath();
        createRegister(path, fill);
        return path;
    }
    if (!fill)
        return createServerRegister(*choice.server);
    // The rows are made in memory and copied to the server as its tables are created.
    RegisterStore built;
    built.openInMemory(u"новый реестр"_s);
    fill(built);
    return createServerRegister(*choice.server, [&](ServerConnection& server) { copyRowsToServer(built, server); });
}

} // namespace tarvex
