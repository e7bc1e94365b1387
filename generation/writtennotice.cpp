#include "writtennotice.h"

#include "findingtext.h"
#include "generationrun.h"
#include "outputtable.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace tarvex {

QString writtenFilesNotice(const QList<RunResult>& results) {
    QStringList paragraphs;
    for (const RunResult& result : results) {
        if (result.status != RunResult::Status::Written)
            continue;
        const QString title = outputEntry(result.kind).title.toString();
        if (!result.findings.isEmpty()) {
            paragraphs << messageWithFindings(
                u"Файл %1 записан, но скрипт передаст не всё так, как набрано: %2"_s.arg(title, result.filePath),
                result.findings);
        } else if (!result.warnings.isEmpty()) {
            paragraphs << listWithinMessage(u"Файл %1 записан с предупреждениями: %2"_s.arg(title, result.filePath),
                                            result.warnings, u"…и ещё предупреждений: %1."_s);
        }
    }
    return paragraphs.join(u"\n\n"_s);
}

} // namespace tarvex
