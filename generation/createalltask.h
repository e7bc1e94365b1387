#pragma once

#include "outputkind.h"

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tarvex {

// One line of section group: which output it makes and with which flag (remarks for
// the scripts, fees for the workbook).
struct CreateAllTask {
    OutputKind kind;
    bool flag = false;
};

// Decodes a task by position, as "Create all" always has: characters 3 and 4 choose
// the output by its task code (exact case), characters 5 to 7 equal to "rmk" set the
// flag of an output that has a task option. Any other pair selects nothing.
std::optional<CreateAllTask> decodeCreateAllTask(QStringView value);

// What the lines of section group select.
struct CreateAllSelection {
    int outputs = 0;     // lines that make an output
    QStringList unknown; // values that make none, in file order
};
CreateAllSelection selectionOf(const QStringList& values);

// What the user must know of a selection before "Create all" runs, in Russian: the lines that
// make no output, and that nothing will be written when no line makes one. Empty when every
// line makes an output. `iniPath` names the settings file, which may be missing.
QString selectionNotice(const CreateAllSelection& selection, const QString& iniPath);

} // namespace tarvex
