#pragma once

#include <QString>

struct sqlite3;

namespace tarvex {

// Every table of the register keeps its rows apart by `id`, and every condition and fee names
// its airline by that id: a table made by hand without its primary key can hold two airlines
// with one id, and a ComId stored as text matches no airline. Either would make every output
// quietly wrong, so such a register is refused when it is opened, naming the table and rows.

// For the register file open on `handle` at `path`: each table's `id` must be its INTEGER
// PRIMARY KEY (which SQLite keeps unique and whole), and ComId and FeeId hold no text or
// blob. Throws StoreError.
void requireRegisterKeys(sqlite3* handle, const QString& path);

} // namespace tarvex
