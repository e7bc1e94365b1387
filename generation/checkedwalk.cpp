/*
 * Runs the register walk with checks attached. walkChecked() hands each airline both to the script
 * sink, wrapped in InForceOn for the day, and to a ScriptCheck, whose findings pass through
 * ErrorNoting so that the caller learns whether any was an error. checkRegister() walks with a
 * check alone, then appends warnings for rows the walk cannot reach because they belong to no
 * airline in the register.
 */
#include "checkedwalk.h"

#include "airlinewalk.h"
#include "inforce.h"
#include "runobserver.h"
#include "store/registerstore.h"
#include "store/rowswithoutairline.h"

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// Hands every airline to two sinks, each with the conditions only if it wants them.
class BothSinks : public AirlineSink {
public:
    BothSinks(AirlineSink& first, AirlineSink& second)
        : m_first(first)
        , m_second(second) {}

    // Conditions are read for an airline when either sink wants them.
    bool wantsConditions(const AirlineRecord& airline) const override {
        return m_first.wantsConditions(airline) || m_second.wantsConditions(airline);
    }
    void addAirline(const AirlineRecord& airline, const ConditionList& conditions) override {
        // A sink that did not ask gets an empty list, so it never sees conditions it declined.
        m_first.addAirline(airline, m_first.wantsConditions(airline) ? conditions : ConditionList());
        m_second.addAirline(airline, m_second.wantsConditions(airline) ? conditions : ConditionList());
    }

private:
    AirlineSink& m_first;
    AirlineSink& m_second;
};

// Passes the findings on and notes whether an error was among them.
class ErrorNoting : public FindingReceiver {
public:
    explicit ErrorNoting(FindingReceiver& receiver)
        : m_receiver(receiver) {}

    void receive(const ScriptFinding& finding) override {
        // Once an error is seen the flag stays set, and every finding is still passed on.
        m_hasErrors = m_hasErrors || finding.kind == FindingKind::Error;
        m_receiver.receive(finding);
    }
    bool hasErrors() const { return m_hasErrors; }

private:
    FindingReceiver& m_receiver;
    bool m_hasErrors = false;
};

// The walk goes from each airline to its rows and never meets these: they are told as the register's own.
ScriptFindings findingsOfRowsWithoutAirline(RegisterStore& store) {
    ScriptFindings findings;
    for (const RowWithoutAirline& row : rowsWithoutAirline(store)) {
        // The row's table decides the kind: a row of the commission table is a condition, any
        // other row a service fee.
        const bool condition = row.table == &schema::tbComm();
        const QString airline = row.airlineId
                                    ? u"относится к авиакомпании id %1, которой нет в реестре"_s.arg(*row.airlineId)
                                    : u"не относится ни к одной авиакомпании"_s;
        const QString effect = condition ? u"условие комиссии id %1 %2: ни в скрипты, ни в таблицу оно не попадёт"_s
                                         : u"сервисный сбор id %1 %2: в таблицу он не попадёт"_s;
        // The finding names the airline id when the row has one, a condition id only for
        // conditions, and the owner column with its value.
        findings.append({FindingKind::Warning, OutputKinds(), QString(), row.airlineId,
                         condition ? std::optional(row.id) : std::nullopt,
                         row.table->column(row.table->ownerColumn()).name,
                         row.airlineId ? QString::number(*row.airlineId) : QString(), effect.arg(row.id).arg(airline)});
    }
    return findings;
}

} // namespace

CheckSettings checkSettingsFrom(const Options& options, bool withRemarks, QDate onDay) {
    return {options.scriptPrefix(), withRemarks, options.roughRates(), onDay, options.remarkCommandsAllowed()};
}

bool walkChecked(RegisterStore& store, AirlineSink& script, const CheckSettings& settings, OutputKind written,
                 FindingReceiver& receiver, RunObserver& observer) {
    // A check of the one script written finds only what concerns it.
    ErrorNoting noting(receiver);
    ScriptCheck check(settings, noting, written);
    // InForceOn, built with the day from the settings, stands between the walk and the script
    // sink, while the check receives the airline directly.
    InForceOn inForce(settings.onDay, script);
    BothSinks sinks(inForce, check);
    walkAirlines(store, sinks, observer);
    return noting.hasErrors();
}

ScriptFindings checkRegister(RegisterStore& store, const Options& options, QDate onDay) {
    // Remarks are always checked here, unlike walkChecked(), which takes that setting from its
    // caller.
    ScriptCheck check(checkSettingsFrom(options, true, onDay));
    RunObserver quiet;
    walkAirlines(store, check, quiet);
    ScriptFindings findings = check.findings();
    // Rows without an airline come after the walk's own findings.
    findings << findingsOfRowsWithoutAirline(store);
    return findings;
}

} // namespace tarvex
