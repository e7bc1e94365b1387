/*
 * Holds one open register behind an engine connection (file, memory or server) and three table
 * cursors that the windows share. Every open first closes what was open, then take() installs the
 * engine and, for the windows, opens the cursors through it. Deletion writes straight through the
 * engine in one transaction, after which the cursors drop the rows. The busy timeout is kept here
 * so that each later engine gets it.
 */
#include "registerstore.h"

#include "postgresql/postgresconnection.h"
#include "rows/tablewriter.h"
#include "sqlite/sqliteconnection.h"
#include "storeerror.h"

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// An empty name that place() and readOnlyReason() return by reference while nothing is open, so
// the reference outlives the call.
const QString kNoPlace;

} // namespace

RegisterStore::RegisterStore(QObject* parent)
    : QObject(parent)
    , m_airlines(schema::tbMain())
    , m_conditions(schema::tbComm())
    , m_fees(schema::tbFee()) {}

RegisterStore::~RegisterStore() {
    closeRegister();
}

void RegisterStore::closeRegister() {
    // The cursors close before the engine is released, since they were opened through it.
    m_open = false;
    m_airlines.close();
    m_conditions.close();
    m_fees.close();
    m_engine.reset();
}

EngineConnection& RegisterStore::engine() {
    if (!m_engine)
        throw StoreError(u"Реестр не открыт"_s);
    return *m_engine;
}

const QString& RegisterStore::place() const {
    return m_engine ? m_engine->place() : kNoPlace;
}

const QString& RegisterStore::readOnlyReason() const {
    return m_engine ? m_engine->readOnlyReason() : kNoPlace;
}

void RegisterStore::setBusyTimeout(std::chrono::milliseconds timeout) {
    m_busyTimeout = timeout;
    if (m_engine)
        m_engine->setBusyTimeout(timeout);
}

// Only an engine whose reads wait for writers has a wait to switch off; on a server it would
// cost two statements a keystroke.
RegisterStore::NoBusyWait::NoBusyWait(RegisterStore& store)
    : m_store(store) {
    if (m_store.m_engine && m_store.m_engine->readsWaitForWriters())
        m_store.m_engine->setBusyTimeout(std::chrono::milliseconds(0));
}

RegisterStore::NoBusyWait::~NoBusyWait() {
    // Restores the stored timeout rather than the engine's earlier one, so a setBusyTimeout() made
    // meanwhile is kept.
    if (m_store.m_engine && m_store.m_engine->readsWaitForWriters())
        m_store.m_engine->setBusyTimeout(m_store.m_busyTimeout);
}

void RegisterStore::waitUntilFreeForWriting() {
    engine().waitUntilFreeForWriting();
}

QString RegisterStore::databasePath(const QString& appDir) {
    return registerFilePath(appDir);
}

void RegisterStore::open(const QString& appDir, Use use) {
    openFile(databasePath(appDir), use);
}

void RegisterStore::openFile(const QString& path, Use use) {
    closeRegister();
    take(SqliteConnection::openFile(path, m_busyTimeout), use);
}

SqliteConnection& RegisterStore::openInMemory(const QString& place) {
    closeRegister();
    std::unique_ptr<SqliteConnection> memory = SqliteConnection::openInMemory(place);
    // The reference is taken before the pointer moves into m_engine; it stays valid until the
    // store closes or opens another register.
    SqliteConnection& engine = *memory;
    take(std::move(memory), Use::ForWindows);
    return engine;
}

void RegisterStore::openServer(const ServerAddress& address, const QString& password, Use use) {
    closeRegister();
    // Only the windows offer changes, and say beforehand when the role may not make them; the
    // server itself refuses a change a command would make.
    std::unique_ptr<EngineConnection> server = PostgresConnection::open(address, password, use == Use::ForWindows);
    server->setBusyTimeout(m_busyTimeout);
    take(std::move(server), use);
}

void RegisterStore::take(std::unique_ptr<EngineConnection> engine, Use use) {
    m_engine = std::move(engine);
    // Outputs stream from the engine themselves, so the cursors stay closed while isOpen() still
    // turns true.
    if (use == Use::ForOutputs) {
        m_open = true;
        return;
    }
    try {
        m_airlines.open(*m_engine);
        m_conditions.open(*m_engine);
        m_fees.open(*m_engine);
    } catch (const StoreError& error) {
        // The place is read before closeRegister() drops the engine that holds it.
        const QString place = m_engine->place();
        closeRegister();
        // A refusal from the engine is reworded as a failed open of that place; other errors only
        // get the place put in front of their message.
        if (error.refusal())
            throw retold(error, RegisterTask::Open, place);
        throw StoreError(u"База данных %1: %2"_s.arg(place, error.message()));
    }
    m_airlines.setSort(u"AirCode ASC");
    m_open = true;
}

void RegisterStore::requireIntact() const {
    if (m_engine)
        m_engine->requireIntact();
}

qint64 RegisterStore::addAirline(const AirlineRecord& airline) {
    m_airlines.insert();
    m_airlines.setValue(u"AirCode", airline.airCode);
    m_airlines.setValue(u"AirName", airline.airName);
    m_airlines.setValue(u"AccCode", airline.accCode);
    m_airlines.setValue(u"Comment", airline.comment);
    m_airlines.setValue(u"BSP", airline.bsp);
    m_airlines.setValue(u"Script", airline.script);
    m_airlines.post();
    // Column 0 is id, read after post() so that it holds the id of the row just stored.
    return heldInteger(m_airlines.value(0));
}

void RegisterStore::addCondition(qint64 airlineId, const ConditionRecord& condition) {
    m_conditions.insert();
    m_conditions.setValue(u"ComId", airlineId);
    m_conditions.setValue(u"ComCondition", condition.comCondition);
    // Empty optional values and null dates are left unset rather than written, so those columns
    // keep what the insert gives them.
    if (condition.comPct)
        m_conditions.setValue(u"ComPCT", QVariant::fromValue(*condition.comPct));
    if (condition.comSum)
        m_conditions.setValue(u"ComSum", *condition.comSum);
    m_conditions.setValue(u"ComVal", condition.comVal);
    m_conditions.setValue(u"Remarks", condition.remarks);
    if (condition.valLen)
        m_conditions.setValue(u"ValLen", *condition.valLen);
    m_conditions.setValue(u"Fee", condition.fee);
    if (!condition.validFrom.isNull())
        m_conditions.setValue(u"ComFrom", condition.validFrom);
    if (!condition.validTill.isNull())
        m_conditions.setValue(u"ComTill", condition.validTill);
    m_conditions.post();
}

void RegisterStore::resetAirlineView() {
    if (!m_airlines.isOpen())
        return; // opened for outputs only: no window shows the airlines
    m_airlines.setSort(u"[AirCode] ASC");
    m_airlines.setFiltered(false);
}

void RegisterStore::deleteCurrentAirline() {
    // Only a saved current row in browse state can be deleted; an insert or edit in progress, or
    // an empty cursor, is refused.
    if (m_airlines.state() != TableCursor::State::Browse || m_airlines.currentRow() < 0)
        throw StoreError(u"Нет авиакомпании для удаления"_s);
    const qint64 airlineId = m_airlines.value(0).toLongLong();
    EngineConnection& register_ = engine();
    // A lost server connection is made again before the transaction starts, not inside it.
    register_.reconnectIfLost(RegisterTask::Delete);
    register_.beginWriting(RegisterTask::Delete);
    try {
        // The airline's row first: a copy adding a condition to it holds that row until its insert commits,
        // and the conditions and fees deleted after it then include the new one.
        TableWriter(register_, schema::tbMain(), RegisterTask::Delete).deleteRows(u"id", airlineId);
        TableWriter(register_, schema::tbComm(), RegisterTask::Delete).deleteRows(u"ComId", airlineId);
        TableWriter(register_, schema::tbFee(), RegisterTask::Delete).deleteRows(u"FeeId", airlineId);
        register_.commit(RegisterTask::Delete);
    } catch (...) {
        register_.rollback();
        throw;
    }
    // The cursors drop the rows only after the commit, so a failed delete leaves them showing what
    // is still stored.
    m_conditions.forgetRows(u"ComId", airlineId);
    m_fees.forgetRows(u"FeeId", airlineId);
    m_airlines.forgetRows(u"id", airlineId);
}

} // namespace tarvex
