/*
 * Takes one output from request to file. run checks the register once per GenerationRun and turns
 * a TarvexError into a Failed result. writeOutput finds the output's table row, refuses a
 * write-protected target, composes the output, walks the register through the script check or
 * plainly, and commits the file only after the composer finishes. createAll reads the tasks of
 * section group and calls run for each.
 */
#include "generationrun.h"

#include "airlinewalk.h"
#include "checkedwalk.h"
#include "common/writeprotection.h"
#include "outputfile.h"
#include "outputtable.h"
#include "runobserver.h"
#include "settings/options.h"
#include "store/registerstore.h"

#include <QFileInfo>

#include <memory>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// What a run ends with when the target exists read-only; nothing is written.
RunResult readOnlyRefusal(const OutputEntry& output, const QString& path) {
    // Without a notice of its own the output fails with the general not-written message; with one,
    // the run is Refused and the notice gets the path in place of %1.
    if (output.readOnlyNotice.isEmpty())
        return {RunResult::Status::Failed, {}, fileNotWrittenMessage(path, u"файл защищен от записи"_s)};
    return {RunResult::Status::Refused, {}, output.readOnlyNotice.toString().arg(path)};
}

// Tells the observer that writing is over, however it ends.
struct EndOfRun {
    RunObserver& observer;
    // Runs on a normal return and on an exception alike, so every runStarted is matched by
    // runEnded.
    ~EndOfRun() { observer.runEnded(); }
};

// Why a script with errors is not written, and what became of its file.
QString refusedScriptMessage(const OutputEntry& output, const QString& path) {
    const QString title = output.title.toString();
    // The refusal returns before the file is committed, so a file found here is the previous one,
    // left unchanged.
    const QString kept =
        QFileInfo::exists(path) ? u"Прежний файл %1 остался без изменений."_s : u"Файл %1 не создан."_s;
    return u"Скрипт %1 не записан: в реестре есть ошибки, с которыми скрипт сработал бы не так, как задумано. "
           u"Исправьте их и сформируйте скрипт снова. "_s.arg(title) +
           kept.arg(path);
}

} // namespace

GenerationRun::GenerationRun(RegisterStore& store, const Options& options, RunObserver& observer)
    : m_store(store)
    , m_options(options)
    , m_observer(observer)
    , m_today([] { return QDate::currentDate(); }) {}

RunResult GenerationRun::run(const GenerationRequest& request) {
    try {
        // A damaged file reads wrong without an error; one check serves the whole command.
        if (!m_registerChecked) {
            m_store.requireIntact();
            m_registerChecked = true;
        }
        RunResult result = writeOutput(request);
        result.kind = request.kind;
        return result;
    } catch (const TarvexError& error) {
        return {RunResult::Status::Failed, {}, error.message(), {}, {}, request.kind};
    }
}

RunResult GenerationRun::writeOutput(const GenerationRequest& request) {
    const OutputEntry& output = outputEntry(request.kind);
    // The day is passed as a callable and worked out only when the output asks for it.
    const OutputOrder order{m_options, request, [this, &request] { return dayOf(request); }};
    const QString path = output.path(order);
    // Tested before anything is composed or created, so a refused target is left untouched.
    if (isWriteProtected(path))
        return readOnlyRefusal(output, path);
    const std::unique_ptr<OutputComposer> composer = output.compose(order);
    OutputFile file(path, m_deviceFilter);
    composer->startWriting(file);
    m_observer.runStarted();
    // Made only after runStarted, so a throw from startWriting does not end a run that never
    // started.
    const EndOfRun ended{m_observer};
    HeldFindings held;
    if (output.checked) {
        // With a receiver set, the findings go to it and `held` stays empty, so the result carries
        // none. An error return skips finish and commit, so the new file is not put in place.
        if (walkChecked(m_store, composer->sink(), checkSettingsFrom(m_options, request.withRemarks, dayOf(request)),
                        output.kind, m_findingReceiver ? *m_findingReceiver : held, m_observer)) {
            return {RunResult::Status::ScriptErrors, path, refusedScriptMessage(output, path),
                    errorsFirst(std::move(held.findings))};
        }
    } else {
        walkAirlines(m_store, composer->sink(), m_observer);
    }
    composer->finish(file);
    file.commit();
    return {RunResult::Status::Written,
            path,
            {},
            std::move(held.findings), // a written script has no errors to put first
            composer->warnings()};
}

QList<RunResult> GenerationRun::createAll(QDate onDay, const std::function<void(const RunResult&)>& eachResult) {
    QStringList tasks;
    try {
        tasks = m_options.groupTasks();
    } catch (const TarvexError& error) { // a settings file that cannot be read
        return {{RunResult::Status::Failed, {}, error.message()}};
    }
    QList<RunResult> results;
    for (const QString& value : tasks) {
        const std::optional<CreateAllTask> task = decodeCreateAllTask(value);
        if (!task)
            continue;
        GenerationRequest request;
        request.kind = task->kind;
        // One flag from the line fills both fields; each output reads the one that concerns it.
        request.withRemarks = task->flag;
        request.includeFees = task->flag;
        request.onDay = onDay;
        results << run(request);
        if (eachResult)
            eachResult(results.last());
        // Only a failure stops the loop; a Refused or ScriptErrors result lets the next task run.
        if (results.last().status == RunResult::Status::Failed)
            break;
    }
    return results;
}

} // namespace tarvex
