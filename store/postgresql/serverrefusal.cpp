/*
 * Sorts a server SQLSTATE into a refusal cause by its class prefix or its whole code; any code not
 * listed is Other.
 */
#include "serverrefusal.h"

namespace tarvex {

RefusalCause serverRefusalCause(const QString& sqlState) {
    // Class 08 is a connection exception and 57P an operator intervention such as a shutdown.
    if (sqlState.isEmpty() || sqlState.startsWith(u"08") || sqlState.startsWith(u"57P"))
        return RefusalCause::Disconnected;
    if (sqlState == u"42501" || sqlState == u"25006") // no privilege; a read-only transaction
        return RefusalCause::ReadOnly;
    if (sqlState.startsWith(u"40") || sqlState == u"55P03") // serialization, deadlock, lock not available
        return RefusalCause::Busy;
    if (sqlState.startsWith(u"53"))
        return RefusalCause::DiskFull;
    if (sqlState.startsWith(u"XX00"))
        return RefusalCause::Damaged;
    if (sqlState.startsWith(u"58"))
        return RefusalCause::DiskError;
    return RefusalCause::Other;
}

} // namespace tarvex
