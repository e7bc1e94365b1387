#include "scriptcheck.h"

#include "airlinelistcsv.h"
#include "commissionentry.h"
#include "inforce.h"
#include "showntext.h"
#include "smartflowtext.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

const QString kUnpairedEffect =
    u"непарная скобка < или > ломает команды Smart Key: скрипт Smart Key не будет записан"_s;
const QString kRemarkCommandEffect = u"Smart Key выполнит текст в скобках < > как свою команду"_s;
const QString kRemarkCommandRefused =
    u"Smart Key выполнил бы текст в скобках < > как свою команду: скрипт Smart Key не будет записан; уберите "
    u"скобки или, если команда задумана, отметьте в настройках «разрешить команды в скобках < > в ремарках» "
    u"(страница «Скрипт Амадеуса»)"_s;

// "< → ‹, & → ＆": the characters of `markup` the text holds, each with the look-alike written for it.
QString writtenAs(QStringView text, QStringView markup) {
    QStringList pairs;
    for (QChar c : markup) {
        if (text.contains(c))
            pairs << u"%1 → %2"_s.arg(c, shownInSmartFlow(c));
    }
    return pairs.join(u", "_s);
}

// The words either side of the first line break that has no blank beside it: the Smart
// Flow drops line breaks, so they run together ("Москвы" and "эконом" give "Москвыэконом").
QString wordsRunTogether(QStringView text) {
    const auto isLineEnd = [](QChar c) { return c == u'\r' || c == u'\n'; };
    const auto isBlank = [&](QChar c) { return c.isSpace() || isLineEnd(c); };
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!isLineEnd(text[i]) || isLineEnd(text[i - 1]))
            continue;
        qsizetype after = i;
        while (after < text.size() && isLineEnd(text[after]))
            ++after;
        if (after == text.size() || isBlank(text[i - 1]) || isBlank(text[after]))
            continue;
        qsizetype wordStart = i - 1;
        while (wordStart > 0 && !isBlank(text[wordStart - 1]))
            --wordStart;
        qsizetype wordEnd = after;
        while (wordEnd < text.size() && !isBlank(text[wordEnd]))
            ++wordEnd;
        return text.sliced(wordStart, i - wordStart).toString().append(text.sliced(after, wordEnd - after));
    }
    return {};
}

// Collects the findings of one airline with its code and id filled in: all of them, or those
// that concern the one output written.
class AirlineFindings {
public:
    AirlineFindings(const AirlineRecord& airline, ScriptFindings& findings, OutputKinds checked = kEveryOutput)
        : m_airline(airline)
        , m_findings(findings)
        , m_checked(checked) {}

    // Whether findings about these outputs are wanted: a check whose findings would be dropped is not run.
    bool wants(OutputKinds concerned) const { return m_checked.testAnyFlags(concerned); }

    void add(FindingKind kind, OutputKinds concerned, const ConditionRecord* condition, const QString& field,
             const QString& text, const QString& effect) {
        if (!wants(concerned))
            return;
        ScriptFinding finding{kind, concerned, m_airline.airCode, m_airline.id, std::nullopt, field, text, effect};
        if (condition)
            finding.conditionId = condition->id;
        m_findings.append(std::move(finding));
    }

    // A text only shown to the agent, which the writers neutralise.
    void addShown(bool inSmartKey, bool inSmartFlow, const ConditionRecord* condition, const QString& field,
                  const QString& text) {
        if (inSmartKey && wants(OutputKind::SmartKey) && hasSmartKeyMarkup(text))
            add(FindingKind::Warning, OutputKind::SmartKey, condition, field, text,
                u"в Smart Key это стало бы командой; в скрипт записано: %1"_s.arg(writtenAs(text, u"<>")));
        if (inSmartFlow && wants(OutputKind::SmartFlow) && hasSmartFlowMarkup(text))
            add(FindingKind::Warning, OutputKind::SmartFlow, condition, field, text,
                u"в подсказке Smart Flow это стало бы разметкой HTML; в скрипт записано: %1"_s.arg(
                    writtenAs(text, u"<>&")));
    }

    // A text the Smart Flow writes in one line: a line break in it glues two words.
    void addRunTogether(const ConditionRecord* condition, const QString& field, const QString& text) {
        if (!wants(OutputKind::SmartFlow))
            return;
        if (const QString glued = wordsRunTogether(text); !glued.isEmpty())
            add(FindingKind::Warning, OutputKind::SmartFlow, condition, field, text,
                u"Smart Flow уберёт перенос строки, и слова сольются: «%1»"_s.arg(glued));
    }

    // The remarks, which the Smart Key hands to Amadeus as they stand: a text in < > runs as
    // a command of the Smart Key itself.
    void addRemarks(const ConditionRecord& condition, bool commandsAllowed) {
        if (!wants(OutputKind::SmartKey))
            return;
        const QString field = u"Remarks"_s;
        switch (bracketsOf(condition.remarks)) {
        case Brackets::None:
            break;
        case Brackets::Paired:
            if (commandsAllowed)
                add(FindingKind::Warning, OutputKind::SmartKey, &condition, field, condition.remarks,
                    kRemarkCommandEffect);
            else
                add(FindingKind::Error, OutputKind::SmartKey, &condition, field, condition.remarks,
                    kRemarkCommandRefused);
            break;
        case Brackets::Unpaired:
            add(FindingKind::Error, OutputKind::SmartKey, &condition, field, condition.remarks, kUnpairedEffect);
            break;
        }
    }

private:
    const AirlineRecord& m_airline;
    ScriptFindings& m_findings;
    OutputKinds m_checked;
};

int digitCount(qint64 number) {
    int digits = 1;
    for (number = std::llabs(number); number >= 10; number /= 10)
        ++digits;
    return digits;
}

// A currency is three Latin letters ("rub" too). Anything else would stand in the conversion
// entry as typed: a command of its own ("EUR<SEND>XI<SEND>") or a broken entry.
bool isCurrencyCode(QStringView currency) {
    return currency.size() == 3 && std::all_of(currency.begin(), currency.end(), [](QChar c) {
               return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
           });
}

// The conversion entry reads the rouble amount back in as many characters as the
// capture length: fewer than the amount has digits enter a fraction of the commission.
void checkConversion(const ConditionRecord& condition, const RoughRates& rates, AirlineFindings& findings) {
    if (!condition.comVal.isEmpty() && !isCurrencyCode(condition.comVal)) {
        findings.add(FindingKind::Error, kScripts, &condition, u"ComVal"_s, condition.comVal,
                     u"скрипты отправили бы в бронь FQC%1%2/RUB, а код валюты — три латинские буквы: впишите его "
                     u"(например, EUR); скрипты Smart Key и Smart Flow не будут записаны"_s.arg(condition.comSumText(),
                                                                                                condition.comVal));
        return;
    }
    const QString length = captureLength(condition);
    if (!condition.comSum) {
        findings.add(FindingKind::Warning, kScripts, &condition, u"ComSum"_s, {},
                     u"нет суммы: в бронь уйдёт FQC%1/RUB без суммы, пересчитывать нечего"_s.arg(condition.comVal));
        return;
    }
    const std::optional<int> rate = rates.of(condition.comVal);
    if (!rate) {
        findings.add(FindingKind::Warning, kScripts, &condition, u"ComVal"_s, condition.comVal,
                     u"нет примерного курса %1: не проверить, хватит ли ValLen %2 на сумму в рублях"_s.arg(
                         condition.comVal, length));
        return;
    }
    const qint64 roubles = qint64(*condition.comSum) * *rate;
    const int digits = digitCount(roubles);
    if (digits > length.toInt()) {
        const QString valLen = condition.valLen ? wholeNumberText(*condition.valLen) : QString();
        const QString amount = wholeNumberText(std::llabs(roubles));
        findings.add(FindingKind::Warning, kScripts, &condition, u"ValLen"_s, valLen,
                     u"ValLen %1 берёт %1 из %2 цифр суммы %3 %4 в рублях (около %5): в бронь уйдёт FM%6A"_s.arg(
                         length, wholeNumberText(digits), condition.comSumText(), condition.comVal, amount,
                         amount.left(length.toInt())));
    }
}

// A commission no airline pays would still go into every booking the condition is chosen for.
void checkCommission(const ConditionRecord& condition, CommissionEntry entry, AirlineFindings& findings) {
    if (entry == CommissionEntry::Percent) {
        if (condition.comPct && (*condition.comPct <= Decimal4() || *condition.comPct > Decimal4::fromInteger(100))) {
            const QString percent = percentText(condition.comPct);
            findings.add(FindingKind::Error, kScripts, &condition, u"ComPCT"_s, percent,
                         u"процент комиссии должен быть больше 0 и не больше 100, а в бронь ушло бы FM%1: скрипты "
                         u"Smart Key и Smart Flow не будут записаны"_s.arg(percent));
        }
    } else if (condition.comSum && *condition.comSum <= 0) {
        findings.add(FindingKind::Error, kScripts, &condition, u"ComSum"_s, condition.comSumText(),
                     u"сумма комиссии должна быть больше 0, а в бронь ушла бы сумма %1: скрипты Smart Key и "
                     u"Smart Flow не будут записаны"_s.arg(condition.comSumText()));
    }
}

// Conditions after the first with the same wording: the menu offers two entries that
// read the same. The Smart Flow also shows the label (7.5% or 50EUR) before the wording.
void checkWordings(const ConditionList& conditions, AirlineFindings& findings) {
    const auto label = [](const ConditionRecord& c) {
        return c.comVal.isEmpty() ? percentText(c.comPct) + u"%"_s : c.comSumText() + c.comVal;
    };
    for (qsizetype i = 1; i < conditions.size(); ++i) {
        const QString wording = conditions[i].comCondition.trimmed();
        for (qsizetype earlier = 0; earlier < i; ++earlier) {
            if (conditions[earlier].comCondition.trimmed() != wording)
                continue;
            const bool sameLabel = label(conditions[earlier]) == label(conditions[i]);
            findings.add(FindingKind::Warning, sameLabel ? kScripts : OutputKinds(OutputKind::SmartKey), &conditions[i],
                         u"ComCondition"_s, conditions[i].comCondition,
                         u"такая же формулировка уже есть: два пункта меню читаются одинаково"_s);
            break;
        }
    }
}

// The airline as both scripts write it.
void checkScripts(const AirlineRecord& airline, const ConditionList& conditions, const CheckSettings& settings,
                  AirlineFindings& found) {
    // One condition is entered at once; any other number makes a menu that shows the
    // airline, its comment and the wordings.
    const bool menu = conditions.size() != 1;
    const EntryRule rule = menu ? EntryRule::Menu : EntryRule::SingleCondition;

    found.addShown(true, true, nullptr, u"AirCode"_s, airline.airCode);
    found.addShown(menu, true, nullptr, u"AccCode"_s, airline.accCode);
    found.addShown(menu, true, nullptr, u"AirName"_s, airline.airName);
    found.addShown(menu, menu, nullptr, u"Comment"_s, airline.comment);
    for (const auto& [field, text] :
         {std::pair{u"AirCode"_s, &airline.airCode}, std::pair{u"AccCode"_s, &airline.accCode},
          std::pair{u"AirName"_s, &airline.airName}}) {
        if (text->contains(u','))
            found.add(FindingKind::Warning, OutputKind::SmartFlow, nullptr, field, *text,
                      u"запятая разделила бы список авиакомпаний Smart Flow; в скрипт записано: , → %1 (U+201A)"_s.arg(
                          kShownComma));
        found.addRunTogether(nullptr, field, *text);
    }

    for (const ConditionRecord& condition : conditions) {
        if (menu) {
            found.addShown(true, true, &condition, u"ComCondition"_s, condition.comCondition);
            found.addRunTogether(&condition, u"ComCondition"_s, condition.comCondition);
            found.addShown(false, !condition.comVal.isEmpty(), &condition, u"ComVal"_s, condition.comVal);
            if (condition.comCondition.trimmed().isEmpty())
                found.add(FindingKind::Warning, kScripts, &condition, u"ComCondition"_s, condition.comCondition,
                          u"нет формулировки: в меню будет пункт без текста, по одному номеру"_s);
        }
        if (settings.withRemarks)
            found.addRemarks(condition, settings.remarkCommandsAllowed);
        const CommissionEntry entry = chooseEntry(condition, rule);
        checkCommission(condition, entry, found);
        // The conversion entry is the only command the currency goes into.
        if (entry == CommissionEntry::Conversion)
            checkConversion(condition, settings.rates, found);
    }
    if (menu)
        checkWordings(conditions, found);
}

// A field of the CSV list, which holds each airline as one line of three fields in Windows-1251.
void checkListField(const QString& field, const QString& text, AirlineFindings& found) {
    const ListField written = listField(text);
    const auto warn = [&](const QString& effect) {
        found.add(FindingKind::Warning, OutputKind::AirlineList, nullptr, field, text, effect);
    };
    if (written.lineBreaksAsSpaces)
        warn(u"перенос строки начал бы новую строку списка CSV: переносы записаны пробелами, в списке: %1"_s.arg(
            written.text));
    if (written.quoted)
        warn((text.contains(u';') ? u"точка с запятой разделила бы поле списка CSV: поле записано в кавычках, в "
                                    u"списке: %1"_s
                                  : u"кавычку в начале поля списка CSV программы прочли бы как кавычки поля: поле "
                                    u"записано в кавычках, в списке: %1"_s)
                 .arg(written.text));
    const QStringList lacking = lackingInWindows1251(written.text);
    if (lacking.isEmpty())
        return;
    const QString characters = u"«"_s + lacking.join(u"», «"_s) + u"»"_s;
    warn(lacking.size() == 1
             ? u"в кодировке списка CSV (Windows-1251) нет знака %1: в списке он станет «?»"_s.arg(characters)
             : u"в кодировке списка CSV (Windows-1251) нет знаков %1: в списке они станут «?»"_s.arg(characters));
}

void checkListFields(const AirlineRecord& airline, AirlineFindings& found) {
    if (!found.wants(OutputKind::AirlineList))
        return;
    for (const auto& [field, text] :
         {std::pair{u"AirCode"_s, &airline.airCode}, std::pair{u"AirName"_s, &airline.airName},
          std::pair{u"AccCode"_s, &airline.accCode}})
        checkListField(field, *text, found);
}

// An airline whose every condition is out of force on the day: the scripts leave it out.
void checkOutOfForce(const ConditionList& conditions, QDate day, AirlineFindings& found) {
    const bool allEnded = std::all_of(conditions.begin(), conditions.end(), [day](const ConditionRecord& condition) {
        return !condition.validTill.isNull() && condition.validTill < day;
    });
    found.add(
        FindingKind::Warning, kScripts, nullptr, allEnded ? u"ComTill"_s : u"ComFrom"_s, {},
        u"ни одно условие не действует на %1: авиакомпании не будет в скриптах"_s.arg(day.toString(u"dd.MM.yyyy"_s)));
}

void checkAirlineItself(const AirlineRecord& airline, const ConditionList& conditions, const CheckSettings& settings,
                        AirlineFindings& found) {
    if (airline.script)
        checkScripts(airline, conditions, settings, found);
    checkListFields(airline, found);
}

} // namespace

ScriptFindings errorsFirst(ScriptFindings findings) {
    std::stable_partition(findings.begin(), findings.end(),
                          [](const ScriptFinding& finding) { return finding.kind == FindingKind::Error; });
    return findings;
}

bool hasErrors(const ScriptFindings& findings) {
    return std::any_of(findings.begin(), findings.end(),
                       [](const ScriptFinding& finding) { return finding.kind == FindingKind::Error; });
}

void checkAirline(const AirlineRecord& airline, const ConditionList& conditions, const CheckSettings& settings,
                  ScriptFindings& findings) {
    AirlineFindings found(airline, findings);
    checkAirlineItself(airline, conditions, settings, found);
}

void checkPrefix(const QString& prefix, ScriptFindings& findings) {
    // Commands in the prefix are its purpose; only brackets that do not pair up break it.
    if (bracketsOf(prefix) == Brackets::Unpaired)
        findings.append({FindingKind::Error,
                         OutputKind::SmartKey,
                         {},
                         std::nullopt,
                         std::nullopt,
                         u"prefix"_s,
                         prefix,
                         kUnpairedEffect});
}

ScriptCheck::ScriptCheck(CheckSettings settings)
    : ScriptCheck(std::move(settings), m_held) {}

ScriptCheck::ScriptCheck(CheckSettings settings, FindingReceiver& receiver, OutputKinds checked)
    : m_settings(std::move(settings))
    , m_receiver(receiver)
    , m_checked(checked) {
    if (m_checked.testFlag(OutputKind::SmartKey))
        checkPrefix(m_settings.prefix, m_found);
    passOn();
}

void ScriptCheck::passOn() {
    for (const ScriptFinding& finding : std::as_const(m_found))
        m_receiver.receive(finding);
    m_found.clear(); // keeps its room for the next airline
}

void ScriptCheck::addAirline(const AirlineRecord& airline, const ConditionList& conditions) {
    checkOne(airline, conditions);
    passOn();
}

void ScriptCheck::checkOne(const AirlineRecord& airline, const ConditionList& conditions) {
    const std::optional<ConditionList> inForce = conditionsInForce(conditions, m_settings.onDay);
    AirlineFindings found(airline, m_found, m_checked);
    if (!inForce) {
        checkOutOfForce(conditions, m_settings.onDay, found);
        checkListFields(airline, found);
        return;
    }
    checkAirlineItself(airline, *inForce, m_settings, found);
    if (!airline.script)
        return;

    if (found.wants(OutputKind::SmartKey)) {
        if (m_branchCodes.contains(airline.airCode))
            found.add(FindingKind::Warning, OutputKind::SmartKey, nullptr, u"AirCode"_s, airline.airCode,
                      u"код %1 уже есть выше: в Smart Key выбрать можно только первую авиакомпанию с ним"_s.arg(
                          airline.airCode));
        else
            m_branchCodes.insert(airline.airCode);
    }

    // The Smart Flow tests the chosen entry in every block: two airlines with one entry
    // both have their commission entered.
    if (found.wants(OutputKind::SmartFlow)) {
        const QString key = smartFlowAirlineKey(airline);
        if (m_flowKeys.contains(key))
            found.add(FindingKind::Error, OutputKind::SmartFlow, nullptr, u"AirName"_s, airline.airName,
                      u"в списке Smart Flow уже есть «%1»: при выборе сработают блоки обеих авиакомпаний"_s.arg(key));
        else
            m_flowKeys.insert(key);
    }
}

} // namespace tarvex
