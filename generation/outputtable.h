#pragma once

#include "outputkind.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <memory>
#include <span>

namespace tarvex {

class AirlineSink;
class Options;
class OutputFile;
struct GenerationRequest;

// What one output makes of the walked airlines, and how it reaches the output file.
class OutputComposer {
public:
    virtual ~OutputComposer() = default;
    virtual AirlineSink& sink() = 0;
    // Before the walk: an output that writes as the airlines come takes its file here.
    virtual void startWriting(OutputFile&) {}
    // After the walk: writes what is not yet in the file.
    virtual void finish(OutputFile& file) = 0;
    // What the user should know about the written file.
    virtual QStringList warnings() const { return {}; }
};

// What a composer and a file name are made from.
struct OutputOrder {
    const Options& options;
    const GenerationRequest& request;
    // The day the output is written as of; asked again at the end of the walk by an output
    // that carries the day the walk ended.
    std::function<QDate()> day;
};

// One output and every name and rule it has.
struct OutputEntry {
    OutputKind kind;
    QStringView word;     // tarvex-cli generate's word, and the output column of check
    QStringView taskCode; // characters 3 and 4 of a line of section [group]
    QStringView title;    // as the messages name it
    // "rmk" at characters 5 to 7 of its task sets an option: the remarks of a script, the fees of the workbook.
    bool hasTaskOption = false;
    // The script check runs on the output's walk, and errors keep the file from being written.
    bool checked = false;
    // A read-only target is refused with this notice (%1: the file) for the information box "Ошибка
    // сохранения"; empty: it is a failure, a file that cannot be written.
    QStringView readOnlyNotice;
    QString (*path)(const OutputOrder& order);
    std::unique_ptr<OutputComposer> (*compose)(const OutputOrder& order);
};

// Every output, each once.
std::span<const OutputEntry> outputTable();
const OutputEntry& outputEntry(OutputKind kind);
// The output tarvex-cli generate names by `word`, or none.
const OutputEntry* outputNamed(QStringView word);
// The output chosen by a [group] task's code, or none.
const OutputEntry* outputOfTask(QStringView taskCode);

} // namespace tarvex
