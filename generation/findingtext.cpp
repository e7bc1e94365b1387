/*
 * Renders script-check findings as text in two forms. findingText makes a readable Russian line
 * for message boxes from findingKindText and findingFieldText. findingLine makes a tab-separated
 * line whose free texts are escaped so each finding stays on one line. messageWithFindings puts
 * findingText lines, errors first, under a message through listWithinMessage, which cuts the list
 * at a given count.
 */
#include "findingtext.h"

#include "outputtable.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// The output column: the tarvex-cli word of the one output concerned, "both" for the two scripts, or
// "register" for a row of the register that no output carries.
QStringView outputsWord(OutputKinds outputs) {
    // The two scripts together match no single row of the table, so they are tested before the
    // search; an empty set means the register itself.
    if (outputs == kScripts)
        return u"both";
    if (!outputs)
        return u"register";
    for (const OutputEntry& output : outputTable()) {
        if (outputs == output.kind)
            return output.word;
    }
    // Any other set must equal exactly one row's kind.
    Q_UNREACHABLE();
}

// The escape of a character that would break the line, or nothing for one that stays as it is.
QStringView lineEscape(QChar c) {
    // The backslash is escaped too, so a typed backslash followed by "n" becomes \\n and cannot be
    // read back as an escaped line end.
    switch (c.unicode()) {
    case u'\t':
        return u"\\t";
    case u'\r':
        return u"\\r";
    case u'\n':
        return u"\\n";
    case u'\\':
        return u"\\\\";
    default:
        return {};
    }
}

void appendOneLine(QString& line, QStringView text) {
    // Findings are many and their texts seldom hold anything to escape: those go in whole.
    qsizetype plainFrom = 0;
    // Copies plain runs whole: for "ab", a line end, then "cd", it appends "ab" and \n at i = 2,
    // then "cd" after the loop. A text with nothing to escape is appended once.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QStringView escape = lineEscape(text[i]);
        if (escape.isEmpty())
            continue;
        line.append(text.sliced(plainFrom, i - plainFrom)).append(escape);
        plainFrom = i + 1;
    }
    line += text.sliced(plainFrom);
}

void appendNumberOrEmpty(QString& line, std::optional<std::int64_t> number) {
    // An absent id leaves the column empty; the caller still writes its tab, so every line keeps
    // eight columns.
    if (number)
        line += wholeNumberText(*number);
}

} // namespace

QString findingKindText(FindingKind kind) {
    return kind == FindingKind::Error ? u"Ошибка"_s : u"Предупреждение"_s;
}

QString findingFieldText(const QString& field) {
    // Built once on first use. Fields missing from it are shown by their column name alone.
    static const QHash<QString, QString> labels{
        {u"AirCode"_s, u"Код"_s},
        {u"AccCode"_s, u"IATA код"_s},
        {u"AirName"_s, u"Название"_s},
        {u"Comment"_s, u"Примечание"_s},
        {u"ComCondition"_s, u"Правило"_s},
        {u"ComPCT"_s, u"Процент"_s},
        {u"ComSum"_s, u"Сумма"_s},
        {u"ComVal"_s, u"Валюта"_s},
        {u"ValLen"_s, u"Длина"_s},
        {u"Remarks"_s, u"Ремарки"_s},
        {u"ComFrom"_s, u"Действует с"_s},
        {u"ComTill"_s, u"Действует по"_s},
        {u"prefix"_s, u"Префикс Smart Key"_s},
    };
    const QString label = labels.value(field);
    // "ValLen" gives "Длина (ValLen)"; an unlisted "X" stays "X".
    return label.isEmpty() ? field : u"%1 (%2)"_s.arg(label, field);
}

QString findingText(const ScriptFinding& finding) {
    const QString code = finding.airCode.isEmpty() ? u"—"_s : finding.airCode;
    QString field = findingFieldText(finding.field);
    if (!finding.text.isEmpty()) {
        QString text = finding.text;
        // "\r\n" is replaced first so it becomes one space, not two.
        text.replace(u"\r\n"_s, u" "_s).replace(u'\n', u' ').replace(u'\r', u' ');
        field += u" «%1»"_s.arg(text);
    }
    return u"%1 · %2 · %3: %4"_s.arg(findingKindText(finding.kind), code, field, finding.effect);
}

QString findingLine(const ScriptFinding& finding) {
    QString line;
    line.reserve(64 + finding.airCode.size() + finding.field.size() + finding.text.size() + finding.effect.size());
    line.append(finding.kind == FindingKind::Error ? u"error\t" : u"warning\t")
        .append(outputsWord(finding.outputs))
        .append(u'\t');
    appendOneLine(line, finding.airCode);
    line += u'\t';
    appendNumberOrEmpty(line, finding.airlineId);
    line += u'\t';
    appendNumberOrEmpty(line, finding.conditionId);
    line.append(u'\t').append(finding.field).append(u'\t');
    appendOneLine(line, finding.text);
    line += u'\t';
    appendOneLine(line, finding.effect);
    return line;
}

QString messageWithFindings(const QString& message, const ScriptFindings& findings, qsizetype listed) {
    QStringList lines;
    for (const ScriptFinding& finding : errorsFirst(findings))
        lines << findingText(finding);
    return listWithinMessage(message, lines,
                             u"…и ещё замечаний: %1 (все — в таблице по команде «Только с замечаниями»)."_s, listed);
}

QString listWithinMessage(const QString& message, const QStringList& lines, const QString& more, qsizetype listed) {
    QStringList shown{message, QString()};
    // With listed 10 and 13 lines, ten are shown and `more` receives 3. An empty string after the
    // message leaves a blank line before the list.
    shown << lines.first(std::min(lines.size(), listed));
    if (lines.size() > listed)
        shown << more.arg(lines.size() - listed);
    return shown.join(u'\n');
}

} // namespace tarvex
