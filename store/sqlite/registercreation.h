#pragma once

#include "store/registeropening.h"

#include <QString>

namespace tarvex {

// Creates the register file at `path`, whole or not at all. The tables, and what `fill`
// adds through a store opened on them, are built in memory and written into a file without
// a name in the same folder, which takes the name `path` only if nothing stands there by
// then, in one step of the file system. So of several creators started at once exactly
// one makes the register and the others find it complete, and a creator that fails or is
// killed leaves nothing behind. Throws StoreError, saying so when the file exists.
void createRegister(const QString& path, const RegisterFill& fill = {});

} // namespace tarvex
