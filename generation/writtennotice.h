#pragma once

#include <QList>
#include <QString>

namespace tarvex {

struct RunResult;

// What the user should know about the files a run of several outputs wrote: for each written file
// with findings of the script check or warnings, a paragraph that names the output and the file and
// lists them; the files share the lines one message box shows. Empty when no written file has any.
QString writtenFilesNotice(const QList<RunResult>& results);

} // namespace tarvex
