/*
 * Drives the condition editor window through Qt Test against a temporary store, checking what it
 * shows, what it refuses and what it writes to tbComm. Before every test and data row, init builds
 * a fresh folder, store, prompt recorder and editor, and cleanup destroys them again. A test first
 * puts the store's conditions cursor on a new row (openOnNewRow) or on the first stored condition
 * in edit state (openOnFirstCondition), then shows the window. It acts through mouse clicks, typed
 * keys or widget setters, then presses Save or Cancel. It then checks the recorded prompts, the
 * window's visibility, the cursor state and the rows read back with SQL; a refused save must keep
 * the window open, keep the typed text and store nothing.
 */
#include "requirechild.h"
#include "scriptedprompts.h"
#include "support/registerfixture.h"
#include "support/storesql.h"
#include "typing.h"

#include "store/registerstore.h"
#include "store/storeerror.h"
#include "ui/conditioneditor.h"
#include "ui/optionaldateedit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using tarvex::testing::sqlRows;
using tarvex::testing::sqlValue;

namespace tarvex {

using testing::addAirline;
using testing::airline;
using testing::percentCondition;
using testing::sumCondition;
using testing::typeText;

namespace {

// Base colour of a box in use; the tests expect every switched-off number box to be drawn in some
// other colour.
const QColor kWhite(Qt::white);

// Reads the palette's Base role, the fill of an edit area, so a box's state is checked by how it
// looks and not only by isEnabled.
QColor baseColour(const QWidget* box) {
    return box->palette().color(QPalette::Base);
}

// The background of a box as drawn: the colour of most of its pixels.
QColor mostCommonColour(const QImage& image) {
    // One count per distinct pixel value; a grab of 100 by 20 pixels makes 2000 increments spread
    // over however many colours appear.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ++counts[image.pixel(x, y)];
    }
    // A QHash iterator dereferences to the value, so max_element compares the counts and key()
    // then gives the colour that won.
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    return QColor::fromRgb(most.key());
}

} // namespace

// QtTest runs each private slot as a test, with init and cleanup around every call, and feeds each
// `_data` slot's rows to the slot of the same name.
class ConditionEditorTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void newRowOpensInPercentModeAndAsksForPercent();
    void modeFollowsTheStoredSum_data();
    void modeFollowsTheStoredSum();
    void sumModeChecks_data();
    void sumModeChecks();
    void commaAndFullStopStoreTheSameNumber_data();
    void commaAndFullStopStoreTheSameNumber();
    void numberBoxKeys_data();
    void numberBoxKeys();
    void remarksKeys_data();
    void remarksKeys();
    void outOfRangeSumIsRefusedAndKept();
    void marksFollowTheMode_data();
    void marksFollowTheMode();
    void overlongTextIsRefusedAndKept_data();
    void overlongTextIsRefusedAndKept();
    void switchingToPercentKeepsLength();
    void typedCurrencyIsStoredAsTyped();
    void cancelAfterAddLeavesNoRow();
    void cancelAfterEditRestoresValues_data();
    void cancelAfterEditRestoresValues();
    void focusOrderAndAccessibleNames();
    void fixedSumWithTheKeyboardOnly();
    void daysInForceAreShownAndSaved();
    void lastDayBeforeTheFirstIsRefused();

private:
    // Finds a widget under the editor by object name, so renaming a widget in the editor must be
    // mirrored in these tests.
    template <typename T>
    T* child(const char* name) const {
        return testing::requireChild<T>(m_editor.get(), QLatin1StringView(name));
    }
    // Puts the airline's first condition, or a new row, in front of the window.
    void openOnNewRow();
    // Needs m_airlineId from an earlier addAirline; the cursor is moved and put in edit state
    // before setAirlineId and show, so the window opens on that row.
    void openOnFirstCondition();
    // A real mouse click, so the button's own click handling runs just as it does for the user.
    void save() { QTest::mouseClick(child<QPushButton>("btnSave"), Qt::LeftButton); }
    // Columns in order: 0 ComId, 1 ComCondition, 2 ComPCT, 3 ComSum, 4 ComVal, 5 Remarks, 6
    // ValLen, 7 Fee; the tests index rows by these numbers.
    QList<QVariantList> storedConditions() const;

    // Held by pointer so each test gets a new folder and store; the prompt recorder lives for the
    // whole run and is cleared instead.
    std::unique_ptr<testing::TempAppFolder> m_folder;
    ScriptedPrompts m_prompts;
    std::unique_ptr<ConditionEditor> m_editor;
    // Zero until a test adds its airline; the row tests compare ComId against it.
    qint64 m_airlineId = 0;
};

void ConditionEditorTest::init() {
    // The store is opened before the editor is built, because the editor's constructor takes the
    // store.
    m_folder = std::make_unique<testing::TempAppFolder>();
    m_folder->openStore();
    // Keeps shown() to this test's own prompts, so size checks count exactly what this run
    // produced.
    m_prompts.clear();
    m_editor = std::make_unique<ConditionEditor>(m_folder->store(), m_prompts);
}

void ConditionEditorTest::cleanup() {
    // The editor was handed the folder's store, so it is destroyed first and never outlives the
    // folder.
    m_editor.reset();
    m_folder.reset();
}

void ConditionEditorTest::openOnNewRow() {
    // The airline starts with no conditions; insert() leaves the cursor in Insert state, which the
    // window then opens on.
    m_airlineId = addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s));
    m_folder->store().conditions().insert();
    m_editor->setAirlineId(m_airlineId);
    m_editor->show();
}

void ConditionEditorTest::openOnFirstCondition() {
    m_folder->store().conditions().first();
    m_folder->store().conditions().edit();
    m_editor->setAirlineId(m_airlineId);
    m_editor->show();
}

QList<QVariantList> ConditionEditorTest::storedConditions() const {
    // ORDER BY id keeps rows in the order they were added, so index 0 is the first saved
    // condition.
    return sqlRows(
        m_folder->store(),
        u"SELECT ComId, ComCondition, ComPCT, ComSum, ComVal, Remarks, ValLen, Fee FROM tbComm ORDER BY id"_s);
}

// A new row opens checked for percent, with ePercent the only white number box, and an empty save
// is refused with a single prompt.
void ConditionEditorTest::newRowOpensInPercentModeAndAsksForPercent() {
    openOnNewRow();
    QVERIFY(child<QCheckBox>("cbPercent")->isChecked());
    QVERIFY(child<QLineEdit>("ePercent")->text().isEmpty());
    QVERIFY(child<QLineEdit>("eSum")->text().isEmpty());
    QVERIFY(child<QLineEdit>("ePercent")->isEnabled());
    QCOMPARE(baseColour(child<QLineEdit>("ePercent")), kWhite);
    // Every sum-mode control must be both disabled and drawn in a colour other than white.
    for (const char* name : {"eSum", "cbCurrency", "seValLen"}) {
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
        QVERIFY2(baseColour(child<QWidget>(name)) != kWhite, name);
    }

    save();

    QCOMPARE(m_prompts.shown().size(), 1);
    QCOMPARE(m_prompts.shown().first().text, u"Установите процент"_s);
    QVERIFY(m_editor->isVisible());
    // The cursor stays in Insert state after a refused save, so the user can correct the row and
    // save again.
    QCOMPARE(m_folder->store().conditions().state(), TableCursor::State::Insert);
    QVERIFY(storedConditions().isEmpty());
}

// A positive stored sum opens in sum mode and zero or below opens in percent mode: 1 gives sum
// mode, 0 and -5 give percent mode.
void ConditionEditorTest::modeFollowsTheStoredSum_data() {
    QTest::addColumn<int>("sum");
    QTest::addColumn<bool>("percentMode");
    QTest::newRow("500 EUR") << 500 << false;
    QTest::newRow("1") << 1 << false;
    QTest::newRow("0") << 0 << true;
    QTest::newRow("-5") << -5 << true;
}

void ConditionEditorTest::modeFollowsTheStoredSum() {
    QFETCH(int, sum);
    QFETCH(bool, percentMode);
    m_airlineId = addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s), {sumCondition(u"A"_s, sum, u"EUR"_s)});
    openOnFirstCondition();
    QCOMPARE(m_editor->isPercentMode(), percentMode);
    // eSum shows the stored number whatever the mode, so the -5 row still shows "-5" while percent
    // mode is on.
    QCOMPARE(child<QLineEdit>("eSum")->text(), QString::number(sum));
    QCOMPARE(child<QComboBox>("cbCurrency")->currentText(), u"EUR"_s);
    QCOMPARE(child<QLineEdit>("eSum")->isEnabled(), !percentMode);
    QCOMPARE(baseColour(child<QLineEdit>("eSum")) == kWhite, !percentMode);

    // The click flips the mode; ePercent and seValLen then follow the new mode in opposite
    // directions.
    QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
    QCOMPARE(m_editor->isPercentMode(), !percentMode);
    QCOMPARE(child<QLineEdit>("ePercent")->isEnabled(), !percentMode);
    QCOMPARE(child<QSpinBox>("seValLen")->isEnabled(), percentMode);
    QCOMPARE(m_folder->store().conditions().value(u"ComSum").toInt(), sum); // switching alone changes no field
}

// The sum is checked before the currency, so a row with neither gets the sum message.
void ConditionEditorTest::sumModeChecks_data() {
    QTest::addColumn<QString>("sum");
    QTest::addColumn<QString>("currency");
    QTest::addColumn<QString>("message");
    QTest::newRow("no sum, no currency") << QString() << QString() << u"Укажите сумму"_s;
    QTest::newRow("no sum, a currency") << QString() << u"RUB"_s << u"Укажите сумму"_s;
    QTest::newRow("a sum, no currency") << u"500"_s << QString() << u"Выберите валюту"_s;
}

void ConditionEditorTest::sumModeChecks() {
    QFETCH(QString, sum);
    QFETCH(QString, currency);
    QFETCH(QString, message);
    openOnNewRow();
    // A new row opens in percent mode, so a single click switches it to sum mode.
    QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
    typeText(child<QLineEdit>("eSum"), sum);
    // Writes the combo's edit text directly; an empty string leaves no currency chosen.
    child<QComboBox>("cbCurrency")->setEditText(currency);

    save();

    QCOMPARE(m_prompts.shown().size(), 1);
    QCOMPARE(m_prompts.shown().first().text, message);
    QVERIFY(m_editor->isVisible());
    // The refused sum stays in the box as it was typed.
    QCOMPARE(child<QLineEdit>("eSum")->text(), sum);
    QVERIFY(storedConditions().isEmpty());
}

void ConditionEditorTest::commaAndFullStopStoreTheSameNumber_data() {
    QTest::addColumn<QString>("typed");
    QTest::newRow("decimal comma") << u"7,5"_s;
    QTest::newRow("full stop") << u"7.5"_s;
}

void ConditionEditorTest::commaAndFullStopStoreTheSameNumber() {
    QFETCH(QString, typed);
    openOnNewRow();
    typeText(child<QPlainTextEdit>("eComCondition"), u"Продажа"_s);
    typeText(child<QLineEdit>("ePercent"), typed);
    // The box keeps the separator as typed; the two inputs differ only here.
    QCOMPARE(child<QLineEdit>("ePercent")->text(), typed);

    save();

    QVERIFY(m_prompts.shown().isEmpty());
    QVERIFY(!m_editor->isVisible());
    const auto rows = storedConditions();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][0].toLongLong(), m_airlineId);
    // Both inputs read back as "7.5" in ComPCT, and a percent condition stores ComSum and ComVal
    // as NULL.
    QCOMPARE(rows[0][2].toString(), u"7.5"_s);
    QVERIFY(rows[0][3].isNull());
    QVERIFY(rows[0][4].isNull());
    // A save also rewrites the airline's Commision summary in tbMain as condition, " - ", percent
    // and "%", ended by a carriage return.
    QCOMPARE(sqlValue(m_folder->store(), u"SELECT Commision FROM tbMain"_s).toString(), u"Продажа - 7.5%\r"_s);
}

// Refused keys are dropped and the rest are shown in order: in eSum "1,5.0" becomes "150" because
// both separators are dropped, while "-12+3" passes whole.
void ConditionEditorTest::numberBoxKeys_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("sum: digits and signs") << u"eSum"_s << u"-12+3"_s << u"-12+3"_s;
    QTest::newRow("sum: no separators") << u"eSum"_s << u"1,5.0"_s << u"150"_s;
    QTest::newRow("sum: no letters") << u"eSum"_s << u"5aЯ 0"_s << u"50"_s;
    QTest::newRow("percent: comma and stop") << u"ePercent"_s << u"7,5.2"_s << u"7,5.2"_s;
    QTest::newRow("percent: no letters, no blank") << u"ePercent"_s << u"1e 2%"_s << u"12"_s;
}

void ConditionEditorTest::numberBoxKeys() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    openOnNewRow();
    // Sum mode enables eSum; ePercent rows click a second time to return to the percent mode the
    // new row opened in, so the target box is always enabled.
    QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
    if (box == u"ePercent")
        QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
    QLineEdit* edit = child<QLineEdit>(box.toLatin1().constData());
    // Typed one character at a time, so every keypress passes through the box's filter on its own.
    for (const QChar c : typed)
        typeText(edit, QString(c));
    QCOMPARE(edit->text(), shown);
}

void ConditionEditorTest::remarksKeys_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("accepted");
    // Row names carry the code point so rows for spaces and Cyrillic letters stay readable;
    // lower-case а, я, ж and м are dropped, but ё is accepted.
    for (const QChar c : u"[]^`{}~аяжм"_s)
        QTest::addRow("dropped U+%04X", c.unicode()) << QString(c) << false;
    for (const QChar c : u"\\|ЯЖёЁAz09;:/*-_ \"'@#$%&()+=<>?!"_s)
        QTest::addRow("accepted U+%04X", c.unicode()) << QString(c) << true;
}

void ConditionEditorTest::remarksKeys() {
    QFETCH(QString, character);
    QFETCH(bool, accepted);
    openOnNewRow();
    auto* remarks = child<QPlainTextEdit>("eRemarks");
    typeText(remarks, character);
    // An accepted character appears alone in the box; a dropped one leaves the box empty.
    QCOMPARE(remarks->toPlainText(), accepted ? character : QString());
}

// 40000 is above the 32767 that the message names and is refused; 4000 fits and is saved on the
// second try.
void ConditionEditorTest::outOfRangeSumIsRefusedAndKept() {
    openOnNewRow();
    QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
    typeText(child<QLineEdit>("eSum"), u"40000"_s);
    // Index 0 of the currency list; the stored row shows it as RUB.
    child<QComboBox>("cbCurrency")->setCurrentIndex(0);

    save();

    QCOMPARE(m_prompts.shown().size(), 1);
    QCOMPARE(m_prompts.shown().first().kind, u"error"_s);
    QVERIFY2(m_prompts.shown().first().text.contains(u"Сумма"_s), qPrintable(m_prompts.shown().first().text));
    QVERIFY(m_prompts.shown().first().text.contains(u"32767"_s));
    QVERIFY(m_editor->isVisible());
    QCOMPARE(child<QLineEdit>("eSum")->text(), u"40000"_s);
    QCOMPARE(m_folder->store().conditions().state(), TableCursor::State::Insert);
    QVERIFY(storedConditions().isEmpty());

    // The kept text is corrected in place, and the same Insert-state cursor then saves.
    child<QLineEdit>("eSum")->setText(u"4000"_s);
    save();
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(storedConditions().size(), 1);
    QCOMPARE(storedConditions()[0][3].toInt(), 4000);
    QCOMPARE(storedConditions()[0][4].toString(), u"RUB"_s);
}

// A box the mode switches off is never marked and looks switched off; a box in use says
// what is wrong with what it holds.
void ConditionEditorTest::marksFollowTheMode_data() {
    QTest::addColumn<QString>("sum");      // typed in sum mode; empty: the window stays in percent mode
    QTest::addColumn<QString>("currency"); // chosen in sum mode
    QTest::addColumn<bool>("backToPercent");
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("reason"); // start of the tooltip
    // Each row names one box and expects its "finding" property ("error", "warning" or empty) and
    // the start of its tooltip.
    QTest::newRow("new percent condition: the switched-off sum")
        << QString() << QString() << false << u"eSum"_s << QString() << u"Сумма комиссии"_s;
    QTest::newRow("sum outside the field's range")
        << u"40000"_s << u"EUR"_s << false << u"eSum"_s << u"error"_s
        << u"Ошибка: вне допустимого диапазона \u221232768…32767: условие не сохранится"_s;
    QTest::newRow("sign without digits") << u"-"_s << u"EUR"_s << false << u"eSum"_s << u"error"_s
                                         << u"Ошибка: не является целым числом: условие не сохранится"_s;
    QTest::newRow("sum in range") << u"4000"_s << u"RUB"_s << false << u"eSum"_s << QString() << u"Сумма комиссии"_s;
    QTest::newRow("short length") << u"20"_s << u"USD"_s << false << u"seValLen"_s << u"warning"_s
                                  << u"Предупреждение: ValLen 2 берёт 2 из 4 цифр суммы 20 USD в рублях"_s;
    // "E1R" is not three Latin letters and gets an error, while lower-case "eur" gets no mark at
    // all.
    QTest::newRow("currency that is no code")
        << u"10"_s << u"E1R"_s << false << u"cbCurrency"_s << u"error"_s
        << u"Ошибка: скрипты отправили бы в бронь FQC10E1R/RUB, а код валюты — три латинские буквы"_s;
    QTest::newRow("code in lower case") << u"10"_s << u"eur"_s << false << u"cbCurrency"_s << QString()
                                        << u"Валюта, в которой установлена комиссия"_s;
    // Returning to percent mode clears the marks on the boxes it switches off, even a sum that was
    // out of range.
    QTest::newRow("short length, then percent mode")
        << u"20"_s << u"USD"_s << true << u"seValLen"_s << QString() << u"Поставьте здесь количество цифр"_s;
    QTest::newRow("sum outside the range, then percent mode")
        << u"40000"_s << u"EUR"_s << true << u"eSum"_s << QString() << u"Сумма комиссии"_s;
}

void ConditionEditorTest::marksFollowTheMode() {
    QFETCH(QString, sum);
    QFETCH(QString, currency);
    QFETCH(bool, backToPercent);
    QFETCH(QString, box);
    QFETCH(QString, mark);
    QFETCH(QString, reason);
    openOnNewRow();
    // An empty sum skips sum mode, so the window stays in the percent mode a new row opens in.
    if (!sum.isEmpty()) {
        QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
        typeText(child<QLineEdit>("eSum"), sum);
        // On an editable combo this sets the edit text, so codes that are not in the list still
        // reach the check.
        child<QComboBox>("cbCurrency")->setCurrentText(currency);
    }
    if (backToPercent)
        QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);

    auto* marked = child<QWidget>(box.toLatin1().constData());
    // No mark reads back as an empty string.
    QCOMPARE(marked->property("finding").toString(), mark);
    QVERIFY2(marked->toolTip().startsWith(reason), qPrintable(marked->toolTip()));
    // Enabled boxes are done here; a switched-off box must also look switched off.
    if (marked->isEnabled())
        return;
    // What the user sees: the colour of a switched-off box, no frame drawn over it.
    QVERIFY(marked->styleSheet().isEmpty());
    // The grab renders the box as drawn; its most common pixel must be this fixed colour, with no
    // style sheet drawing over it.
    QCOMPARE(mostCommonColour(marked->grab().toImage()), QColor(0xD4, 0xD0, 0xC8));
}

// Each row overfills one field: 256 characters of remarks, a four-letter currency, 300 digits of
// fee; the message quotes the field's name in «».
void ConditionEditorTest::overlongTextIsRefusedAndKept_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::newRow("remarks") << u"Ремарки"_s << QString(256, u'R');
    QTest::newRow("currency") << u"Валюта"_s << u"EURO"_s;
    QTest::newRow("fee") << u"Сбор"_s << QString(300, u'1');
}

void ConditionEditorTest::overlongTextIsRefusedAndKept() {
    QFETCH(QString, field);
    QFETCH(QString, text);
    openOnNewRow();
    QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
    typeText(child<QLineEdit>("eSum"), u"500"_s);
    // A valid sum and currency are set first, so the overlong field is the only problem left for
    // the save to report.
    child<QComboBox>("cbCurrency")->setCurrentIndex(1);
    // Pasted, as a typed text this long would be.
    if (field == u"Ремарки")
        child<QPlainTextEdit>("eRemarks")->insertPlainText(text);
    else if (field == u"Валюта")
        child<QComboBox>("cbCurrency")->lineEdit()->insert(text);
    else
        child<QLineEdit>("eFee")->insert(text);
    // Read after the insert, so the final check compares against exactly what the combo showed
    // before the save.
    const QString currency = child<QComboBox>("cbCurrency")->currentText();

    save();

    QCOMPARE(m_prompts.shown().size(), 1);
    QVERIFY2(m_prompts.shown().first().text.contains(u"«%1»"_s.arg(field)), qPrintable(m_prompts.shown().first().text));
    QVERIFY(m_editor->isVisible());
    // Only the overlong field holds text, and it is kept in full; the other fields stay empty.
    QCOMPARE(child<QPlainTextEdit>("eRemarks")->toPlainText().size(), field == u"Ремарки" ? 256 : 0);
    QCOMPARE(child<QComboBox>("cbCurrency")->currentText(), currency);
    QCOMPARE(child<QLineEdit>("eFee")->text().size(), field == u"Сбор" ? 300 : 0);
    QVERIFY(storedConditions().isEmpty());
}

// ValLen survives a switch from sum to percent, while ComSum and ComVal are stored as NULL.
void ConditionEditorTest::switchingToPercentKeepsLength() {
    ConditionRecord condition = sumCondition(u"A"_s, 500, u"EUR"_s);
    condition.valLen = 5;
    m_airlineId = addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s), {condition});
    openOnFirstCondition();
    QCOMPARE(child<QSpinBox>("seValLen")->value(), 5);
    QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
    typeText(child<QLineEdit>("ePercent"), u"3"_s);

    save();

    const auto rows = storedConditions();
    QCOMPARE(rows[0][2].toString(), u"3"_s);
    QVERIFY(rows[0][3].isNull());
    QVERIFY(rows[0][4].isNull());
    QCOMPARE(rows[0][6].toInt(), 5);
}

void ConditionEditorTest::typedCurrencyIsStoredAsTyped() {
    openOnNewRow();
    QTest::mouseClick(child<QCheckBox>("cbPercent"), Qt::LeftButton);
    typeText(child<QLineEdit>("eSum"), u"100"_s);
    // Typed into the combo's line edit, so the currency need not be one of the listed items.
    typeText(child<QComboBox>("cbCurrency")->lineEdit(), u"CHF"_s);
    // ValLen is set in sum mode and read back from column 6; ComPCT stays NULL for a sum
    // condition.
    child<QSpinBox>("seValLen")->setValue(7);

    save();

    const auto rows = storedConditions();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows[0][4].toString(), u"CHF"_s);
    QCOMPARE(rows[0][6].toInt(), 7);
    QVERIFY(rows[0][2].isNull());
}

// Cancelling a new row discards it: no records remain and the cursor is back in Browse state.
void ConditionEditorTest::cancelAfterAddLeavesNoRow() {
    openOnNewRow();
    typeText(child<QLineEdit>("ePercent"), u"5"_s);
    QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton);
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_folder->store().conditions().recordCount(), 0);
    QCOMPARE(m_folder->store().conditions().state(), TableCursor::State::Browse);
    QVERIFY(storedConditions().isEmpty());
}

// Closing the frame must act exactly like the cancel button.
void ConditionEditorTest::cancelAfterEditRestoresValues_data() {
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("Отмена") << false;
    QTest::newRow("frame close") << true;
}

void ConditionEditorTest::cancelAfterEditRestoresValues() {
    QFETCH(bool, byFrame);
    ConditionRecord condition = percentCondition(u"Продажа"_s, "7.5");
    condition.remarks = u"RM X"_s;
    m_airlineId = addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s), {condition});
    const auto before = storedConditions();
    openOnFirstCondition();
    child<QLineEdit>("ePercent")->setText(u"9"_s);
    typeText(child<QPlainTextEdit>("eRemarks"), u"Y"_s);
    typeText(child<QPlainTextEdit>("eComCondition"), u" и обмен"_s);

    if (byFrame)
        m_editor->close();
    else
        QTest::mouseClick(child<QPushButton>("btnCancel"), Qt::LeftButton);

    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_folder->store().conditions().state(), TableCursor::State::Browse);
    // The cursor's fields and the SQL rows both return to their values from before the edit.
    QCOMPARE(m_folder->store().conditions().text(u"ComPCT"), u"7.5"_s);
    QCOMPARE(m_folder->store().conditions().text(u"ComCondition"), u"Продажа"_s);
    QCOMPARE(storedConditions(), before);
}

// Walks the focus chain from eComCondition until it wraps, collecting each listed name once, and
// only for widgets that accept Tab focus.
void ConditionEditorTest::focusOrderAndAccessibleNames() {
    openOnNewRow();
    // Tab goes through the window as it is laid out, top to bottom and left to right.
    const QStringList expected{u"eComCondition"_s, u"cbPercent"_s, u"ePercent"_s, u"eSum"_s,
                               u"cbCurrency"_s,    u"seValLen"_s,  u"eFee"_s,     u"eComFrom"_s,
                               u"eComTill"_s,      u"eRemarks"_s,  u"btnSave"_s,  u"btnCancel"_s};
    QStringList order;
    QWidget* widget = child<QWidget>("eComCondition");
    do {
        // The name filter skips unnamed inner widgets of composite controls, and the duplicate
        // check stops a widget from counting twice.
        if (expected.contains(widget->objectName()) && !order.contains(widget->objectName()) &&
            (widget->focusPolicy() & Qt::TabFocus))
            order << widget->objectName();
        // The focus chain is circular, so the loop ends when it comes back to the start.
        widget = widget->nextInFocusChain();
    } while (widget != child<QWidget>("eComCondition"));
    QCOMPARE(order, expected);

    // Every named control needs an accessible name; Qt's internal "qt_" children and labels are
    // left out.
    for (QWidget* control : m_editor->findChildren<QWidget*>()) {
        // A label is named by its own text.
        if (control->objectName().isEmpty() || control->objectName().startsWith(u"qt_") || control->inherits("QLabel"))
            continue;
        QVERIFY2(!control->accessibleName().isEmpty(), qPrintable(control->objectName()));
    }
    QCOMPARE(child<QWidget>("seValLen")->toolTip(),
             u"Поставьте здесь количество цифр \nрублевого эквивалента из запроса \nFQC"_s);
    QCOMPARE(child<QWidget>("gbRemarks")->toolTip(), u"Соблюдайте формат команд Амадеуса!"_s);
    QCOMPARE(m_editor->windowTitle(), u"Правило начисления комиссии"_s);
    // The window opens at a fixed size of 344 by 439.
    QCOMPARE(m_editor->size(), QSize(344, 439));
}

// The % box is reached by Tab and switched by Space: a fixed sum needs no mouse.
void ConditionEditorTest::fixedSumWithTheKeyboardOnly() {
    openOnNewRow();
    // The window must be active before key clicks, because focusWidget() follows real focus.
    m_editor->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_editor.get()));
    const auto focused = [] { return QApplication::focusWidget(); };
    // A new row opens with focus on ePercent.
    QCOMPARE(focused(), child<QWidget>("ePercent"));
    QTest::keyClick(focused(), Qt::Key_Backtab);
    QCOMPARE(focused(), child<QWidget>("cbPercent"));
    QTest::keyClick(focused(), Qt::Key_Space);
    QVERIFY(!child<QCheckBox>("cbPercent")->isChecked());
    QTest::keyClick(focused(), Qt::Key_Tab); // past the switched-off percentage
    QCOMPARE(focused(), child<QWidget>("eSum"));
    typeText(focused(), u"500"_s);
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), child<QWidget>("cbCurrency"));
    // The keys are typed into the focused currency combo.
    QTest::keyClicks(focused(), u"RUB"_s);
    // At most 10 Tabs, so a broken focus chain fails the check below instead of looping forever.
    for (int presses = 0; presses < 10 && focused() != child<QWidget>("btnSave"); ++presses)
        QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(focused(), child<QWidget>("btnSave"));
    // Return on the focused button starts the save.
    QTest::keyClick(focused(), Qt::Key_Return);

    QVERIFY(m_prompts.shown().isEmpty());
    const QList<QVariantList> stored = storedConditions();
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored[0][3].toLongLong(), 500);
    QCOMPARE(stored[0][4].toString(), u"RUB"_s);
}

// The condition starts on a set first day and has no last day.
void ConditionEditorTest::daysInForceAreShownAndSaved() {
    m_airlineId = addAirline(m_folder->store(), airline(u"SU"_s, u"Аэрофлот"_s),
                             {testing::inForce(percentCondition(u"весна"_s, "7.5"), QDate(2027, 3, 1), {})});
    openOnFirstCondition();
    auto* from = child<OptionalDateEdit>("eComFrom");
    auto* till = child<OptionalDateEdit>("eComTill");
    QCOMPARE(from->optionalDate(), QDate(2027, 3, 1));
    QVERIFY(till->isEmpty());

    // Clearing the first day stores NULL, and the set last day reads back in ISO year-month-day
    // form.
    from->setOptionalDate({});
    till->setOptionalDate(QDate(2028, 2, 29));
    save();
    QVERIFY(m_prompts.shown().isEmpty());
    const QVariantList days = sqlRows(m_folder->store(), u"SELECT ComFrom, ComTill FROM tbComm"_s).value(0);
    QCOMPARE(days.size(), 2);
    QVERIFY(days[0].isNull());
    QCOMPARE(days[1].toString(), u"2028-02-29"_s);
    // The grid's summary shows the last day.
    QVERIFY(m_folder->store().airlines().text(u"Commision").contains(u"весна - 7.5% по 29.02.2028"_s));
}

// A last day earlier than the first is refused with one prompt that quotes both dates as
// day.month.year; nothing is stored.
void ConditionEditorTest::lastDayBeforeTheFirstIsRefused() {
    openOnNewRow();
    typeText(child<QLineEdit>("ePercent"), u"5"_s);
    child<OptionalDateEdit>("eComFrom")->setOptionalDate(QDate(2027, 3, 1));
    child<OptionalDateEdit>("eComTill")->setOptionalDate(QDate(2027, 2, 28));
    save();
    QCOMPARE(m_prompts.shown().size(), 1);
    QCOMPARE(m_prompts.shown().first().text, u"Условие не может действовать по 28.02.2027: это раньше, чем первый "
                                             u"день «действует с» 01.03.2027. Исправьте одну из дат."_s);
    QVERIFY(m_editor->isVisible());
    QVERIFY(storedConditions().isEmpty());
}

} // namespace tarvex

QTEST_MAIN(tarvex::ConditionEditorTest)
#include "tst_conditioneditor.moc"
