/*
 * Turns the values of section group into output tasks and a notice about them. decodeCreateAllTask
 * reads one value by character position, selectionOf counts the values it accepts and keeps the
 * rest in file order, and selectionNotice builds the user's text from that count and list.
 */
#include "createalltask.h"

#include "outputtable.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarvex {

std::optional<CreateAllTask> decodeCreateAllTask(QStringView value) {
    // Characters 3 and 4 pick the output: for "cbSFrmk" the pair is "SF". A value shorter than
    // four characters gives a shorter or empty view, not a read past its end.
    const OutputEntry* output = outputOfTask(value.mid(2, 2));
    if (!output)
        return std::nullopt;
    // "cbSKrmk" sets the flag only if the output chosen by "SK" has a task option; for "cbCSV" the
    // three characters from position 4 are just "V", so the flag stays false.
    return CreateAllTask{output->kind, output->hasTaskOption && value.mid(4, 3) == u"rmk"};
}

CreateAllSelection selectionOf(const QStringList& values) {
    CreateAllSelection selection;
    for (const QString& value : values) {
        // A repeated line is counted once for each time it appears.
        if (decodeCreateAllTask(value))
            ++selection.outputs;
        else
            selection.unknown << value;
    }
    return selection;
}

QString selectionNotice(const CreateAllSelection& selection, const QString& iniPath) {
    QStringList notice;
    if (!selection.unknown.isEmpty()) {
        notice << u"В разделе [group] файла настроек %1 строки «%2» не называют ни одного файла и пропущены: файлы "
                  u"называют cbSFrmk, cbSF, cbSKrmk, cbSK, cbXLrmk, cbXL и cbCSV."_s.arg(
                      iniPath, selection.unknown.join(u"», «"_s));
    }
    // Both sentences may appear: with no accepted value and some unknown ones, the skipped lines
    // are named before the nothing-written notice.
    if (selection.outputs == 0) {
        notice << (QFileInfo::exists(iniPath)
                       ? u"Ничего не записано: в разделе [group] файла настроек %1 не выбран ни один файл."_s.arg(
                             iniPath)
                       : u"Ничего не записано: файла настроек %1 нет, и ни один файл не выбран."_s.arg(iniPath));
        notice << u"Отметьте файлы на странице «Групповая обработка» окна «Настройки»."_s;
    }
    // Empty only when no value is unknown and at least one makes an output.
    return notice.join(u' ');
}

} // namespace tarvex
