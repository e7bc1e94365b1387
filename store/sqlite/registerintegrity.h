#pragma once

#include <QString>

struct sqlite3;

namespace tarvex {

// Throws StoreError when SQLite's own check of the whole register file at `path`, open on
// `handle`, finds it damaged: an index that no longer matches its table, a broken page, a
// file cut short or padded (requireLengthAsPromised()). Such a file reads wrong without any error (the per-airline
// query follows the index and may return another airline's conditions), so nothing may be
// written from it. The message names the file, quotes what was found, says that nothing
// was written and how to repair the file.
// The check reads the whole file, so a file found intact is remembered in the user's cache
// and not read whole again while it stays the same file with the same size, times and
// SQLite change counter: any write to it, by SQLite or any other program, changes its
// status-change time, which no program can set back.
void requireIntactRegister(sqlite3* handle, const QString& path);

// Throws StoreError when the register file at `path`, open on `handle`, is not as long as
// its header promises. SQLite reads the part of a page that a file cut short lacks as
// zeros, without an error, and its own check follows only the pages' structure: a register
// cut inside its last page passes that check and hands out zeros for the texts and numbers
// it lost. Reads only the header, inside a read transaction so that no other copy's write
// is seen half done.
void requireLengthAsPromised(sqlite3* handle, const QString& path);

} // namespace tarvex
