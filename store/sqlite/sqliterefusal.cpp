#include "sqliterefusal.h"

#include <sqlite3.h>

namespace tarvex {

RefusalCause sqliteRefusalCause(int resultCode) {
    switch (resultCode & 0xff) { // the low byte of an extended code is its primary code
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return RefusalCause::Busy;
    case SQLITE_READONLY: // also a folder in which the journal may not be made
        return RefusalCause::ReadOnly;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_CANTOPEN:
        return RefusalCause::NoAccess;
    case SQLITE_FULL:
        return RefusalCause::DiskFull;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return RefusalCause::Damaged;
    case SQLITE_IOERR:
        return RefusalCause::DiskError;
    default:
        return RefusalCause::Other;
    }
}

EngineRefusal sqliteRefusalOf(sqlite3* handle) {
    EngineRefusal refusal;
    refusal.resultCode = sqlite3_extended_errcode(handle);
    refusal.engineText = QString::fromUtf8(sqlite3_errmsg(handle));
    refusal.cause = sqliteRefusalCause(refusal.resultCode);
    return refusal;
}

} // namespace tarvex
