#pragma once

#include "registerlocation.h"
#include "registerstore.h"

#include <QString>

#include <functional>
#include <optional>

namespace tarvex {

// What goes into a new register before anyone can see it, such as the demo airlines.
using RegisterFill = std::function<void(RegisterStore&)>;

// Asks the user for the password of the server role `user`, telling why the login failed; nothing when the user
// declines. A password given is kept in the connection for the session only, and never written anywhere.
using PasswordPrompt = std::function<std::optional<QString>(const QString& failure, const QString& user)>;

// Opens the register `choice` names in `store` for `purpose`. A server's password is libpq's to find
// (PGPASSWORD, ~/.pgpass); one it does not find is asked for through `prompt`, again after a wrong one,
// until the login succeeds or the user declines. Throws what opening the store throws.
void openRegister(RegisterStore& store, const RegisterChoice& choice, RegisterStore::Use purpose,
                  const PasswordPrompt& prompt = {});

// Creates the register `choice` names, whole or not at all, with what `fill` adds (built in memory first),
// and returns how messages name it. Refuses a register that exists already. Throws StoreError.
QString createChosenRegister(const RegisterChoice& choice, const RegisterFill& fill = {});

} // namespace tarvex
