/*
 * Exercises the airline editor, and the rule editor it opens, against a real register. The tests
 * work through the named widgets, the store's airline and condition cursors, and direct SQL on
 * tbMain and tbComm. Each test function repeats once per engine row. init opens a new test
 * register into a fresh RegisterStore and builds both editors on it; cleanup tears them down in
 * reverse order. The editors get ScriptedPrompts, which records every message shown, hands out
 * queued answers and, through whenDialog, runs test code when a modal dialog opens; withRuleEditor
 * uses this to act inside the modal rule editor. openNew and openExisting put the airline cursor
 * into insert or edit state before showing the editor, and storedSummary, storedField and
 * storedConditionCount read what actually reached the database.
 */
#include "accessibility.h"
#include "requirechild.h"
#include "scriptedprompts.h"
#include "support/registerfixture.h"
#include "support/registerlock.h"
#include "support/storesql.h"
#include "support/testregister.h"
#include "typing.h"

#include "store/registerstore.h"
#include "store/rows/airlineselection.h"
#include "ui/airlineeditor.h"
#include "ui/conditioneditor.h"
#include "ui/optionaldateedit.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using tarvex::testing::runSql;
using tarvex::testing::sqlRows;
using tarvex::testing::sqlValue;

namespace tarvex {

using testing::addAirline;
using testing::airline;
using testing::percentCondition;
using testing::sumCondition;
using testing::typeText;

namespace {

// Holds the two summary columns of an airline row, and its defaulted equality lets QCOMPARE
// compare them.
struct Summary {
    QString commission;
    QString fee;
    bool operator==(const Summary&) const = default;
};

// QTest finds this overload by argument type to print a Summary when a comparison fails. Each
// stored summary line ends in a carriage return, which would garble the output, so each one is
// printed as a visible backslash-r.
char* toString(const Summary& summary) {
    QString shown = u"commission \"%1\", fee \"%2\""_s.arg(summary.commission, summary.fee);
    return QTest::toString(shown.replace(u'\r', u"\\r"_s));
}

} // namespace

// Every case runs on a register file and on a register on a server; the lock of a register
// file, which a server does not have, is tried on the file alone.
class AirlineEditorTest : public QObject {
    Q_OBJECT

private slots:
    // Adds the rows, one per register engine, over which every test function below is repeated.
    void initTestCase_data() { testing::addEngineRows(); }
    void init();
    void cleanup();

    void newAirlineIsSavedAndReopened();
    void conditionFlowKeepsTheSummary();
    void cancelInTheRuleEditorAtEachStep();
    void enterAndDoubleClickEditTheSelectedCondition_data();
    void enterAndDoubleClickEditTheSelectedCondition();
    void cancelDropsOnlyWhatWasNotStored_data();
    void cancelDropsOnlyWhatWasNotStored();
    void newAirlineCancelLeavesNoRow();
    void typingAfterTheAirlineLeftTheSearchEditsTheSameAirline();
    void codeBoxKeys_data();
    void codeBoxKeys();
    void capitalsAndWidths();
    void dateBoxMayStayEmpty();
    void noteGrowsAndShrinks();
    void oneLineNoteShowsThatItHoldsMore_data();
    void oneLineNoteShowsThatItHoldsMore();
    void focusOrderAndAccessibleNames();
    void airlineBoxMarksWhatTheScriptsWouldNotCarry_data();
    void airlineBoxMarksWhatTheScriptsWouldNotCarry();
    void ruleEditorMarksRemarksThatRunAsCommands_data();
    void ruleEditorMarksRemarksThatRunAsCommands();
    void ruleEditorChecksTheCaptureWithTheGivenRates_data();
    void ruleEditorChecksTheCaptureWithTheGivenRates();
    void saveWhileAnotherProgramWritesKeepsWhatWasTyped_data();
    void saveWhileAnotherProgramWritesKeepsWhatWasTyped();
    void savingOverAnotherCopysChangeShowsTheStoredAirline();
    void ruleEditorDoesNotOpenWhileAnotherProgramWrites();
    void typingWhileAnotherProgramWritesDoesNotWait();

private:
    template <typename T>
    T* child(const char* name) const {
        // Looks a widget up by object name among the airline editor's children.
        return testing::requireChild<T>(m_editor.get(), QLatin1StringView(name));
    }
    template <typename T>
    T* rule(const char* name) const {
        // Looks a widget up by object name among the rule editor's children.
        return testing::requireChild<T>(m_conditionEditor.get(), QLatin1StringView(name));
    }
    void openNew();
    void openExisting(qint64 id);
    // Clicks the button, which opens the rule editor modally, and acts in the rule editor.
    void withRuleEditor(const std::function<void()>& open, const std::function<void()>& act);
    void click(const char* name) { QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton); }
    // Makes a row of the conditions list current, then checks that the store's condition cursor
    // moved with it. Edit, Delete and Duplicate act on that cursor row.
    void selectCondition(int row);
    Summary storedSummary(qint64 id) const;
    QString storedField(qint64 id, const QString& column) const;
    int storedConditionCount() const;

    // The file's lock is taken by another program; a server locks rows, not the register.
    bool onServer() const { return m_register->engine() == RegisterEngine::Postgres; }

    testing::PostgresServer m_server;
    std::unique_ptr<testing::TestRegister> m_register;
    std::unique_ptr<RegisterStore> m_store;
    // Lives across test functions, so init clears its records and queued answers before each case.
    ScriptedPrompts m_prompts;
    std::unique_ptr<ConditionEditor> m_conditionEditor;
    std::unique_ptr<AirlineEditor> m_editor;
};

void AirlineEditorTest::init() {
    // Creates m_register for the engine of the current data row.
    TARVEX_NEW_TEST_REGISTER(m_register, m_server);
    m_store = std::make_unique<RegisterStore>();
    m_register->open(*m_store);
    m_prompts.clear();
    m_conditionEditor = std::make_unique<ConditionEditor>(*m_store, m_prompts);
    // Built last because it keeps references to the store, the rule editor and the prompts.
    m_editor = std::make_unique<AirlineEditor>(*m_store, *m_conditionEditor, m_prompts);
}

void AirlineEditorTest::cleanup() {
    // Reverse order of init: each editor is destroyed before the objects it refers to.
    m_editor.reset();
    m_conditionEditor.reset();
    m_store.reset();
    m_register.reset();
}

// As the main window opens the editor for a new airline.
void AirlineEditorTest::airlineBoxMarksWhatTheScriptsWouldNotCarry_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("mark");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("markedOutOfScripts"); // the CSV list holds every airline
    // Each row gives the character typed after the name, the mark and tooltip reason expected, and
    // whether the mark remains once the airline is taken out of the scripts.
    QTest::newRow("bracket") << u"<"_s << u"warning"_s << u"Предупреждение: в Smart Key это стало бы командой"_s
                             << false;
    QTest::newRow("comma") << u","_s << u"warning"_s
                           << u"Предупреждение: запятая разделила бы список авиакомпаний Smart Flow"_s << false;
    QTest::newRow("separator of the CSV list")
        << u";"_s << u"warning"_s << u"Предупреждение: точка с запятой разделила бы поле списка CSV"_s << true;
    QTest::newRow("character the CSV list lacks")
        << u"\u2708"_s << u"warning"_s << u"Предупреждение: в кодировке списка CSV (Windows-1251) нет знака «\u2708»"_s
        << true;
}

void AirlineEditorTest::airlineBoxMarksWhatTheScriptsWouldNotCarry() {
    QFETCH(QString, typed);
    QFETCH(QString, mark);
    QFETCH(QString, reason);
    QFETCH(bool, markedOutOfScripts);
    // An airline with two conditions, opened for editing so the name box holds a stored name.
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s),
                                 {percentCondition(u"Эконом"_s, "5"), percentCondition(u"Бизнес"_s, "7")});
    openExisting(id);
    auto* name = child<QLineEdit>("eAirName");
    // The box's own tooltip is kept so the test can check that a finding is put before it and
    // later removed.
    const QString ownTip = name->toolTip();
    // "finding" is a dynamic property on the box; it is empty while nothing is marked.
    QCOMPARE(name->property("finding").toString(), QString());

    // end(false) moves the cursor to the end without selecting, so the typed character is
    // appended.
    name->end(false);
    typeText(name, typed);
    QCOMPARE(name->text(), u"Аэрофлот"_s + typed);
    QCOMPARE(name->property("finding").toString(), mark);
    QVERIFY2(name->toolTip().startsWith(reason), qPrintable(name->toolTip()));
    QVERIFY(name->toolTip().endsWith(ownTip));
    // The mark also shows as a border set through the style sheet.
    QVERIFY(name->styleSheet().contains(u"border"_s));
    // Only the name box is marked; the code box beside it stays clear.
    QCOMPARE(child<QLineEdit>("eAirCode")->property("finding").toString(), QString());

    // Backspace removes the one typed character. The plain name then clears the property, restores
    // the tooltip and empties the style sheet.
    QTest::keyClick(name, Qt::Key_Backspace);
    QCOMPARE(name->text(), u"Аэрофлот"_s);
    QCOMPARE(name->property("finding").toString(), QString());
    QCOMPARE(name->toolTip(), ownTip);
    QVERIFY(name->styleSheet().isEmpty());

    // An airline left out of the scripts is marked only for the CSV list.
    typeText(name, typed);
    QTest::mouseClick(child<QCheckBox>("cbScript"), Qt::LeftButton);
    // For the bracket and comma rows the expected mark becomes empty; for the semicolon and the
    // character missing from the CSV encoding it stays.
    QCOMPARE(name->property("finding").toString(), markedOutOfScripts ? mark : QString());
}

void AirlineEditorTest::ruleEditorMarksRemarksThatRunAsCommands_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("commandsAllowed");
    QTest::addColumn<QString>("mark");
    // A bracketed pair is an error unless remark commands are allowed, which lowers it to a
    // warning. An unpaired bracket is an error either way, and text without brackets gets no mark.
    QTest::newRow("paired") << u"<RF AGENT>"_s << false << u"error"_s;
    QTest::newRow("paired, commands allowed") << u"<RF AGENT>"_s << true << u"warning"_s;
    QTest::newRow("unpaired, commands allowed") << u"<RF AGENT"_s << true << u"error"_s;
    QTest::newRow("none") << u"RF AGENT"_s << false << QString();
}

void AirlineEditorTest::ruleEditorMarksRemarksThatRunAsCommands() {
    QFETCH(QString, typed);
    QFETCH(bool, commandsAllowed);
    QFETCH(QString, mark);
    CheckSettings settings;
    settings.remarkCommandsAllowed = commandsAllowed;
    m_editor->setCheckSettings(settings); // the airline editor hands them on to the rule editor
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s),
                                 {percentCondition(u"Эконом"_s, "5"), percentCondition(u"Бизнес"_s, "7")});
    // The cursors are set up by hand instead of through the Edit button: the airline is selected,
    // the conditions are filtered to it, and the first is put into edit state. The rule editor can
    // then be shown without a modal loop.
    QVERIFY(selectAirline(m_store->airlines(), id));
    TableCursor& conditions = m_store->conditions();
    conditions.setFilter(EqualsFilter{u"ComId"_s, id});
    conditions.setFiltered(true);
    conditions.first();
    conditions.edit();
    m_conditionEditor->setAirlineId(id);
    m_conditionEditor->show(); // shown without blocking: the test types into it
    auto* remarks = rule<QPlainTextEdit>("eRemarks");
    remarks->setFocus();
    typeText(remarks, typed);
    QCOMPARE(remarks->toPlainText(), typed);
    QCOMPARE(remarks->property("finding").toString(), mark);
    // The tooltip starts with the error prefix exactly when the mark is an error, and with the
    // command warning exactly when it is a warning. The unmarked row meets neither.
    QCOMPARE(remarks->toolTip().startsWith(u"Ошибка: "_s), mark == u"error"_s);
    QCOMPARE(
        remarks->toolTip().startsWith(u"Предупреждение: Smart Key выполнит текст в скобках < > как свою команду"_s),
        mark == u"warning"_s);
    // A finding on the remarks must not spill onto the wording box.
    QCOMPARE(rule<QPlainTextEdit>("eComCondition")->property("finding").toString(), QString());
    // Closes the non-modal editor before cleanup.
    m_conditionEditor->reject();
}

void AirlineEditorTest::ruleEditorChecksTheCaptureWithTheGivenRates_data() {
    QTest::addColumn<int>("rubPerUsd");
    QTest::addColumn<QString>("mark");
    // The row names give the arithmetic. At 90 roubles per dollar, 20 USD is 1800, four digits, so
    // ValLen 2 takes only two of them and is marked. At 1 rouble it is 20, two digits, which fit.
    QTest::newRow("20 USD is 1800 roubles") << 90 << u"warning"_s;
    QTest::newRow("20 USD is 20 roubles") << 1 << QString();
}

void AirlineEditorTest::ruleEditorChecksTheCaptureWithTheGivenRates() {
    QFETCH(int, rubPerUsd);
    QFETCH(QString, mark);
    const qint64 id =
        addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s), {sumCondition(u"Все рейсы"_s, 20, u"USD"_s, 2)});
    CheckSettings settings;
    settings.rates.rubPerUsd = rubPerUsd;
    m_editor->setCheckSettings(settings); // the airline editor hands them on to the rule editor
    QVERIFY(selectAirline(m_store->airlines(), id));
    TableCursor& conditions = m_store->conditions();
    conditions.setFilter(EqualsFilter{u"ComId"_s, id});
    conditions.setFiltered(true);
    conditions.first();
    conditions.edit();
    m_conditionEditor->setAirlineId(id);
    m_conditionEditor->show();
    auto* length = rule<QSpinBox>("seValLen");
    QCOMPARE(length->value(), 2);
    QCOMPARE(length->property("finding").toString(), mark);
    QCOMPARE(length->toolTip().startsWith(u"Предупреждение: ValLen 2 берёт 2 из 4 цифр суммы 20 USD в рублях"_s),
             !mark.isEmpty());
    // Even 1800 has only four digits, so ValLen 4 clears the mark.
    length->setValue(4); // long enough for any rate here
    QCOMPARE(length->property("finding").toString(), QString());
    m_conditionEditor->reject();
}

void AirlineEditorTest::openNew() {
    // A blank airline row in insert state has no id yet and cannot own conditions, so the
    // condition controls are disabled.
    m_store->resetAirlineView();
    m_store->airlines().insert();
    m_editor->setConditionControlsEnabled(false);
    m_editor->show();
}

// As the main window opens the editor for the current airline.
void AirlineEditorTest::openExisting(qint64 id) {
    // A failing QVERIFY returns only from this helper, so the caller carries on after it.
    QVERIFY(selectAirline(m_store->airlines(), id));
    m_store->airlines().edit();
    m_editor->setConditionControlsEnabled(true);
    m_editor->show();
}

// Installs act as the handler for the next dialog the prompts are asked to run, then calls open.
// When the editor runs the rule editor modally through the prompts, act runs inside that modal
// call. The QCOMPARE checks that the dialog is the rule editor, and acted catches an open that
// never led to a dialog.
void AirlineEditorTest::withRuleEditor(const std::function<void()>& open, const std::function<void()>& act) {
    bool acted = false;
    m_prompts.whenDialog([&](QDialog& dialog) {
        QCOMPARE(&dialog, static_cast<QDialog*>(m_conditionEditor.get()));
        acted = true;
        act();
    });
    open();
    QVERIFY2(acted, "the rule editor did not open");
}

void AirlineEditorTest::selectCondition(int row) {
    auto* list = child<QTableView>("grComm");
    // The view moves the store's condition cursor when its current index changes. The check below
    // confirms that the view and the cursor agree.
    list->setCurrentIndex(list->model()->index(row, 1));
    QCOMPARE(m_store->conditions().currentRow(), row);
}

Summary AirlineEditorTest::storedSummary(qint64 id) const {
    // Reads the database directly, so it shows what was stored, not what the cursor holds. A
    // missing row yields "<missing>" in both fields, so comparisons fail visibly instead of
    // matching empty summaries.
    const QList<QVariantList> rows = sqlRows(*m_store, u"SELECT Commision, Fee FROM tbMain WHERE id = ?"_s, {id});
    if (rows.isEmpty())
        return {u"<missing>"_s, u"<missing>"_s};
    return {rows[0][0].toString(), rows[0][1].toString()};
}

QString AirlineEditorTest::storedField(qint64 id, const QString& column) const {
    // The column name goes into the SQL text through arg, and the id is bound. Only fixed column
    // names from this file are passed.
    const QList<QVariantList> rows = sqlRows(*m_store, u"SELECT %1 FROM tbMain WHERE id = ?"_s.arg(column), {id});
    return rows.isEmpty() ? u"<missing>"_s : rows[0][0].toString();
}

int AirlineEditorTest::storedConditionCount() const {
    // Counts the condition rows of every airline in tbComm, not only the open one. It returns -1
    // when the query yields no value.
    const QVariant count = sqlValue(*m_store, u"SELECT COUNT(*) FROM tbComm"_s);
    return count.isValid() ? count.toInt() : -1;
}

void AirlineEditorTest::newAirlineIsSavedAndReopened() {
    openNew();
    // Before a new airline is stored, the list and every condition button are disabled.
    for (const char* name : {"grComm", "btnAdd", "btnEdit", "btnDelete", "btnDuplicate"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name);
    // The greyed list says why.
    QVERIFY(child<QLabel>("lbNewAirlineHint")->isVisible());
    QCOMPARE(child<QLabel>("lbNewAirlineHint")->text(), u"Сохраните авиакомпанию, чтобы добавить условия"_s);
    // Typed in lower case; it is stored below as upper case SU.
    typeText(child<QLineEdit>("eAirCode"), u"su"_s);
    typeText(child<QLineEdit>("eAirName"), u"Аэрофлот"_s);
    // Checks cbScript, which is stored as 1.
    QTest::mouseClick(child<QCheckBox>("cbScript"), Qt::LeftButton);

    // Enter on the focused button saves, as Space and a click do.
    child<QWidget>("btnSave")->setFocus();
    QTest::keyClick(child<QWidget>("btnSave"), Qt::Key_Return);

    // The save closes the editor and leaves the airline cursor browsing the new row.
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_store->airlines().state(), TableCursor::State::Browse);
    // Field 0 of the airline cursor is read as the id the insert assigned.
    const qint64 id = heldInteger(m_store->airlines().value(0));
    QVERIFY(id > 0);
    QCOMPARE(storedField(id, u"AirCode"_s), u"SU"_s);
    QCOMPARE(storedField(id, u"AirName"_s), u"Аэрофлот"_s);
    QCOMPARE(storedField(id, u"Script"_s), u"1"_s);
    // An airline without conditions stores empty commission and fee summaries.
    QCOMPARE(storedSummary(id), (Summary{}));

    openExisting(id);
    QCOMPARE(m_editor->airlineId(), id);
    QCOMPARE(child<QLineEdit>("eAirCode")->text(), u"SU"_s);
    QVERIFY(child<QCheckBox>("cbScript")->isChecked());
    QVERIFY(child<QWidget>("grComm")->isEnabled());
    QVERIFY(child<QWidget>("btnAdd")->isEnabled());
    QVERIFY(!child<QLabel>("lbNewAirlineHint")->isVisible());
    for (const char* name : {"btnEdit", "btnDelete", "btnDuplicate"})
        QVERIFY2(!child<QWidget>(name)->isEnabled(), name); // nothing to act on yet
}

// Add a percent and a sum condition, duplicate, edit, delete: the summary follows each step.
void AirlineEditorTest::conditionFlowKeepsTheSummary() {
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s));
    openExisting(id);

    withRuleEditor([&] { click("btnAdd"); },
                   [&] {
                       QVERIFY(m_conditionEditor->isPercentMode());
                       typeText(rule<QPlainTextEdit>("eComCondition"), u"Продажа из Москвы"_s);
                       typeText(rule<QLineEdit>("ePercent"), u"7,5"_s);
                       typeText(rule<QLineEdit>("eFee"), u"200"_s);
                       QTest::mouseClick(rule<QPushButton>("btnSave"), Qt::LeftButton);
                   });
    // Each condition adds a line to each summary, ended by \r. The typed 7,5 is stored as 7.5 with
    // a % sign, and the fee appears as a plain number.
    QCOMPARE(storedSummary(id), (Summary{u"Продажа из Москвы - 7.5%\r"_s, u"Продажа из Москвы - 200\r"_s}));
    QCOMPARE(child<QTableView>("grComm")->model()->rowCount(), 1);
    QVERIFY(child<QWidget>("btnEdit")->isEnabled());

    withRuleEditor([&] { click("btnAdd"); },
                   [&] {
                       typeText(rule<QPlainTextEdit>("eComCondition"), u"Продажа из Питера"_s);
                       QTest::mouseClick(rule<QCheckBox>("cbPercent"), Qt::LeftButton);
                       typeText(rule<QLineEdit>("eSum"), u"500"_s);
                       typeText(rule<QComboBox>("cbCurrency")->lineEdit(), u"EUR"_s);
                       QTest::mouseClick(rule<QPushButton>("btnSave"), Qt::LeftButton);
                   });
    // The sum condition adds its amount with the currency directly after it. Having no fee, it
    // adds an empty fee line, so the fee lines stay one per condition.
    const Summary two{u"Продажа из Москвы - 7.5%\rПродажа из Питера - 500EUR\r"_s, u"Продажа из Москвы - 200\r\r"_s};
    QCOMPARE(storedSummary(id), two);

    // The copy is stored even when the rule editor is left with Cancel, and the summary lists it.
    selectCondition(0);
    // Duplicate stores the copy of row 0 and opens it; the copy's percent shows as 7.5.
    withRuleEditor([&] { click("btnDuplicate"); },
                   [&] {
                       QCOMPARE(rule<QLineEdit>("ePercent")->text(), u"7.5"_s);
                       QTest::mouseClick(rule<QPushButton>("btnCancel"), Qt::LeftButton);
                   });
    // Two originals plus the copy make 3.
    QCOMPARE(storedConditionCount(), 3);
    QCOMPARE(storedSummary(id).commission,
             u"Продажа из Москвы - 7.5%\rПродажа из Питера - 500EUR\rПродажа из Москвы - 7.5%\r"_s);

    // The copy, changed in the rule editor.
    selectCondition(2);
    // The copy was appended, so it is row 2.
    withRuleEditor([&] { click("btnEdit"); },
                   [&] {
                       rule<QPlainTextEdit>("eComCondition")->setPlainText(u"Продажа из Казани"_s);
                       rule<QLineEdit>("ePercent")->setText(u"12.0"_s);
                       rule<QLineEdit>("eFee")->clear();
                       QTest::mouseClick(rule<QPushButton>("btnSave"), Qt::LeftButton);
                   });
    // 12.0 is written as 12%, and the cleared fee adds an empty fee line.
    QCOMPARE(storedSummary(id), (Summary{two.commission + u"Продажа из Казани - 12%\r"_s, two.fee + u"\r"_s}));

    // Delete answered No changes nothing; Yes removes the row and its summary line at once.
    m_prompts.answerNext(UserPrompts::Answer::No);
    click("btnDelete");
    QCOMPARE(m_prompts.shown().last().title, u"Удаление условия"_s);
    QCOMPARE(m_prompts.shown().last().text, u"Удалить строку условия?"_s);
    QCOMPARE(storedConditionCount(), 3);
    m_prompts.answerNext(UserPrompts::Answer::Yes);
    click("btnDelete");
    QCOMPARE(storedConditionCount(), 2);
    QCOMPARE(child<QTableView>("grComm")->model()->rowCount(), 2);
    // Yes deletes the current row, the edited copy, which returns both summaries to the
    // two-condition state.
    QCOMPARE(storedSummary(id), two);

    // Leaving the airline with Cancel keeps every condition stored meanwhile.
    click("btnCancel");
    QVERIFY(!m_editor->isVisible());
    QCOMPARE(storedConditionCount(), 2);
    QCOMPARE(storedSummary(id), two);
}

void AirlineEditorTest::cancelInTheRuleEditorAtEachStep() {
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s),
                                 {percentCondition(u"A"_s, "0.125"), sumCondition(u"B"_s, 100, u"USD"_s)});
    openExisting(id);
    click("btnSave"); // a save without changes still writes the summary
    const Summary before{u"A - 0.125%\rB - 100USD\r"_s, u"\r\r"_s};
    QCOMPARE(storedSummary(id), before);
    // The save closed the editor, so it is opened again.
    openExisting(id);

    withRuleEditor([&] { click("btnAdd"); },
                   [&] {
                       typeText(rule<QLineEdit>("ePercent"), u"5"_s);
                       QTest::mouseClick(rule<QPushButton>("btnCancel"), Qt::LeftButton);
                   });
    // Cancel on a new condition stores nothing: the table and the list both still hold two rows.
    QCOMPARE(storedConditionCount(), 2);
    QCOMPARE(child<QTableView>("grComm")->model()->rowCount(), 2);

    selectCondition(1);
    withRuleEditor([&] { click("btnEdit"); },
                   [&] {
                       // Row 1 is the sum condition, so the editor opens in sum mode.
                       QVERIFY(!m_conditionEditor->isPercentMode());
                       rule<QLineEdit>("eSum")->setText(u"999"_s);
                       m_conditionEditor->close(); // the frame's close button acts as Cancel
                   });
    // The cursor keeps 100, not the 999 typed, and is back in browse state.
    QCOMPARE(m_store->conditions().text(u"ComSum"), u"100"_s);
    QCOMPARE(m_store->conditions().state(), TableCursor::State::Browse);

    m_prompts.answerNext(UserPrompts::Answer::No);
    click("btnDelete");
    QCOMPARE(storedConditionCount(), 2);
    // Besides the dialog closes, a No to Delete leaves the stored summary as it was before the
    // rule editor opened.
    QCOMPARE(storedSummary(id), before);
}

void AirlineEditorTest::enterAndDoubleClickEditTheSelectedCondition_data() {
    QTest::addColumn<bool>("doubleClick");
    QTest::newRow("Enter") << false;
    QTest::newRow("double click") << true;
}

void AirlineEditorTest::enterAndDoubleClickEditTheSelectedCondition() {
    QFETCH(bool, doubleClick);
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s),
                                 {percentCondition(u"первое"_s, "1"), percentCondition(u"второе"_s, "2")});
    openExisting(id);
    selectCondition(1);
    auto* list = child<QTableView>("grComm");
    QString shownWording;
    withRuleEditor(
        [&] {
            if (doubleClick) {
                // The centre of row 1's cell, so both clicks land on the selected row.
                const QRect cell = list->visualRect(list->model()->index(1, 1));
                // A real double click begins with a click; the view needs that press.
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, cell.center());
                QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, cell.center());
            } else {
                QTest::keyClick(list, Qt::Key_Return);
            }
        },
        [&] {
            shownWording = rule<QPlainTextEdit>("eComCondition")->toPlainText();
            // The rule editor runs with the condition cursor in edit state. The wording it shows,
            // checked below, proves it opened on row 1 and not row 0.
            QCOMPARE(m_store->conditions().state(), TableCursor::State::Edit);
            QTest::mouseClick(rule<QPushButton>("btnCancel"), Qt::LeftButton);
        });
    QCOMPARE(shownWording, u"второе"_s);
}

void AirlineEditorTest::cancelDropsOnlyWhatWasNotStored_data() {
    QTest::addColumn<bool>("byFrame");
    QTest::newRow("Отмена") << false;
    QTest::newRow("frame close") << true;
}

// Every condition save stores the airline row too; Cancel drops only what was typed after it.
void AirlineEditorTest::cancelDropsOnlyWhatWasNotStored() {
    QFETCH(bool, byFrame);
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s));
    openExisting(id);
    // The name is changed before the condition save, which stores it too.
    child<QLineEdit>("eAirName")->clear();
    typeText(child<QLineEdit>("eAirName"), u"Первое имя"_s);
    withRuleEditor([&] { click("btnAdd"); },
                   [&] {
                       typeText(rule<QLineEdit>("ePercent"), u"3"_s);
                       QTest::mouseClick(rule<QPushButton>("btnSave"), Qt::LeftButton);
                   });
    // The condition save wrote the airline row, name included.
    QCOMPARE(storedField(id, u"AirName"_s), u"Первое имя"_s);
    child<QLineEdit>("eAirName")->clear();
    typeText(child<QLineEdit>("eAirName"), u"Второе имя"_s);
    // Both changes are made after the last store, so Cancel must drop them.
    typeText(child<QPlainTextEdit>("eComment"), u"Заметка"_s);

    if (byFrame)
        m_editor->close();
    else
        click("btnCancel");

    QVERIFY(!m_editor->isVisible());
    QCOMPARE(m_store->airlines().state(), TableCursor::State::Browse);
    QCOMPARE(storedField(id, u"AirName"_s), u"Первое имя"_s);
    // The cursor shows the stored name again, not the second one typed.
    QCOMPARE(m_store->airlines().text(u"AirName"), u"Первое имя"_s);
    QVERIFY(storedField(id, u"Comment"_s).isEmpty());
    // The condition had no wording, so its summary line starts with " - ".
    QCOMPARE(storedSummary(id).commission, u" - 3%\r"_s);
}

void AirlineEditorTest::newAirlineCancelLeavesNoRow() {
    addAirline(*m_store, airline(u"AF"_s, u"Air France"_s));
    openNew();
    typeText(child<QLineEdit>("eAirCode"), u"LH"_s);
    click("btnCancel");
    // Cancel on an insert leaves only the airline added before it, in the cursor and in the table.
    QCOMPARE(m_store->airlines().recordCount(), 1);
    QCOMPARE(sqlValue(*m_store, u"SELECT COUNT(*) FROM tbMain"_s).toInt(), 1);
}

// Deleting the condition a search matched takes the airline out of the search; what is
// typed next must still go to that airline, never to the row the search shows instead.
void AirlineEditorTest::typingAfterTheAirlineLeftTheSearchEditsTheSameAirline() {
    const qint64 edited = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"Москва"_s, "5")});
    const qint64 bystander = addAirline(*m_store, airline(u"MA"_s, u"Москва-Авиа"_s));
    openExisting(edited);
    // The save writes the summary, so the search over Commision finds the edited airline by its
    // condition wording. The bystander matches by its name.
    click("btnSave");
    m_store->airlines().setFilter(SearchFilter{u"Москва"_s, {u"AirName"_s, u"Commision"_s}});
    m_store->airlines().setFiltered(true);
    QCOMPARE(m_store->airlines().recordCount(), 2);
    openExisting(edited);

    m_prompts.answerNext(UserPrompts::Answer::Yes);
    click("btnDelete");
    QCOMPARE(m_store->airlines().recordCount(), 1); // only the bystander still matches
    // End moves to the end of the name, so the typed suffix is appended.
    QTest::keyClick(child<QLineEdit>("eAirName"), Qt::Key_End);
    typeText(child<QLineEdit>("eAirName"), u"-Россия"_s);
    click("btnSave");
    QVERIFY(!m_editor->isVisible());

    QCOMPARE(storedField(edited, u"AirName"_s), u"Аэрофлот-Россия"_s);
    // The bystander, now the row the search shows, keeps its name.
    QCOMPARE(storedField(bystander, u"AirName"_s), u"Москва-Авиа"_s);
    // Deleting the only condition empties the edited airline's summary.
    QVERIFY(storedSummary(edited).commission.isEmpty());
    QVERIFY(storedSummary(bystander).commission.isEmpty());
}

void AirlineEditorTest::codeBoxKeys_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<QString>("shown");
    // Every ASCII punctuation sign and six lower-case Cyrillic letters are dropped. Each row is
    // named by its code point in hex, for example "dropped U+0021" for "!".
    for (const QChar c : u"!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~абжпря"_s)
        QTest::addRow("dropped U+%04X", c.unicode()) << QString(c) << QString();
    const std::pair<QString, QString> accepted[] = {
        {u"0"_s, u"0"_s}, {u"9"_s, u"9"_s}, {u"s"_s, u"S"_s}, {u"U"_s, u"U"_s}, {u" "_s, u" "_s},
        {u"_"_s, u"_"_s}, {u"А"_s, u"А"_s}, {u"Я"_s, u"Я"_s}, {u"ё"_s, u"Ё"_s}, {u"Ё"_s, u"Ё"_s}};
    for (const auto& [typed, shown] : accepted)
        QTest::addRow("accepted U+%04X", typed.front().unicode()) << typed << shown;
}

void AirlineEditorTest::codeBoxKeys() {
    QFETCH(QString, character);
    QFETCH(QString, shown);
    // The airline has no code, so the box starts empty and ends up holding exactly what the key
    // left.
    const qint64 id = addAirline(*m_store, airline({}, u"Без кода"_s));
    openExisting(id);
    typeText(child<QLineEdit>("eAirCode"), character);
    QCOMPARE(child<QLineEdit>("eAirCode")->text(), shown);
    click("btnSave");
    // Whatever the box shows is stored unchanged, including the empty code.
    QCOMPARE(storedField(id, u"AirCode"_s), shown);
}

void AirlineEditorTest::capitalsAndWidths() {
    openNew();
    typeText(child<QLineEdit>("eAirCode"), u"sub"_s);
    QCOMPARE(child<QLineEdit>("eAirCode")->text(), u"SU"_s); // a third character is not taken
    typeText(child<QLineEdit>("eAccCode"), u"a5bz"_s);
    // The account code also takes three characters and upper-cases letters: a5bz becomes A5B.
    QCOMPARE(child<QLineEdit>("eAccCode")->text(), u"A5B"_s);
    // Maximum lengths of the free-text boxes.
    const std::pair<const char*, int> widths[] = {{"eAirName", 50}, {"eContrAgent", 150}, {"eDog", 100}};
    for (const auto& [name, width] : widths)
        QCOMPARE(child<QLineEdit>(name)->maxLength(), width);
    click("btnSave");
    const qint64 id = heldInteger(m_store->airlines().value(0));
    QCOMPARE(storedField(id, u"AccCode"_s), u"A5B"_s);
}

void AirlineEditorTest::dateBoxMayStayEmpty() {
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s));
    openExisting(id);
    auto* date = child<OptionalDateEdit>("eDogDate");
    // The calendar's weeks start on Monday.
    QCOMPARE(date->calendarWidget()->firstDayOfWeek(), Qt::Monday);
    // An airline stored without a date opens with the box empty.
    QVERIFY(date->isEmpty());
    QVERIFY(date->calendarPopup());
    date->setDate(QDate(2025, 12, 31)); // as a choice in the calendar does
    click("btnSave");
    // The date is stored as date-time text with a midnight time part.
    QCOMPARE(storedField(id, u"DogDate"_s), u"2025-12-31 00:00:00"_s);

    openExisting(id);
    QCOMPARE(date->optionalDate(), QDate(2025, 12, 31));
    date->setFocus();
    date->selectAll();
    // Selecting everything and pressing Delete empties the box, and the save below then stores an
    // empty field.
    QTest::keyClick(date, Qt::Key_Delete);
    QVERIFY(date->isEmpty());
    click("btnSave");
    QVERIFY(storedField(id, u"DogDate"_s).isEmpty());

    openExisting(id);
    // Up on an empty box fills in today's date.
    QTest::keyClick(date, Qt::Key_Up);
    QCOMPARE(date->optionalDate(), QDate::currentDate());
}

void AirlineEditorTest::noteGrowsAndShrinks() {
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s));
    openExisting(id);
    auto* group = child<QGroupBox>("gbAirline");
    auto* note = child<QPlainTextEdit>("eComment");
    const QRect standardGroup = group->geometry();
    const QRect standardNote = note->geometry();
    // Heights of the collapsed layout, which every "up" step must restore exactly.
    QCOMPARE(standardGroup.height(), 98);
    QCOMPARE(standardNote.height(), 21);

    // The sequence repeats each direction, so pressing down when already down, or up when already
    // up, must leave the same layout.
    for (const char* order : {"down", "down", "up", "up", "down", "up"}) {
        const bool down = qstrcmp(order, "down") == 0;
        click(down ? "sbNoteDown" : "sbNoteUp");
        QCOMPARE(child<QGroupBox>("gbConditions")->isHidden(), down);
        if (down) {
            // Expanded, the group takes the editor height less 40 and the note the group height
            // less 75. At the 430-pixel editor height checked elsewhere, that is 390 and 315.
            QCOMPARE(group->height(), m_editor->height() - 40);
            QCOMPARE(note->height(), group->height() - 75);
            QCOMPARE(note->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        } else {
            QCOMPARE(group->geometry(), standardGroup);
            QCOMPARE(note->geometry(), standardNote);
            QCOMPARE(note->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff); // a one-line note
        }
    }
}

void AirlineEditorTest::oneLineNoteShowsThatItHoldsMore_data() {
    QTest::addColumn<QString>("note");
    QTest::addColumn<bool>("more");
    QTest::newRow("one line") << u"Комиссия по договору"_s << false;
    QTest::newRow("two lines") << u"Комиссия по договору\nс представительством"_s << true;
    // The Windows line break after an empty first line still counts as a second line.
    QTest::newRow("first line empty") << u"\r\nпо договору"_s << true;
}

// The one-line note opens at its first line; when it holds more, its scroll bar says so.
void AirlineEditorTest::oneLineNoteShowsThatItHoldsMore() {
    QFETCH(QString, note);
    QFETCH(bool, more);
    const qint64 id = addAirline(*m_store, testing::withComment(airline(u"KC"_s, u"Эйр Астана"_s), note));
    openExisting(id);
    auto* box = child<QPlainTextEdit>("eComment");
    // The one-line height holds a single line, so a second line needs the scroll bar.
    QCOMPARE(box->height(), 21);
    QCOMPARE(box->verticalScrollBar()->isVisible(), more);
    // The note opens scrolled to its first line.
    QCOMPARE(box->verticalScrollBar()->value(), 0);

    // A line break typed at the end of a one-line note shows the empty new line, and the bar says there is more.
    box->setFocus();
    box->moveCursor(QTextCursor::End);
    QTest::keyClick(box, Qt::Key_Return);
    QVERIFY(box->verticalScrollBar()->isVisible());
    // After Return at the end, the bar appears and scrolls down to the empty new line.
    QVERIFY(box->verticalScrollBar()->value() > 0);
    // Closes the window, which was shown without a modal loop.
    m_editor->reject();
}

void AirlineEditorTest::focusOrderAndAccessibleNames() {
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"A"_s, "1")});
    openExisting(id);
    // As laid out: the first line of boxes left to right, then the second, then the note.
    const QStringList expected{u"eAirCode"_s,    u"eAccCode"_s, u"eAirName"_s, u"cbBSP"_s,   u"cbScript"_s,
                               u"eContrAgent"_s, u"eDog"_s,     u"eDogDate"_s, u"eComment"_s};
    QStringList order;
    QWidget* widget = child<QWidget>("eAirCode");
    // Walks the whole focus chain once, from the code box back to it, recording each expected
    // widget the first time it is seen. Other widgets in the chain are skipped, so only the
    // relative order is checked.
    do {
        if (expected.contains(widget->objectName()) && !order.contains(widget->objectName()))
            order << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != child<QWidget>("eAirCode"));
    QCOMPARE(order, expected);

    QStringList buttonNames;
    for (QWidget* each : m_editor->findChildren<QWidget*>()) {
        // Unnamed widgets, Qt's internal qt_ children and labels are left out.
        if (each->objectName().isEmpty() || each->objectName().startsWith(u"qt_") || each->inherits("QLabel"))
            continue;
        QVERIFY2(!each->accessibleName().isEmpty(), qPrintable(each->objectName()));
        if (each->inherits("QAbstractButton")) {
            // Two buttons a screen reader names alike could not be told apart.
            QVERIFY2(!buttonNames.contains(each->accessibleName()), qPrintable(each->accessibleName()));
            buttonNames << each->accessibleName();
        }
    }
    const std::pair<const char*, const char16_t*> tips[] = {
        {"btnDuplicate", u"Дублировать условие"}, {"btnAdd", u"Добавить условие"},
        {"btnEdit", u"Изменить условие"},         {"btnDelete", u"Удалить условие"},
        {"eAirName", u"Название авиакомпании"},   {"cbBSP", u"Участник BSP"},
        {"cbScript", u"Выгружать в Амадеус"},     {"eContrAgent", u"С кем заключен договор?"}};
    for (const auto& [name, tip] : tips)
        QCOMPARE(child<QWidget>(name)->toolTip(), QString::fromUtf16(tip));

    // The list has the shown columns alone, so assistive technology reads them as shown.
    auto* list = child<QTableView>("grComm");
    QHeaderView* titles = list->horizontalHeader();
    // The read titles must match the six shown columns in order.
    QCOMPARE(testing::columnTitlesRead(list),
             (QStringList{u"Условие начисления комиссии"_s, u"%"_s, u"Сумма"_s, u"Валюта"_s, u"Сбор"_s, u"Ремарки"_s}));
    QList<int> widths;
    for (int column = 0; column < titles->count(); ++column)
        widths << list->columnWidth(column);
    // The six columns add up to 520 pixels.
    QCOMPARE(widths, (QList<int>{200, 45, 45, 50, 45, 135}));
    QCOMPARE(list->rowHeight(0), 30);
    QCOMPARE(titles->height(), 20);
    QVERIFY(titles->font().bold());
    QVERIFY(list->wordWrap());
    QVERIFY(list->alternatingRowColors());
    QCOMPARE(list->palette().color(QPalette::AlternateBase), QColor(255, 251, 240));
    QCOMPARE(list->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(list->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(m_editor->windowTitle(), u"Tarvex - Комиссионные правила авиакомпании"_s);
    QCOMPARE(m_editor->size(), QSize(594, 430));
}

void AirlineEditorTest::saveWhileAnotherProgramWritesKeepsWhatWasTyped_data() {
    QTest::addColumn<bool>("inRuleEditor");
    QTest::addColumn<testing::RegisterLock::Kind>("lock");
    // Each lock kind is tried on the airline save and on the condition save.
    QTest::newRow("airline, write lock") << false << testing::RegisterLock::Kind::Write;
    // The save reads the conditions first; it still says that the save failed.
    QTest::newRow("airline, exclusive lock") << false << testing::RegisterLock::Kind::Exclusive;
    QTest::newRow("condition, write lock") << true << testing::RegisterLock::Kind::Write;
    QTest::newRow("condition, exclusive lock") << true << testing::RegisterLock::Kind::Exclusive;
}

// The save waits a moment for the other program, then says why it failed; nothing typed is lost,
// and once the other program is done the same save goes through.
void AirlineEditorTest::saveWhileAnotherProgramWritesKeepsWhatWasTyped() {
    if (onServer())
        QSKIP("a server has no lock of the whole register for another program to hold");
    QFETCH(bool, inRuleEditor);
    QFETCH(testing::RegisterLock::Kind, lock);
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"A"_s, "1")});
    // A 100 ms busy wait keeps each failing save short.
    m_store->setBusyTimeout(std::chrono::milliseconds(100));
    openExisting(id);
    const QString busy = u"Реестр занят другой программой, которая сейчас в него записывает; изменения не "
                         u"сохранены, повторите через минуту.\nВсё введённое осталось в "
                         u"окне."_s;
    // Types into the box, then has another connection lock the register file and clicks Save.
    // Exactly one error with the busy text is expected, with the busy cursor gone, the window
    // still open and the typed text kept. The lock is then released and the record cleared, and
    // the same save must go through silently and close the window.
    const auto saveUnderLock = [&](QWidget* window, QLineEdit* box, const QString& typed) {
        box->clear();
        typeText(box, typed);
        // The lock is taken on the database file that the register's folder maps to.
        testing::RegisterLock other(RegisterStore::databasePath(m_register->appDir()), lock);
        QVERIFY(other.isHeld());
        QTest::mouseClick(testing::requireChild<QPushButton>(window, u"btnSave"_s), Qt::LeftButton);
        QCOMPARE(m_prompts.shown().size(), 1);
        QCOMPARE(m_prompts.shown().first().kind, u"error"_s);
        QCOMPARE(m_prompts.shown().first().text, busy);
        QVERIFY(QGuiApplication::overrideCursor() == nullptr); // the busy cursor is gone before the message
        QVERIFY(window->isVisible());
        QCOMPARE(box->text(), typed);
        other.release();
        m_prompts.clear();
        QTest::mouseClick(testing::requireChild<QPushButton>(window, u"btnSave"_s), Qt::LeftButton);
        // On failure, prints the first message shown, or an empty text when there is none.
        QVERIFY2(m_prompts.shown().isEmpty(), qPrintable(m_prompts.shown().value(0).text));
        QVERIFY(!window->isVisible());
    };

    if (inRuleEditor) {
        selectCondition(0);
        withRuleEditor([&] { click("btnEdit"); },
                       [&] { saveUnderLock(m_conditionEditor.get(), rule<QLineEdit>("ePercent"), u"7"_s); });
        // The condition edited to 7 reaches the summary through the retried save.
        QCOMPARE(storedSummary(id).commission, u"A - 7%\r"_s);
    } else {
        saveUnderLock(m_editor.get(), child<QLineEdit>("eAirName"), u"Аэрофлот ПАО"_s);
        QCOMPARE(storedField(id, u"AirName"_s), u"Аэрофлот ПАО"_s);
    }
}

// Another copy of the program renamed the airline while this one was editing its name:
// the save is refused and the window shows the stored name, to be typed again if need be.
void AirlineEditorTest::savingOverAnotherCopysChangeShowsTheStoredAirline() {
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s));
    openExisting(id);
    QLineEdit* name = child<QLineEdit>("eAirName");
    name->clear();
    typeText(name, u"Aeroflot"_s);
    {
        // A second store opened on the same register stands in for the other copy of the program.
        // It is destroyed at the end of the block, before the save.
        RegisterStore other;
        m_register->open(other);
        // Renames the airline in the database, bypassing this editor's cursor.
        QVERIFY(runSql(other, u"UPDATE tbMain SET AirName = 'Аэрофлот ПАО' WHERE id = ?"_s, {id}));
    }
    click("btnSave");
    QCOMPARE(m_prompts.shown().size(), 1);
    QCOMPARE(m_prompts.shown().first().kind, u"error"_s);
    QVERIFY2(m_prompts.shown().first().text.contains(u"изменили в другой копии программы"_s),
             qPrintable(m_prompts.shown().first().text));
    QVERIFY(m_editor->isVisible());
    // The refused save replaced the typed name with the stored one.
    QCOMPARE(name->text(), u"Аэрофлот ПАО"_s);
    // The database keeps the other copy's name; the refused save wrote nothing.
    QCOMPARE(storedField(id, u"AirName"_s), u"Аэрофлот ПАО"_s);
}

// Opening the rule editor while another program writes would let the user type what cannot be stored.
void AirlineEditorTest::ruleEditorDoesNotOpenWhileAnotherProgramWrites() {
    if (onServer())
        QSKIP("a server has no lock of the whole register for another program to hold");
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"A"_s, "1")});
    // A 100 ms busy wait keeps each refused click short.
    m_store->setBusyTimeout(std::chrono::milliseconds(100));
    openExisting(id);
    selectCondition(0);
    testing::RegisterLock other(RegisterStore::databasePath(m_register->appDir()), testing::RegisterLock::Kind::Write);
    QVERIFY(other.isHeld());
    // Add and Edit must both refuse while the lock is held.
    for (const char* button : {"btnAdd", "btnEdit"}) {
        m_prompts.clear();
        // No rule editor may open: the scripted prompts fail the test if one does.
        click(button);
        QCOMPARE(m_prompts.shown().size(), 1);
        QCOMPARE(m_prompts.shown().first().text,
                 u"Реестр занят другой программой, которая сейчас в него записывает; изменение не начато, повторите "
                 u"через минуту."_s);
        // Neither button left the cursor in insert or edit state, and Add inserted no row.
        QCOMPARE(m_store->conditions().state(), TableCursor::State::Browse);
        QCOMPARE(m_store->conditions().recordCount(), 1);
    }
}

// What is typed is checked against the stored conditions at every key; a lock on the register must not
// hold up a single key for the store's wait, however long that is.
void AirlineEditorTest::typingWhileAnotherProgramWritesDoesNotWait() {
    if (onServer())
        QSKIP("a server has no lock of the whole register for another program to hold");
    const qint64 id = addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"A"_s, "1")});
    // A one-minute busy wait: had any key waited for the lock, the 20-second bounds below would
    // fail.
    m_store->setBusyTimeout(std::chrono::minutes(1));
    openExisting(id);
    selectCondition(0);
    QElapsedTimer typing;
    withRuleEditor([&] { click("btnEdit"); },
                   [&] {
                       // The exclusive lock is taken inside the modal rule editor and held for the
                       // typing there and then in the airline editor's name box.
                       testing::RegisterLock other(RegisterStore::databasePath(m_register->appDir()),
                                                   testing::RegisterLock::Kind::Exclusive);
                       QVERIFY(other.isHeld());
                       typing.start();
                       typeText(rule<QPlainTextEdit>("eRemarks"), u"RM"_s);
                       // 20000 ms is far below the one-minute busy wait yet leaves room for a slow
                       // machine.
                       QVERIFY(typing.elapsed() < 20000);
                       // Ends the rule editor's modal run; the lock is still held while the
                       // airline editor's name box is typed into.
                       m_conditionEditor->reject();
                       child<QLineEdit>("eAirName")->end(false);
                       typing.start();
                       typeText(child<QLineEdit>("eAirName"), u" ПАО"_s);
                       QVERIFY(typing.elapsed() < 20000);
                   });
    // The typed suffix reached the name box despite the lock.
    QCOMPARE(child<QLineEdit>("eAirName")->text(), u"Аэрофлот ПАО"_s);
}

} // namespace tarvex

QTEST_MAIN(tarvex::AirlineEditorTest)
#include "tst_airlineeditor.moc"
