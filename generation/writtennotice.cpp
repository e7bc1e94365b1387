/*
 * Builds the message shown after a run of several outputs. Files not written are skipped. A
 * written file with findings gets a paragraph of findings; one with only warnings gets a paragraph
 * of warnings. All paragraphs draw on one budget of kListedInMessage listed lines, and are joined
 * by blank lines.
 */
#include "writtennotice.h"

#include "findingtext.h"
#include "generationrun.h"
#include "outputtable.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarvex {

QString writtenFilesNotice(const QList<RunResult>& results) {
    QStringList paragraphs;
    // The files share the lines one box shows: the first files' lists are cut least.
    qsizetype listed = kListedInMessage;
    for (const RunResult& result : results) {
        if (result.status != RunResult::Status::Written)
            continue;
        const QString title = outputEntry(result.kind).title.toString();
        // Findings come first, so a file with both findings and warnings gets only the findings
        // paragraph.
        if (!result.findings.isEmpty()) {
            paragraphs << messageWithFindings(
                u"Файл %1 записан, но скрипт передаст не всё так, как набрано: %2"_s.arg(title, result.filePath),
                result.findings, listed);
            // The budget drops by the file's whole count, never below zero: with 10 left and 12
            // findings, later files get 0.
            listed -= std::min(listed, result.findings.size());
        } else if (!result.warnings.isEmpty()) {
            paragraphs << listWithinMessage(u"Файл %1 записан с предупреждениями: %2"_s.arg(title, result.filePath),
                                            result.warnings, u"…и ещё предупреждений: %1."_s, listed);
            listed -= std::min(listed, result.warnings.size());
        }
    }
    return paragraphs.join(u"\n\n"_s);
}

} // namespace tarvex
