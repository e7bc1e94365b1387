/*
 * Tests ScriptCheck, which looks at a register of airlines and their conditions before the scripts
 * and the CSV list are written, and the text built from its findings. Findings flow from walk over
 * a Register into ScriptCheck, then through findingLine, findingText, messageWithFindings and
 * writtenFilesNotice. Most cases compare tab-separated finding lines, so a case fails on any
 * change in wording, field name, output kind or order. Other cases run SmartKeyScript and
 * SmartFlowScript on the same register and search their bytes, to check that shown texts are
 * neutralised and that command texts are kept.
 */
#include "generation/findingtext.h"
#include "generation/generationrun.h"
#include "generation/scriptcheck.h"
#include "generation/showntext.h"
#include "generation/smartflowscript.h"
#include "generation/smartkeyscript.h"
#include "generation/writtennotice.h"
#include "testregisters.h"

#include <QTest>

using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds an airline that is included in the scripts, with the account code fixed at "111". That is
// why Smart Flow entries in the expectations read "CODE (111) Name".
AirlineRecord airline(std::int32_t id, const QString& code, const QString& name, const QString& comment = {}) {
    AirlineRecord record;
    record.id = id;
    record.airCode = code;
    record.accCode = u"111"_s;
    record.airName = name;
    record.comment = comment;
    record.script = true;
    return record;
}

// The percentage is given as a C string and parsed with Decimal4::parse, so rows can pass
// out-of-range values such as "40000" or "-5" exactly as typed.
ConditionRecord percent(std::int32_t id, const QString& wording, const char* percentage, const QString& remarks = {}) {
    ConditionRecord condition;
    condition.id = id;
    condition.comCondition = wording;
    condition.comPct = Decimal4::parse(QString::fromLatin1(percentage));
    condition.remarks = remarks;
    return condition;
}

// Builds a condition with a fixed sum in a currency. The amount and valLen are optional, so rows
// can leave out the sum or the capture length, and the currency may be empty or malformed.
ConditionRecord sum(std::int32_t id, const QString& wording, std::optional<std::int16_t> amount,
                    const QString& currency, std::optional<std::uint16_t> valLen = std::nullopt) {
    ConditionRecord condition;
    condition.id = id;
    condition.comCondition = wording;
    condition.comSum = amount;
    condition.comVal = currency;
    condition.valLen = valLen;
    return condition;
}

// Two plain conditions, so that the airline gets a menu.
ConditionList menu(const QString& wording = u"эконом"_s) {
    // Ids 11 and 12 are the condition ids that expected lines carry in their fifth column, as in
    // "XA\t1\t11" for a wording finding.
    return {percent(11, wording, "3"), percent(12, u"бизнес"_s, "5")};
}

// Collects findings in a check built from settings alone, with no sink and no output kind, so it
// covers every output. findings() is read only after walk has visited the whole register.
ScriptFindings checked(const Register& airlines, const CheckSettings& settings) {
    ScriptCheck check(settings);
    walk(check, airlines);
    return check.findings();
}

// Turns each finding into its tab-separated line, so a failed QCOMPARE prints readable text
// instead of structs.
QStringList lines(const ScriptFindings& findings) {
    QStringList result;
    for (const ScriptFinding& finding : findings)
        result << findingLine(finding);
    return result;
}

// Expected effect texts. The ones ending in ": " are followed by the per-row replacement list,
// such as "< → ‹"; the %1 in kNoCurrency, kPercentOutside and kSumNotAboveZero is filled with the
// value that would go into the booking.
const QString kKeyShown = u"в Smart Key это стало бы командой; в скрипт записано: "_s;
const QString kFlowShown = u"в подсказке Smart Flow это стало бы разметкой HTML; в скрипт записано: "_s;
const QString kUnpaired = u"непарная скобка < или > ломает команды Smart Key: скрипт Smart Key не будет записан"_s;
const QString kComma = u"запятая разделила бы список авиакомпаний Smart Flow; в скрипт записано: , → \u201A (U+201A)"_s;
const QString kDuplicateWording = u"такая же формулировка уже есть: два пункта меню читаются одинаково"_s;
const QString kRemarkCommand =
    u"Smart Key выполнил бы текст в скобках < > как свою команду: скрипт Smart Key не будет записан; уберите скобки "
    u"или, если команда задумана, отметьте в настройках «разрешить команды в скобках < > в ремарках» (страница "
    u"«Скрипт Амадеуса»)"_s;
const QString kNoCurrency = u"скрипты отправили бы в бронь FQC%1/RUB, а код валюты — три латинские буквы: впишите его "
                            u"(например, EUR); скрипты Smart Key и Smart Flow не будут записаны"_s;
const QString kPercentOutside =
    u"процент комиссии должен быть больше 0 и не больше 100, а в бронь ушло бы FM%1: скрипты "
    u"Smart Key и Smart Flow не будут записаны"_s;
const QString kSumNotAboveZero =
    u"сумма комиссии должна быть больше 0, а в бронь ушла бы сумма %1: скрипты Smart Key и "
    u"Smart Flow не будут записаны"_s;
const QString kNoWording = u"нет формулировки: в меню будет пункт без текста, по одному номеру"_s;
const QString kListLineBreaks =
    u"перенос строки начал бы новую строку списка CSV: переносы записаны пробелами, в списке: "_s;

// Marks an airline as left out of the scripts. Rows use it to show that script findings vanish for
// it, while prefix and CSV list findings remain.
AirlineRecord leftOut(AirlineRecord record) {
    record.script = false;
    return record;
}

} // namespace

// Lets QTest hold ScriptFinding in a data column, as findingTextForTheAgent_data does. Without it
// addColumn<ScriptFinding> would not compile.
Q_DECLARE_METATYPE(tarvex::ScriptFinding)

class TestScriptCheck : public QObject {
    Q_OBJECT

private slots:
    void findsEveryKind_data();
    void findsEveryKind();
    void refusesCommandsInRemarksAndCurrencies_data();
    void refusesCommandsInRemarksAndCurrencies();
    void neutralisesShownTexts_data();
    void neutralisesShownTexts();
    void keepsCommandTexts();
    void findingLineKeepsOneLine();
    void findingTextForTheAgent_data();
    void findingTextForTheAgent();
    void messageListsErrorsFirstAndStaysShort();
    void noticeOfSeveralFilesSharesOneBox();
    void roughRates_data();
    void roughRates();
};

// Each row gives a register, the Smart Key prefix, whether remarks are written, and the exact
// finding lines in the expected order. Every line reads kind, output, airline code, airline id,
// condition id, field, text and effect, separated by tabs.
void TestScriptCheck::findsEveryKind_data() {
    QTest::addColumn<Register>("airlines");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<bool>("withRemarks");
    QTest::addColumn<QStringList>("expected");

    // A clean register and a well-formed prefix give no findings at all. This pins down that the
    // check raises no false alarms.
    QTest::newRow("clean register") << prefixExample() << u"<CLEAR><EOS>RT<SEND>"_s << true << QStringList();
    // The airline is left out, so its bracketed name raises nothing. The unpaired "<A" prefix is
    // still an error for the whole Smart Key script, with empty code and id columns.
    QTest::newRow("airline left out of the scripts")
        << Register{{leftOut(airline(1, u"XA"_s, u"Evil<XE ALL<SEND>>"_s)), menu()}} << u"<A"_s << true
        << QStringList{u"error\tsmartkey\t\t\t\tprefix\t<A\t"_s + kUnpaired};

    // With two conditions the name appears in a menu. The same text then gives one warning per
    // script, each listing the look-alike characters written instead of the brackets.
    QTest::newRow("name in a menu") << Register{{airline(1, u"XA"_s, u"Evil<XE ALL<SEND>>"_s), menu()}} << QString()
                                    << true
                                    << QStringList{u"warning\tsmartkey\tXA\t1\t\tAirName\tEvil<XE ALL<SEND>>\t"_s +
                                                       kKeyShown + u"< → \u2039, > → \u203A"_s,
                                                   u"warning\tsmartflow\tXA\t1\t\tAirName\tEvil<XE ALL<SEND>>\t"_s +
                                                       kFlowShown + u"< → \u2039, > → \u203A"_s};
    // With one condition there is no menu, so only the Smart Flow side warns about "A<B".
    QTest::newRow("name of a single condition: the Smart Key does not show it")
        << Register{{airline(1, u"XA"_s, u"A<B"_s), {percent(11, u"все"_s, "5")}}} << QString() << true
        << QStringList{u"warning\tsmartflow\tXA\t1\t\tAirName\tA<B\t"_s + kFlowShown + u"< → \u2039"_s};
    // An ampersand matters only to HTML, so only Smart Flow gets a warning. Compare
    // keepsCommandTexts, where "&" in remarks stays as typed.
    QTest::newRow("ampersand: only HTML")
        << Register{{airline(1, u"XA"_s, u"Alpha & Co"_s), menu()}} << QString() << true
        << QStringList{u"warning\tsmartflow\tXA\t1\t\tAirName\tAlpha & Co\t"_s + kFlowShown + u"& → \uFF06"_s};
    // Code, comment and menu wording are each checked for both scripts. The wording finding
    // carries condition id 11, while airline fields leave that column empty.
    QTest::newRow("code, comment and wording")
        << Register{{airline(1, u"X>"_s, u"Alpha"_s, u"см. >"_s), menu(u"до <10 лет"_s)}} << QString() << true
        << QStringList{u"warning\tsmartkey\tX>\t1\t\tAirCode\tX>\t"_s + kKeyShown + u"> → \u203A"_s,
                       u"warning\tsmartflow\tX>\t1\t\tAirCode\tX>\t"_s + kFlowShown + u"> → \u203A"_s,
                       u"warning\tsmartkey\tX>\t1\t\tComment\tсм. >\t"_s + kKeyShown + u"> → \u203A"_s,
                       u"warning\tsmartflow\tX>\t1\t\tComment\tсм. >\t"_s + kFlowShown + u"> → \u203A"_s,
                       u"warning\tsmartkey\tX>\t1\t11\tComCondition\tдо <10 лет\t"_s + kKeyShown + u"< → \u2039"_s,
                       u"warning\tsmartflow\tX>\t1\t11\tComCondition\tдо <10 лет\t"_s + kFlowShown + u"< → \u2039"_s};

    // Paired brackets in remarks would run as a command, so they are an error, not a neutralised
    // warning.
    QTest::newRow("remarks with paired brackets")
        << Register{{airline(1, u"XA"_s, u"Alpha"_s), {percent(11, u"все"_s, "5", u"RM A;<CLEAR>"_s)}}} << QString()
        << true << QStringList{u"error\tsmartkey\tXA\t1\t11\tRemarks\tRM A;<CLEAR>\t"_s + kRemarkCommand};
    QTest::newRow("remarks with an unpaired bracket")
        << Register{{airline(1, u"XA"_s, u"Alpha"_s), {percent(11, u"все"_s, "5", u"RM A>B"_s)}}} << QString() << true
        << QStringList{u"error\tsmartkey\tXA\t1\t11\tRemarks\tRM A>B\t"_s + kUnpaired};
    // With remarks not written (withRemarks false) the same remarks raise nothing.
    QTest::newRow("remarks not written") << Register{{airline(1, u"XA"_s, u"Alpha"_s),
                                                      {percent(11, u"все"_s, "5", u"RM A>B"_s)}}}
                                         << QString() << false << QStringList();
    // "<EU" fails as a currency code, and the error concerns both scripts. Its %1 becomes the
    // amount followed by the currency, "1<EU".
    QTest::newRow("currency with an unpaired bracket")
        << Register{{airline(1, u"XA"_s, u"Alpha"_s), {sum(11, u"все"_s, 1, u"<EU"_s, 4)}}} << QString() << true
        << QStringList{u"error\tboth\tXA\t1\t11\tComVal\t<EU\t"_s + kNoCurrency.arg(u"1<EU"_s)};
    QTest::newRow("prefix with an unpaired bracket")
        << prefixExample() << u"<CLEAR><EOS>RT<SEND"_s << true
        << QStringList{u"error\tsmartkey\t\t\t\tprefix\t<CLEAR><EOS>RT<SEND\t"_s + kUnpaired};

    // A comma would split the Smart Flow airline list, so the code and the name each warn once,
    // and only for Smart Flow.
    QTest::newRow("comma in the name, code and IATA code")
        << Register{{airline(1, u"X,"_s, u"Air Astana, JSC"_s), {percent(11, u"все"_s, "5")}}} << QString() << true
        << QStringList{u"warning\tsmartflow\tX,\t1\t\tAirCode\tX,\t"_s + kComma,
                       u"warning\tsmartflow\tX,\t1\t\tAirName\tAir Astana, JSC\t"_s + kComma};
    // Airline 3's name already holds the look-alike comma, so once airline 2's comma is replaced
    // the two Smart Flow entries read the same: that is an error on airline 3. Airline 1 differs
    // by code, so it does not collide. The error is listed first, and the warnings follow in
    // register order.
    QTest::newRow("names that differ only by a comma and its look-alike")
        << Register{{airline(1, u"KC"_s, u"Air Astana, JSC"_s), {percent(11, u"все"_s, "5")}},
                    {airline(2, u"KZ"_s, u"Air Astana, JSC"_s), {percent(21, u"все"_s, "3")}},
                    {airline(3, u"KZ"_s, u"Air Astana\u201A JSC"_s), {percent(31, u"все"_s, "3")}}}
        << QString() << true
        << QStringList{u"error\tsmartflow\tKZ\t3\t\tAirName\tAir Astana\u201A JSC\tв списке Smart Flow уже есть "
                       u"«KZ (111) Air Astana\u201A JSC»: при выборе сработают блоки обеих авиакомпаний"_s,
                       u"warning\tsmartflow\tKC\t1\t\tAirName\tAir Astana, JSC\t"_s + kComma,
                       u"warning\tsmartflow\tKZ\t2\t\tAirName\tAir Astana, JSC\t"_s + kComma,
                       u"warning\tsmartkey\tKZ\t3\t\tAirCode\tKZ\tкод KZ уже есть выше: в Smart Key выбрать можно "
                       u"только первую авиакомпанию с ним"_s};
    // A repeated code warns on the second airline only, for Smart Key. The names differ, so Smart
    // Flow has no clash.
    QTest::newRow("duplicate code")
        << Register{{airline(1, u"SU"_s, u"Аэрофлот"_s), {percent(11, u"все"_s, "5")}},
                    {airline(2, u"SU"_s, u"Аэрофлот-Дон"_s), {percent(21, u"все"_s, "3")}}}
        << QString() << true
        << QStringList{u"warning\tsmartkey\tSU\t2\t\tAirCode\tSU\tкод SU уже есть выше: в Smart Key выбрать можно "
                       u"только первую авиакомпанию с ним"_s};
    // A trailing space does not make the Smart Flow entry distinct, so the second airline gets an
    // error as well as the code warning.
    QTest::newRow("duplicate Smart Flow entry")
        << Register{{airline(1, u"SU"_s, u"Аэрофлот"_s), {percent(11, u"все"_s, "5")}},
                    {airline(2, u"SU"_s, u"Аэрофлот "_s), {percent(21, u"все"_s, "3")}}}
        << QString() << true
        << QStringList{u"error\tsmartflow\tSU\t2\t\tAirName\tАэрофлот \tв списке Smart Flow уже есть «SU (111) "
                       u"Аэрофлот»: при выборе сработают блоки обеих авиакомпаний"_s,
                       u"warning\tsmartkey\tSU\t2\t\tAirCode\tSU\tкод SU уже есть выше: в Smart Key выбрать можно "
                       u"только первую авиакомпанию с ним"_s};
    // Condition 12 differs from 11 only by a trailing space and is flagged for both scripts.
    // Condition 13 is typed exactly like 11 but is expected only for Smart Key.
    QTest::newRow("duplicate wording")
        << Register{{airline(1, u"XA"_s, u"Alpha"_s),
                     {percent(11, u"эконом"_s, "3"), percent(12, u"эконом "_s, "3"), percent(13, u"эконом"_s, "4")}}}
        << QString() << true
        << QStringList{u"warning\tboth\tXA\t1\t12\tComCondition\tэконом \t"_s + kDuplicateWording,
                       u"warning\tsmartkey\tXA\t1\t13\tComCondition\tэконом\t"_s + kDuplicateWording};

    // Worked example: with the default rates 20 USD is about 1800 roubles, four digits. A capture
    // length of 0 is reported as ValLen 2, which takes the first two digits, so FM18A would go
    // out.
    QTest::newRow("capture length too short")
        << Register{{airline(1, u"EK"_s, u"Emirates"_s), {sum(11, u"эконом"_s, 20, u"USD"_s, 0)}}} << QString() << true
        << QStringList{u"warning\tboth\tEK\t1\t11\tValLen\t0\tValLen 2 берёт 2 из 4 цифр суммы 20 USD в рублях (около "
                       u"1800): в бронь уйдёт FM18A"_s};
    // 150 EUR is about 15000 roubles, five digits; ValLen 3 keeps three of them, so FM150A would
    // go out.
    QTest::newRow("capture length of 3 for a five-digit amount")
        << Register{{airline(1, u"EK"_s, u"Emirates"_s), {sum(11, u"эконом"_s, 150, u"EUR"_s, 3)}}} << QString() << true
        << QStringList{u"warning\tboth\tEK\t1\t11\tValLen\t3\tValLen 3 берёт 3 из 5 цифр суммы 150 EUR в рублях "
                       u"(около 15000): в бронь уйдёт FM150A"_s};
    // ValLen 4 covers 20 USD (about 1800) and 99 EUR (about 9900). Roubles and percentages need no
    // conversion, so the row expects nothing.
    QTest::newRow("capture length that fits, roubles and percentages")
        << Register{{airline(1, u"EK"_s, u"Emirates"_s),
                     {sum(11, u"эконом"_s, 20, u"USD"_s, 4), sum(12, u"бизнес"_s, 99, u"EUR"_s, 4),
                      sum(13, u"рубли"_s, 30000, u"RUB"_s), percent(14, u"прочее"_s, "1")}}}
        << QString() << true << QStringList();
    // GBP has no rough rate, so the capture length cannot be checked; this is a warning, not an
    // error.
    QTest::newRow("currency without a rate")
        << Register{{airline(1, u"BA"_s, u"British"_s), {sum(11, u"все"_s, 50, u"GBP"_s, 6)}}} << QString() << true
        << QStringList{
               u"warning\tboth\tBA\t1\t11\tComVal\tGBP\tнет примерного курса GBP: не проверить, хватит ли ValLen 6 "
               u"на сумму в рублях"_s};
    // A condition with neither sum nor currency is not refused. It only warns that the booking
    // entry would go out without a sum.
    QTest::newRow("neither percentage nor currency")
        << Register{{airline(1, u"XD"_s, u"Delta"_s), {sum(11, u"без комиссии"_s, std::nullopt, {})}}} << QString()
        << true
        << QStringList{u"warning\tboth\tXD\t1\t11\tComSum\t\tнет суммы: в бронь уйдёт FQC/RUB без суммы, "
                       u"пересчитывать нечего"_s};

    // Template for the Smart Flow warning. %1 is the text with its line breaks removed, such as
    // "AlphaAir".
    const QString runTogether = u"Smart Flow уберёт перенос строки, и слова сольются: «%1»"_s;
    // The CSV list writes each break as a space, and the finding shows the breaks escaped as \r
    // and \n. The wording warning applies because menu() puts it in a two-item menu.
    QTest::newRow("line breaks in the name and a menu wording")
        << Register{{airline(1, u"XA"_s, u"Alpha\r\nAir"_s), menu(u"вылет из Москвы\nэконом"_s)}} << QString() << true
        << QStringList{u"warning\tsmartflow\tXA\t1\t\tAirName\tAlpha\\r\\nAir\t"_s + runTogether.arg(u"AlphaAir"_s),
                       u"warning\tsmartflow\tXA\t1\t11\tComCondition\tвылет из Москвы\\nэконом\t"_s +
                           runTogether.arg(u"Москвыэконом"_s),
                       u"warning\tcsv\tXA\t1\t\tAirName\tAlpha\\r\\nAir\t"_s + kListLineBreaks + u"Alpha Air"_s};
    // Breaks next to a space glue no words, so Smart Flow stays silent. Airline 2 has a single
    // condition, so its wording is not shown at all. Only the CSV warning remains, and each break
    // becomes its own space ("Alpha  Air ").
    QTest::newRow("line breaks that glue nothing in the Smart Flow")
        << Register{{airline(1, u"XA"_s, u"Alpha \nAir\n"_s), menu(u"вылет из Москвы\n эконом"_s)},
                    {airline(2, u"XB"_s, u"Beta"_s), {percent(21, u"один\nусловие"_s, "5")}}}
        << QString() << true
        << QStringList{u"warning\tcsv\tXA\t1\t\tAirName\tAlpha \\nAir\\n\t"_s + kListLineBreaks + u"Alpha  Air "_s};

    // Template for one missing character; the row for airline 2 shows the plural wording when
    // several characters are missing. CSV findings hold even for an airline left out of the
    // scripts.
    const QString csvOne = u"в кодировке списка CSV (Windows-1251) нет знака %1: в списке он станет «?»"_s;
    // A character missing twice is listed once. The two distinct characters of airline 2 are
    // listed in order.
    QTest::newRow("characters the CSV list cannot hold, also out of the scripts")
        << Register{{leftOut(airline(1, u"XA"_s, u"Alpha \u2708 Air \u2708"_s)), {}},
                    {airline(2, u"XB"_s, u"Beta \U0001F6EB \u00E9"_s), {percent(21, u"все"_s, "5")}}}
        << QString() << true
        << QStringList{u"warning\tcsv\tXA\t1\t\tAirName\tAlpha \u2708 Air \u2708\t"_s + csvOne.arg(u"«\u2708»"_s),
                       u"warning\tcsv\tXB\t2\t\tAirName\tBeta \U0001F6EB \u00E9\tв кодировке списка CSV "
                       u"(Windows-1251) нет знаков «\U0001F6EB», «\u00E9»: в списке они станут «?»"_s};
    // Breaks are spaced and the field is quoted because of its semicolons, so one name yields two
    // CSV findings that both show the final quoted field.
    QTest::newRow("row and fields typed into a name")
        << Register{{leftOut(airline(1, u"XA"_s, u"Air\r\nZZ;Injected;999"_s)), {}}} << QString() << true
        << QStringList{u"warning\tcsv\tXA\t1\t\tAirName\tAir\\r\\nZZ;Injected;999\t"_s + kListLineBreaks +
                           u"\"Air ZZ;Injected;999\""_s,
                       u"warning\tcsv\tXA\t1\t\tAirName\tAir\\r\\nZZ;Injected;999\tточка с запятой разделила бы поле "
                       u"списка CSV: поле записано в кавычках, в списке: \"Air ZZ;Injected;999\""_s};
    // A leading quotation mark makes the field quoted, with the inner quote doubled.
    QTest::newRow("quotation mark beginning a code")
        << Register{{leftOut(airline(1, u"\"A"_s, u"Alpha \"A\""_s)), {}}} << QString() << true
        << QStringList{u"warning\tcsv\t\"A\t1\t\tAirCode\t\"A\tкавычку в начале поля списка CSV программы прочли бы "
                       u"как кавычки поля: поле записано в кавычках, в списке: \"\"\"A\""_s};
    // The line separator counts as a line break here, not as a character the encoding lacks.
    QTest::newRow("line separator: a space in the list, not a character it lacks")
        << Register{{leftOut(airline(1, u"XA"_s, u"Alpha\u2028Air"_s)), {}}} << QString() << true
        << QStringList{u"warning\tcsv\tXA\t1\t\tAirName\tAlpha\u2028Air\t"_s + kListLineBreaks + u"Alpha Air"_s};
    // These characters, including the three look-alikes the scripts write, need no CSV finding, so
    // the replacements raise nothing new.
    QTest::newRow("Cyrillic, ё, № and the look-alikes fit the CSV list")
        << Register{{airline(1, u"XA"_s, u"Ёлка № 1 \u2039\u203A\u201A"_s), {percent(11, u"все"_s, "5")}}} << QString()
        << true << QStringList();
    // 100 is accepted, so the upper bound is inclusive, while 40000 and -5 are rejected. Sums 0
    // and -50 are rejected. Condition 23 gets both an error and a blank-wording warning, and all
    // errors come before that warning.
    QTest::newRow("a percentage outside (0, 100], a sum not above 0, a wording left empty")
        << Register{{airline(1, u"XA"_s, u"Alpha"_s), {percent(11, u"все"_s, "40000")}},
                    {airline(2, u"XB"_s, u"Beta"_s),
                     {percent(21, u"эконом"_s, "-5"), percent(22, u"бизнес"_s, "100"), sum(23, u"  "_s, 0, u"RUB"_s),
                      sum(24, u"группы"_s, -50, u"RUB"_s)}}}
        << QString() << true
        << QStringList{u"error\tboth\tXA\t1\t11\tComPCT\t40000\t"_s + kPercentOutside.arg(u"40000"_s),
                       u"error\tboth\tXB\t2\t21\tComPCT\t-5\t"_s + kPercentOutside.arg(u"-5"_s),
                       u"error\tboth\tXB\t2\t23\tComSum\t0\t"_s + kSumNotAboveZero.arg(u"0"_s),
                       u"error\tboth\tXB\t2\t24\tComSum\t-50\t"_s + kSumNotAboveZero.arg(u"-50"_s),
                       u"warning\tboth\tXB\t2\t23\tComCondition\t  \t"_s + kNoWording};
    // The remarks error comes before the name warning even though the name belongs to the airline
    // and the remarks to its condition.
    QTest::newRow("errors before warnings")
        << Register{{airline(1, u"XA"_s, u"A<B"_s), {percent(11, u"все"_s, "5", u"RM A>B"_s)}}} << QString() << true
        << QStringList{u"error\tsmartkey\tXA\t1\t11\tRemarks\tRM A>B\t"_s + kUnpaired,
                       u"warning\tsmartflow\tXA\t1\t\tAirName\tA<B\t"_s + kFlowShown + u"< → \u2039"_s};
}

void TestScriptCheck::findsEveryKind() {
    QFETCH(Register, airlines);
    QFETCH(QString, prefix);
    QFETCH(bool, withRemarks);
    QFETCH(QStringList, expected);

    // The aggregate fields are the prefix, whether remarks are written, and the rough rates.
    const CheckSettings settings{prefix, withRemarks, RoughRates()};
    QCOMPARE(lines(checked(airlines, settings)), expected);

    // A run that writes one output checks only for it, and finds all that concerns it.
    HeldFindings every;
    // This check writes into a HeldFindings sink and covers every output; it is the reference for
    // the per-output runs below.
    ScriptCheck checkEvery(settings, every);
    walk(checkEvery, airlines);
    // For each output kind, a check restricted to that kind must produce exactly the reference
    // findings whose concerns() accepts it, in the same order. So a single-output run neither
    // misses nor adds a finding.
    for (OutputKind written : {OutputKind::SmartKey, OutputKind::SmartFlow, OutputKind::AirlineList}) {
        HeldFindings concerning;
        ScriptCheck checkOne(settings, concerning, written);
        walk(checkOne, airlines);
        ScriptFindings expectedForOne;
        for (const ScriptFinding& finding : std::as_const(every.findings)) {
            if (finding.concerns(written))
                expectedForOne << finding;
        }
        QCOMPARE(lines(concerning.findings), lines(expectedForOne));
    }
}

// The column is whether commands in remarks are allowed; every currency row sets it to true but
// still expects an error, so that setting does not excuse currencies.
void TestScriptCheck::refusesCommandsInRemarksAndCurrencies_data() {
    QTest::addColumn<Register>("airlines");
    QTest::addColumn<bool>("remarkCommandsAllowed");
    QTest::addColumn<QStringList>("expected");

    const auto withRemarks = [](const QString& remarks) {
        return Register{{airline(1, u"XA"_s, u"Alpha"_s), {percent(11, u"все"_s, "5", remarks)}}};
    };
    QTest::newRow("command in the remarks")
        << withRemarks(u"RM A;<SEND>XI"_s) << false
        << QStringList{u"error\tsmartkey\tXA\t1\t11\tRemarks\tRM A;<SEND>XI\t"_s + kRemarkCommand};
    // Allowing commands turns the remarks error into a warning.
    QTest::newRow("command in the remarks, commands allowed")
        << withRemarks(u"RM A;<SEND>XI"_s) << true
        << QStringList{u"warning\tsmartkey\tXA\t1\t11\tRemarks\tRM A;<SEND>XI\tSmart Key выполнит текст в скобках "
                       u"< > как свою команду"_s};
    // An unpaired bracket stays an error even when commands are allowed.
    QTest::newRow("unpaired bracket in the remarks, commands allowed")
        << withRemarks(u"RM A>B"_s) << true
        << QStringList{u"error\tsmartkey\tXA\t1\t11\tRemarks\tRM A>B\t"_s + kUnpaired};

    const auto inCurrency = [](const QString& currency, std::optional<std::int16_t> amount = 10) {
        return Register{{airline(1, u"XA"_s, u"Alpha"_s), {sum(11, u"все"_s, amount, currency, 4)}}};
    };
    // None of these is three Latin letters: too long, too short, a digit, Cyrillic letters, a
    // space or brackets. Each is an error for both scripts, and %1 gets the amount 10 joined to
    // the currency.
    for (const QString& currency :
         {u"EUR<SEND>XI<SEND>"_s, u"EURO"_s, u"EU"_s, u"E1R"_s, u"ЕВР"_s, u"EU "_s, u"E R"_s, u"<E>"_s}) {
        QTest::addRow("currency «%s»", qPrintable(currency))
            << inCurrency(currency) << true
            << QStringList{u"error\tboth\tXA\t1\t11\tComVal\t%1\t"_s.arg(currency) +
                           kNoCurrency.arg(u"10"_s + currency)};
    }
    // Without a sum, %1 holds only the currency, "EU".
    QTest::newRow("currency that is no code, without a sum")
        << inCurrency(u"EU"_s, std::nullopt) << false
        << QStringList{u"error\tboth\tXA\t1\t11\tComVal\tEU\t"_s + kNoCurrency.arg(u"EU"_s)};
    // Lowercase and mixed-case codes are accepted as currencies.
    QTest::newRow("codes in lower and mixed case")
        << Register{{airline(1, u"XA"_s, u"Alpha"_s),
                     {sum(11, u"рубли"_s, 500, u"rub"_s, 4), sum(12, u"евро"_s, 10, u"Eur"_s, 4)}}}
        << false << QStringList();
    // An airline left out of the scripts is not checked for remark commands or currency codes.
    QTest::newRow("airline left out of the scripts")
        << Register{{leftOut(airline(1, u"XA"_s, u"Alpha"_s)),
                     {sum(11, u"все"_s, 10, u"EUR<SEND>"_s, 4), percent(12, u"все"_s, "5", u"<SEND>"_s)}}}
        << false << QStringList();
}

// Only remarkCommandsAllowed is set; the other settings keep their defaults.
void TestScriptCheck::refusesCommandsInRemarksAndCurrencies() {
    QFETCH(Register, airlines);
    QFETCH(bool, remarkCommandsAllowed);
    QFETCH(QStringList, expected);

    CheckSettings settings;
    settings.remarkCommandsAllowed = remarkCommandsAllowed;
    QCOMPARE(lines(checked(airlines, settings)), expected);
}

// Each row gives a register and a byte sequence that must appear somewhere in each written script.
// The bytes are matched raw, so they pin down the exact encoding of the replacement characters.
void TestScriptCheck::neutralisesShownTexts_data() {
    QTest::addColumn<Register>("airlines");
    QTest::addColumn<QByteArray>("smartKeyBytes");
    QTest::addColumn<QByteArray>("smartFlowBytes");

    // The bracketed name from findsEveryKind, as it is actually written to each file.
    QTest::newRow("name that would delete the booking's elements")
        << Register{{airline(1, u"XA"_s, u"Evil<XE ALL<SEND>>"_s), menu()}}
        << QByteArray("XA<<?111 Evil\xE2\x80\xB9XE ALL\xE2\x80\xB9SEND\xE2\x80\xBA\xE2\x80\xBA\r\n")
        << QByteArray("\"XA (111) Evil\xE2\x80\xB9XE ALL\xE2\x80\xB9SEND\xE2\x80\xBA\xE2\x80\xBA\"");
    // In the Smart Key part the ampersand and quotes stay as typed and only the brackets change.
    // In the Smart Flow part the ampersand is replaced and quotes are backslash-escaped inside the
    // font tag.
    QTest::newRow("comment and ampersand")
        << Register{{airline(1, u"XA"_s, u"A&B"_s, u"<b>VIP</b> & \"Co\""_s), menu()}}
        << QByteArray("XA<<?111 A&B\r\n\xE2\x80\xB9"
                      "b\xE2\x80\xBAVIP\xE2\x80\xB9/b\xE2\x80\xBA & \"Co\"\r\n")
        << QByteArray("<font color=\\\"blue\\\">\xE2\x80\xB9"
                      "b\xE2\x80\xBAVIP\xE2\x80\xB9/b\xE2\x80\xBA \xEF\xBC\x86 "
                      "\\\"Co\\\"</font>");
    // The wording as written in a Smart Key menu line and in a Smart Flow condition. Only the
    // Smart Flow side replaces "&".
    QTest::newRow("wording") << Register{{airline(1, u"XA"_s, u"Alpha"_s), menu(u"<10 лет & >2"_s)}}
                             << QByteArray("1 - \xE2\x80\xB9"
                                           "10 \xD0\xBB\xD0\xB5\xD1\x82 & \xE2\x80\xBA"
                                           "2\r\n")
                             << QByteArray("when(\" - 3% - \xE2\x80\xB9"
                                           "10 \xD0\xBB\xD0\xB5\xD1\x82 \xEF\xBC\x86 \xE2\x80\xBA"
                                           "2\"){");
    // The comma is written as its look-alike in the list, the test and the heading alike.
    QTest::newRow("comma in the Smart Flow key")
        << Register{{airline(1, u"KC"_s, u"Air Astana, JSC"_s), menu()}} << QByteArray("KC<<?111 Air Astana, JSC\r\n")
        << QByteArray("\" from \",KC (111) Air Astana\xE2\x80\x9A JSC\" assign to airline "
                      "if(airline==\"KC (111) Air Astana\xE2\x80\x9A JSC\"){"
                      "choose \"<h1>KC (111) Air Astana\xE2\x80\x9A JSC</h1>");
    // The airline code is neutralised both in the Smart Key branch test and in the Smart Flow key.
    QTest::newRow("code in the branch key and the menu variable")
        << Register{{airline(1, u"X>"_s, u"Alpha"_s), menu()}} << QByteArray("<if<@mX\xE2\x80\xBA=1>then")
        << QByteArray("if(airline==\"X\xE2\x80\xBA (111) Alpha\"){");
}

void TestScriptCheck::neutralisesShownTexts() {
    QFETCH(Register, airlines);
    QFETCH(QByteArray, smartKeyBytes);
    QFETCH(QByteArray, smartFlowBytes);

    // Empty prefix; the second and third arguments are passed as in keepsCommandTexts. finish()
    // returns the whole file only after walk has fed every airline.
    SmartKeyScript smartKey(QString(), true, u"09.12.2024"_s);
    walk(smartKey, airlines);
    const QByteArray smartKeyFile = smartKey.finish();
    QVERIFY2(smartKeyFile.contains(smartKeyBytes), smartKeyFile.constData());

    // SmartFlowScript takes its string argument in finish() rather than in the constructor.
    SmartFlowScript smartFlow(true);
    walk(smartFlow, airlines);
    const QByteArray smartFlowFile = smartFlow.finish(u"09.12.2024"_s);
    QVERIFY2(smartFlowFile.contains(smartFlowBytes), smartFlowFile.constData());
}

void TestScriptCheck::keepsCommandTexts() {
    // Remarks and the prefix are Amadeus entries: their brackets are meant and stay.
    const Register airlines{{airline(1, u"XA"_s, u"Alpha"_s), {percent(11, u"все"_s, "5", u"RM <A> & B"_s)}}};
    // The prefix "<CLEAR>" must come through unchanged, followed by the percentage entry and the
    // raw remarks.
    SmartKeyScript smartKey(u"<CLEAR>"_s, true, u"09.12.2024"_s);
    walk(smartKey, airlines);
    QVERIFY(smartKey.finish().contains("XA<<CLEAR>FM5;RM <A> & B<SEND>>"));

    SmartFlowScript smartFlow(true);
    walk(smartFlow, airlines);
    QVERIFY(smartFlow.finish(u"09.12.2024"_s).contains("send \"FM5;RM <A> & B\""));
}

// A default ScriptFinding prints as "warning" and "both", and an unset condition id leaves its
// column empty.
void TestScriptCheck::findingLineKeepsOneLine() {
    ScriptFinding finding;
    finding.airCode = u"XA"_s;
    finding.airlineId = 7;
    finding.field = u"Comment"_s;
    finding.text = u"a\tb\r\nc\\<"_s;
    finding.effect = u"e"_s;
    // Tab, CR, LF and backslash in the text are escaped, so a finding never breaks the
    // tab-separated line; "<" is left as is.
    QCOMPARE(findingLine(finding), u"warning\tboth\tXA\t7\t\tComment\ta\\tb\\r\\nc\\\\<\te"_s);
}

// findingText builds "Kind · code · Label (field) «text»: effect" for people, with a label per
// field name.
void TestScriptCheck::findingTextForTheAgent_data() {
    QTest::addColumn<ScriptFinding>("finding");
    QTest::addColumn<QString>("expected");

    QTest::newRow("text as typed")
        << ScriptFinding{FindingKind::Error, OutputKind::SmartFlow, u"KC"_s,   1,
                         std::nullopt,       u"AirName"_s,          u"A, B"_s, u"запятая разделила бы"_s}
        << u"Ошибка · KC · Название (AirName) «A, B»: запятая разделила бы"_s;
    // With an empty text the «…» part is left out entirely.
    QTest::newRow("empty value left out")
        << ScriptFinding{FindingKind::Warning,           kScripts, u"EK"_s, 1, 7, u"ValLen"_s, QString(),
                         u"ValLen 2 берёт 2 из 4 цифр"_s}
        << u"Предупреждение · EK · Длина (ValLen): ValLen 2 берёт 2 из 4 цифр"_s;
    // A missing code shows as "—", and each line break, CR LF counted once, becomes a single
    // space.
    QTest::newRow("line ends and no code")
        << ScriptFinding{FindingKind::Error, OutputKind::SmartKey, QString(),       std::nullopt,
                         std::nullopt,       u"prefix"_s,          u"<A\r\nB\nC"_s, u"непарная скобка"_s}
        << u"Ошибка · — · Префикс Smart Key (prefix) «<A B C»: непарная скобка"_s;
}

void TestScriptCheck::findingTextForTheAgent() {
    QFETCH(ScriptFinding, finding);
    QFETCH(QString, expected);
    QCOMPARE(findingText(finding), expected);
}

// Create all tells the findings of every file it wrote in one box: the files share the lines
// the box shows, and each file still says how many it leaves out.
void TestScriptCheck::noticeOfSeveralFilesSharesOneBox() {
    // Eight warnings for each script file; the budget of lines is shared across files.
    ScriptFindings findings;
    for (int i = 0; i < 8; ++i)
        findings << ScriptFinding{FindingKind::Warning, kScripts,     u"W%1"_s.arg(i), i,
                                  std::nullopt,         u"AirName"_s, u"w"_s,          u"предупреждение"_s};
    const auto written = [](OutputKind kind, const QString& path) {
        RunResult result;
        result.status = RunResult::Status::Written;
        result.kind = kind;
        result.filePath = path;
        return result;
    };
    // Smart Key shows all eight lines. Smart Flow has two lines of the budget left and says six
    // more. The workbook has no lines left, so it shows only its heading and a count of two. The
    // CSV list has nothing to tell and gets no paragraph.
    RunResult smartKey = written(OutputKind::SmartKey, u"/f/key.txt"_s);
    smartKey.findings = findings;
    RunResult smartFlow = written(OutputKind::SmartFlow, u"/f/flow.txt"_s);
    smartFlow.findings = findings;
    RunResult workbook = written(OutputKind::Workbook, u"/f/book.xlsx"_s);
    workbook.warnings = {u"обрезано 1"_s, u"обрезано 2"_s};
    const RunResult list = written(OutputKind::AirlineList, u"/f/list.csv"_s);

    // Paragraphs are separated by a blank line, so splitting on "\n\n" gives heading and body
    // pairs.
    const QStringList paragraphs = writtenFilesNotice({smartKey, smartFlow, workbook, list}).split(u"\n\n"_s);
    QCOMPARE(paragraphs.size(), 6); // a heading and the lines of each file with anything to tell
    QVERIFY(paragraphs[0].startsWith(u"Файл Smart Key записан"_s));
    QCOMPARE(paragraphs[1].count(u'\n'), 7); // all eight
    QVERIFY(paragraphs[2].startsWith(u"Файл Smart Flow записан"_s));
    const QStringList flowLines = paragraphs[3].split(u'\n');
    QCOMPARE(flowLines.size(), 3); // the two lines left, and how many more
    QVERIFY2(flowLines[2].contains(u"ещё замечаний: 6"_s), qPrintable(flowLines[2]));
    QCOMPARE(paragraphs[4], u"Файл Excel записан с предупреждениями: /f/book.xlsx"_s);
    QCOMPARE(paragraphs[5], u"…и ещё предупреждений: 2."_s);
}

void TestScriptCheck::messageListsErrorsFirstAndStaysShort() {
    // Twelve warnings and then one error: the error must still be shown first.
    ScriptFindings findings;
    for (int i = 0; i < 12; ++i)
        findings << ScriptFinding{FindingKind::Warning, kScripts,     u"W%1"_s.arg(i), i,
                                  std::nullopt,         u"AirName"_s, u"w"_s,          u"предупреждение"_s};
    findings << ScriptFinding{FindingKind::Error, OutputKind::SmartFlow, u"ER"_s, 99,
                              std::nullopt,       u"AirName"_s,          u"e"_s,  u"ошибка"_s};
    // Ten findings fit: the error plus W0 to W8 (nine warnings), leaving three warnings for the
    // closing count, 13 − 10 = 3.
    const QStringList lines = messageWithFindings(u"Скрипт не записан."_s, findings).split(u'\n');
    QCOMPARE(lines.size(), 13); // message, empty line, ten findings, how many are left out
    QCOMPARE(lines[0], u"Скрипт не записан."_s);
    QVERIFY(lines[1].isEmpty());
    QCOMPARE(lines[2], u"Ошибка · ER · Название (AirName) «e»: ошибка"_s);
    QVERIFY(lines[3].startsWith(u"Предупреждение · W0 ·"_s));
    QVERIFY(lines[11].startsWith(u"Предупреждение · W8 ·"_s));
    QVERIFY2(lines[12].contains(u"ещё замечаний: 3"_s), qPrintable(lines[12]));
}

// The euro rate is set per row. The dollar and the rouble are found case-insensitively, and GBP or
// an empty currency has no rate. With 100 roubles per euro, the dollar is expected at 90.
void TestScriptCheck::roughRates_data() {
    QTest::addColumn<int>("rubPerEur");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<int>("expected"); // 0: no rate

    QTest::newRow("euro") << 100 << u"EUR"_s << 100;
    QTest::newRow("dollar in lower case") << 100 << u"usd"_s << 90;
    QTest::newRow("rouble typed in lower case") << 100 << u"rub"_s << 1;
    QTest::newRow("other currency") << 100 << u"GBP"_s << 0;
    QTest::newRow("empty currency") << 100 << QString() << 0;
    // A euro rate of 0 counts as no rate, not as a rate of zero.
    QTest::newRow("rate set to 0") << 0 << u"EUR"_s << 0;
}

void TestScriptCheck::roughRates() {
    QFETCH(int, rubPerEur);
    QFETCH(QString, currency);
    QFETCH(int, expected);

    RoughRates rates;
    rates.rubPerEur = rubPerEur;
    // of() returns an optional; value_or(0) maps "no rate" to the 0 that the data column uses.
    QCOMPARE(rates.of(currency).value_or(0), expected);
}

// The tests run on a core application without a GUI; the moc include supplies the slots declared
// in this .cpp file.
QTEST_GUILESS_MAIN(TestScriptCheck)
#include "tst_scriptcheck.moc"
