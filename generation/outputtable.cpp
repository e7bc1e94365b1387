/*
 * Holds the table of the four outputs and finds entries in it by kind, word or task code. Each
 * entry joins an output's names, a rule for its file path and a factory for its composer. The
 * composers adapt each writer to OutputComposer: sink() takes the walked airlines, startWriting()
 * hands a streaming writer its file before the walk, and finish() writes the rest afterwards. The
 * workbook keeps the default startWriting() and writes only in finish().
 */
#include "outputtable.h"

#include "airlinelistcsv.h"
#include "commissionworkbook.h"
#include "generationrun.h"
#include "outputfile.h"
#include "outputname.h"
#include "settings/options.h"
#include "smartflowscript.h"
#include "smartkeyscript.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

const QString kScriptExtension = u".txt"_s;

class SmartKeyComposer : public OutputComposer {
public:
    // order.day() is asked only once here, so the Smart Key script keeps the day as it was at
    // construction.
    explicit SmartKeyComposer(const OutputOrder& order)
        : m_script(order.options.scriptPrefix(), order.request.withRemarks, shortDateText(order.day())) {}
    AirlineSink& sink() override { return m_script; }
    void startWriting(OutputFile& file) override { m_script.writeTo(file); }
    void finish(OutputFile& file) override { file.write(m_script.finish()); }

private:
    SmartKeyScript m_script;
};

class SmartFlowComposer : public OutputComposer {
public:
    explicit SmartFlowComposer(const OutputOrder& order)
        : m_script(order.request.withRemarks)
        , m_day(order.day) {}
    AirlineSink& sink() override { return m_script; }
    void startWriting(OutputFile& file) override { m_script.writeTo(file); }
    // The prompt carries the day at which the walk ended, or the day asked for.
    void finish(OutputFile& file) override { file.write(m_script.finish(shortDateText(m_day()))); }

private:
    SmartFlowScript m_script;
    // The function is kept rather than its value, so finish() can ask it again after the walk.
    std::function<QDate()> m_day;
};

// The workbook holds its compressed sheet and writes the whole package at the end.
class WorkbookComposer : public OutputComposer {
public:
    explicit WorkbookComposer(const OutputOrder& order)
        : m_workbook(shortDateText(order.day()), order.request.includeFees) {}
    AirlineSink& sink() override { return m_workbook; }
    void finish(OutputFile& file) override {
        QString reason;
        // The package reports its own failure text through reason, and fail() throws it as a
        // GenerationError naming the file.
        if (!m_workbook.writePackage(file.device(), &reason))
            file.fail(reason);
    }
    QStringList warnings() const override { return m_workbook.warnings(); }

private:
    CommissionWorkbook m_workbook;
};

class AirlineListComposer : public OutputComposer {
public:
    // It needs nothing from the order, so composerOf builds it with the default constructor.
    AirlineSink& sink() override { return m_list; }
    void startWriting(OutputFile& file) override { m_list.writeTo(file); }
    void finish(OutputFile& file) override { file.write(m_list.finish()); }

private:
    AirlineListCsv m_list;
};

// A script's file: named by its settings, "-with-remarks" when it carries them.
template <OutputNaming (Options::*naming)() const>
QString scriptPath(const OutputOrder& order) {
    // The template argument picks the naming getter; for example,
    // scriptPath<&Options::smartKeyNaming> calls order.options.smartKeyNaming().
    return composeOutputName((order.options.*naming)(), kScriptExtension, order.request.withRemarks, order.day());
}

// Chosen at compile time: composers that take an OutputOrder get one, and AirlineListComposer gets
// no arguments.
template <typename Composer>
std::unique_ptr<OutputComposer> composerOf(const OutputOrder& order) {
    if constexpr (std::is_constructible_v<Composer, const OutputOrder&>)
        return std::make_unique<Composer>(order);
    else
        return std::make_unique<Composer>();
}

// Each kind, word and task code appears once, so a lookup finds at most one entry. Fields left out
// keep their defaults, so only the two scripts are checked.
const OutputEntry kOutputs[] = {
    {.kind = OutputKind::SmartKey,
     .word = u"smartkey",
     .taskCode = u"SK",
     .title = u"Smart Key",
     .hasTaskOption = true,
     .checked = true,
     .readOnlyNotice = u"Файл защищен от записи: %1",
     .path = scriptPath<&Options::smartKeyNaming>,
     .compose = composerOf<SmartKeyComposer>},
    {.kind = OutputKind::SmartFlow,
     .word = u"smartflow",
     .taskCode = u"SF",
     .title = u"Smart Flow",
     .hasTaskOption = true,
     .checked = true,
     .readOnlyNotice = u"Файл защищен от записи: %1",
     .path = scriptPath<&Options::smartFlowNaming>,
     .compose = composerOf<SmartFlowComposer>},
    {.kind = OutputKind::Workbook,
     .word = u"excel",
     .taskCode = u"XL",
     .title = u"Excel",
     .hasTaskOption = true,
     .readOnlyNotice = {}, // a file it cannot create
     .path =
         [](const OutputOrder& order) {
             // Passes false, so the workbook's name never carries the remarks mark.
             return composeOutputName(order.options.workbookNaming(), u".xlsx"_s, false, order.day());
         },
     .compose = composerOf<WorkbookComposer>},
    {.kind = OutputKind::AirlineList,
     .word = u"csv",
     .taskCode = u"CS",
     .title = u"CSV",
     .readOnlyNotice = u"Файл защищен от записи: %1.",
     .path = [](const OutputOrder& order) { return order.options.defaultOutputFolder() + u"/Tarvex_AviaList.csv"_s; },
     .compose = composerOf<AirlineListComposer>},
};

// Yields a pointer into kOutputs, or nullptr when no entry matches.
const OutputEntry* findOutput(auto matches) {
    const auto found = std::ranges::find_if(kOutputs, matches);
    return found == std::end(kOutputs) ? nullptr : found;
}

} // namespace

std::span<const OutputEntry> outputTable() {
    return kOutputs;
}

const OutputEntry& outputEntry(OutputKind kind) {
    // Dereferenced without a check: each of the four OutputKind values has an entry.
    return *findOutput([kind](const OutputEntry& entry) { return entry.kind == kind; });
}

const OutputEntry* outputNamed(QStringView word) {
    // The match is exact and case-sensitive, so "Excel" gives nullptr.
    return findOutput([word](const OutputEntry& entry) { return entry.word == word; });
}

const OutputEntry* outputOfTask(QStringView taskCode) {
    return findOutput([taskCode](const OutputEntry& entry) { return entry.taskCode == taskCode; });
}

} // namespace tarvex
