#pragma once

#include "store/schema.h"

#include <QString>

struct sqlite3;

namespace tarvex {

// Brings the register file to the program's format, one step a format, each step in a
// transaction of its own: a step adds the columns of its format (ColumnDef::sinceFormat)
// and writes the new number, and nothing else in the file changes. Another copy of the
// program that brought the file up meanwhile is noticed inside the transaction.
//
// A file the program may not write stays as it is and is read in its own format, so
// the columns of later formats read as empty. Throws StoreError for any failure.
// The file must have passed requireKnownFormat() and every check of the register first:
// a file that is refused must be left exactly as it was.
//
// Returns the format the file is read in.
// `fileFormat` is the format the file had when it was opened (its user_version).
int bringToCurrentFormat(sqlite3* handle, const QString& path, int fileFormat);

// Throws StoreError, changing nothing, for a file of a later format than the program knows
// or of a format number no version of it wrote (a negative one).
void requireKnownFormat(const QString& path, int fileFormat);

} // namespace tarvex
