/*
 * Dialog for one airline record and its conditions that works directly on RegisterStore's cursors.
 * showAirline, run on each non-spontaneous show, reads the airline cursor's current row, filters
 * the condition cursor to that airline's id and fills the boxes. Each user edit then goes at once
 * into the airline cursor through writeAirlineField, so save only rebuilds the commission summary,
 * which stores the row and may hand a new airline its id. The condition buttons put the condition
 * cursor into insert or edit and run ConditionEditor; every store call goes through
 * tryStoreChange, which shows a StoreError instead of letting it escape, and markFindings rechecks
 * the typed airline after changes.
 */
#include "airlineeditor.h"

#include "ui_airlineeditor.h"

#include "conditioneditor.h"
#include "enterclicks.h"
#include "keyfilter.h"
#include "registerwait.h"
#include "textboxvalue.h"
#include "uppercasevalidator.h"
#include "userprompts.h"

#include "generation/scriptcheck.h"
#include "store/conditioncopy.h"
#include "store/registerstore.h"
#include "store/rows/airlineselection.h"
#include "store/rows/cursormodel.h"
#include "store/rows/tablewriter.h"
#include "store/storeerror.h"
#include "store/summaryrebuild.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// Widths of the list's columns, in the order they are shown, by table column name.
struct ListColumn {
    const char16_t* name;
    int width;
};
// setUpConditionList reads these widths by section index, so the model's columns come in this
// order and must number no more than these six.
constexpr ListColumn kListColumns[] = {{u"ComCondition", 200}, {u"ComPCT", 45}, {u"ComSum", 45},
                                       {u"ComVal", 50},        {u"Fee", 45},    {u"Remarks", 135}};

const QColor kCream(255, 251, 240);
constexpr int kListRowHeight = 30;
constexpr int kListTitleHeight = 20;

// The standard layout of the airline group and of the one-line note.
constexpr int kAirlineGroupHeight = 98;
constexpr int kNoteHeight = 21;
// The grown note: the group fills the window above the buttons, the note the group below its boxes.
constexpr int kGrownGroupMargin = 40;
constexpr int kGrownNoteMargin = 75;

// Takes the desktop theme's icon when there is one, else the style's standard pixmap.
QIcon conditionIcon(const QWidget* widget, const QString& themeName, QStyle::StandardPixmap fallback) {
    return QIcon::fromTheme(themeName, widget->style()->standardIcon(fallback));
}

} // namespace

AirlineEditor::AirlineEditor(RegisterStore& store, ConditionEditor& conditionEditor, UserPrompts& prompts,
                             QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
    , m_ui(std::make_unique<Ui::AirlineEditor>())
    , m_store(store)
    , m_conditionEditor(conditionEditor)
    , m_prompts(prompts) {
    m_ui->setupUi(this);
    // The window keeps the size the form gave it; growNote measures the group from that fixed
    // height.
    setFixedSize(size());
    m_ui->eAirCode->setValidator(new UpperCaseValidator(m_ui->eAirCode));
    m_ui->eAccCode->setValidator(new UpperCaseValidator(m_ui->eAccCode));
    // Keys airlineCodeTakes refuses are dropped without a sound.
    KeyFilter::install(m_ui->eAirCode, airlineCodeTakes, KeyFilter::Sound::Silent);

    m_ui->btnDuplicate->setIcon(conditionIcon(this, u"edit-copy"_s, QStyle::SP_FileDialogContentsView));
    m_ui->btnAdd->setIcon(conditionIcon(this, u"list-add"_s, QStyle::SP_FileIcon));
    m_ui->btnEdit->setIcon(conditionIcon(this, u"document-properties"_s, QStyle::SP_FileDialogDetailedView));
    m_ui->btnDelete->setIcon(conditionIcon(this, u"list-remove"_s, QStyle::SP_TrashIcon));

    setUpConditionList();
    connectAirlineBoxes();
    watchFindings();
    connect(m_ui->btnSave, &QPushButton::clicked, this, &AirlineEditor::save);
    connect(m_ui->btnCancel, &QPushButton::clicked, this, &AirlineEditor::reject);
    clickOnEnter(m_ui->btnSave);
    clickOnEnter(m_ui->btnCancel);
    connect(m_ui->btnAdd, &QToolButton::clicked, this, &AirlineEditor::addCondition);
    connect(m_ui->btnEdit, &QToolButton::clicked, this, &AirlineEditor::editCondition);
    connect(m_ui->btnDuplicate, &QToolButton::clicked, this, &AirlineEditor::duplicateCondition);
    connect(m_ui->btnDelete, &QToolButton::clicked, this, &AirlineEditor::deleteCondition);
    connect(m_ui->sbNoteDown, &QToolButton::clicked, this, &AirlineEditor::growNote);
    connect(m_ui->sbNoteUp, &QToolButton::clicked, this, &AirlineEditor::shrinkNote);
    connect(m_ui->eComment, &QPlainTextEdit::textChanged, this, &AirlineEditor::showWhetherTheNoteHoldsMore);
}

AirlineEditor::~AirlineEditor() = default;

void AirlineEditor::setUpConditionList() {
    QTableView* list = m_ui->grComm;
    QStringList shown;
    for (const ListColumn& column : kListColumns)
        shown << QString::fromUtf16(column.name);
    // The model reads the store's condition cursor and shows only the listed columns, in that
    // order.
    m_conditionModel = new CursorModel(m_store.conditions(), shown, this);
    list->setModel(m_conditionModel);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setTabKeyNavigation(false); // Tab goes on to the buttons; the arrow keys move between rows
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setWordWrap(true);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setAlternatingRowColors(true);
    QPalette palette = list->palette();
    palette.setColor(QPalette::AlternateBase, kCream);
    list->setPalette(palette);

    QHeaderView* rows = list->verticalHeader();
    rows->hide();
    rows->setMinimumSectionSize(1);
    rows->setDefaultSectionSize(kListRowHeight);
    rows->setSectionResizeMode(QHeaderView::Fixed);

    QHeaderView* titles = list->horizontalHeader();
    titles->setFixedHeight(kListTitleHeight);
    titles->setSectionResizeMode(QHeaderView::Fixed);
    titles->setSectionsMovable(false);
    QFont bold = titles->font();
    bold.setBold(true);
    titles->setFont(bold);

    // Indexes kListColumns by section, so a model with more than six columns would read past the
    // array.
    for (int section = 0; section < m_conditionModel->columnCount(); ++section)
        list->setColumnWidth(section, kListColumns[section].width);

    // A new airline has no id for its conditions yet: the greyed list says what comes first.
    auto* hint = new QLabel(u"Сохраните авиакомпанию, чтобы добавить условия"_s);
    hint->setObjectName(u"lbNewAirlineHint"_s);
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    (new QVBoxLayout(list->viewport()))->addWidget(hint);
    m_newAirlineHint = hint;

    // The filter catches Enter in the list; see eventFilter.
    list->installEventFilter(this);
    connect(list, &QTableView::doubleClicked, this, &AirlineEditor::editCondition);
    // A click moves the cursor only while it is browsing; during an insert or edit the cursor
    // stays on its pending row.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex& index) {
        if (index.isValid() && m_store.conditions().state() == TableCursor::State::Browse)
            tryStoreChange([&] { m_store.conditions().setCurrentRow(index.row()); });
    });
    // After reloads, inserts and removals the selection is set back from the cursor, so list and
    // cursor agree.
    connect(m_conditionModel, &QAbstractItemModel::modelReset, this, &AirlineEditor::followCurrentCondition);
    connect(m_conditionModel, &QAbstractItemModel::rowsInserted, this, &AirlineEditor::followCurrentCondition);
    connect(m_conditionModel, &QAbstractItemModel::rowsRemoved, this, &AirlineEditor::followCurrentCondition);
}

// The list marks the condition cursor's current row, the one the buttons act on.
void AirlineEditor::followCurrentCondition() {
    // A negative row means no current condition: the selection is cleared and the edit, copy and
    // delete buttons go off.
    const int row = m_store.conditions().currentRow();
    if (row >= 0)
        m_ui->grComm->selectRow(row);
    else
        m_ui->grComm->clearSelection();
    updateConditionButtons();
}

void AirlineEditor::connectAirlineBoxes() {
    // textEdited fires only on user typing, not on setText in showAirline, so showing a row writes
    // nothing back.
    const std::pair<QLineEdit*, const char16_t*> lines[] = {{m_ui->eAirCode, u"AirCode"},
                                                            {m_ui->eAccCode, u"AccCode"},
                                                            {m_ui->eAirName, u"AirName"},
                                                            {m_ui->eContrAgent, u"ContrAgent"},
                                                            {m_ui->eDog, u"Dog"}};
    for (const auto& [box, column] : lines) {
        connect(box, &QLineEdit::textEdited, this,
                [this, column](const QString& text) { writeAirlineField(column, textBoxValue(text)); });
    }
    // clicked, unlike toggled, does not fire for setChecked in showAirline.
    connect(m_ui->cbBSP, &QCheckBox::clicked, this, [this](bool on) { writeAirlineField(u"BSP", on); });
    connect(m_ui->cbScript, &QCheckBox::clicked, this, [this](bool on) { writeAirlineField(u"Script", on); });
    connect(m_ui->eDogDate, &OptionalDateEdit::optionalDateEdited, this, [this](const QDate& date) {
        // An empty date is stored as a null QVariant, a date as midnight of that day.
        writeAirlineField(u"DogDate", date.isValid() ? QVariant(QDateTime(date, QTime(0, 0))) : QVariant());
    });
    connect(m_ui->eComment, &QPlainTextEdit::textChanged, this, [this] {
        // A stored note shown under the QSignalBlocker in showAirline is never written back as an
        // edit.
        if (!m_ui->eComment->signalsBlocked())
            writeAirlineField(u"Comment", textBoxValue(m_ui->eComment->toPlainText()));
    });
}

void AirlineEditor::watchFindings() {
    // Findings for these columns are marked on the matching boxes.
    m_findingMarks.watch(u"AirCode"_s, m_ui->eAirCode);
    m_findingMarks.watch(u"AccCode"_s, m_ui->eAccCode);
    m_findingMarks.watch(u"AirName"_s, m_ui->eAirName);
    m_findingMarks.watch(u"Comment"_s, m_ui->eComment);
    for (QLineEdit* box : {m_ui->eAirCode, m_ui->eAccCode, m_ui->eAirName})
        connect(box, &QLineEdit::textChanged, this, &AirlineEditor::markFindings);
    connect(m_ui->eComment, &QPlainTextEdit::textChanged, this, &AirlineEditor::markFindings);
    // toggled, unlike clicked, also fires on setChecked, so showing an airline rechecks as well.
    connect(m_ui->cbScript, &QCheckBox::toggled, this, &AirlineEditor::markFindings);
    // Whether the name and comment are shown at all depends on how many conditions there are.
    connect(m_conditionModel, &QAbstractItemModel::modelReset, this, &AirlineEditor::markFindings);
}

// The airline as typed, checked as the outputs would write it with its stored conditions:
// the scripts only when it is in them, the CSV list always.
void AirlineEditor::markFindings() {
    AirlineRecord airline;
    // 0 for an airline not yet stored, which also skips reading its conditions below.
    airline.id = m_airlineId;
    airline.airCode = m_ui->eAirCode->text();
    airline.accCode = m_ui->eAccCode->text();
    airline.airName = m_ui->eAirName->text();
    airline.comment = m_ui->eComment->toPlainText();
    airline.bsp = m_ui->cbBSP->isChecked();
    airline.script = m_ui->cbScript->isChecked();
    ConditionList conditions;
    try {
        const RegisterStore::NoBusyWait typingGoesOn(m_store);
        // Conditions are read only for a stored airline that goes into the scripts; otherwise the
        // check gets an empty list.
        if (airline.script && m_airlineId != 0)
            conditions = m_store.conditionQuery().conditionsOf(m_airlineId);
    } catch (const StoreError&) {
        // A condition that cannot be read is reported when the airline is saved or written.
    }
    ScriptFindings findings;
    checkAirline(airline, conditions, m_checkSettings, findings);
    // Findings about single conditions are dropped: this dialog marks only the airline's own
    // fields.
    findings.removeIf([](const ScriptFinding& finding) { return finding.conditionId.has_value(); });
    m_findingMarks.show(findings);
}

void AirlineEditor::setCheckSettings(const CheckSettings& settings) {
    m_checkSettings = settings;
    // The condition editor gets the same settings, so both dialogs check alike.
    m_conditionEditor.setCheckSettings(settings);
}

void AirlineEditor::setConditionControlsEnabled(bool enabled) {
    m_conditionControlsEnabled = enabled;
    updateConditionButtons();
}

void AirlineEditor::updateConditionButtons() {
    // A new airline has no id for its conditions yet; with no condition there is nothing to edit.
    const bool allowed = m_conditionControlsEnabled && m_airlineId != 0;
    const bool hasCondition = allowed && m_store.conditions().currentRow() >= 0;
    m_ui->grComm->setEnabled(allowed);
    m_newAirlineHint->setVisible(m_airlineId == 0);
    m_ui->btnAdd->setEnabled(allowed);
    m_ui->btnEdit->setEnabled(hasCondition);
    m_ui->btnDuplicate->setEnabled(hasCondition);
    m_ui->btnDelete->setEnabled(hasCondition);
}

void AirlineEditor::showEvent(QShowEvent* event) {
    // Only shows from the program reload the airline; a window the system restores keeps what was
    // typed.
    if (!event->spontaneous())
        showAirline();
    QDialog::showEvent(event);
}

void AirlineEditor::showAirline() {
    const TableCursor& airline = m_store.airlines();
    // Column 0 holds the id, 0 for a new row not yet stored.
    m_airlineId = heldInteger(airline.value(0));
    tryStoreChange([this] {
        TableCursor& conditions = m_store.conditions();
        // Any pending condition insert or edit is dropped before the filter changes, and the
        // cursor then starts on the airline's first condition.
        conditions.cancel();
        conditions.setFilter(EqualsFilter{u"ComId"_s, m_airlineId});
        conditions.setFiltered(true);
        conditions.first();
    });

    m_ui->eAirCode->setText(airline.text(u"AirCode"));
    m_ui->eAccCode->setText(airline.text(u"AccCode"));
    m_ui->eAirName->setText(airline.text(u"AirName"));
    m_ui->eContrAgent->setText(airline.text(u"ContrAgent"));
    m_ui->eDog->setText(airline.text(u"Dog"));
    for (QLineEdit* box : {m_ui->eAirCode, m_ui->eAccCode, m_ui->eAirName, m_ui->eContrAgent, m_ui->eDog})
        box->setCursorPosition(0); // a long text shows its beginning
    m_ui->cbBSP->setChecked(heldBool(airline.value(u"BSP")));
    m_ui->cbScript->setChecked(heldBool(airline.value(u"Script")));
    m_ui->eDogDate->setOptionalDate(airline.value(u"DogDate").toDate());
    {
        const QSignalBlocker quiet(m_ui->eComment); // showing the stored note is no edit
        m_ui->eComment->setPlainText(airline.text(u"Comment"));
    }
    // Each show starts with the one-line note and the conditions group visible.
    shrinkNote();
    followCurrentCondition();
    // Run once more after every box is filled, since textChanged already ran it midway with partly
    // filled boxes.
    markFindings();
    m_ui->eAirCode->setFocus();
}

void AirlineEditor::writeAirlineField(QStringView column, const QVariant& value) {
    tryStoreChange([&] {
        TableCursor& airlines = m_store.airlines();
        // A stored airline is looked up again first; if it is gone the error is shown and nothing
        // is written. A new airline (id 0) stays on its inserted row.
        if (m_airlineId != 0 && !selectAirline(airlines, m_airlineId))
            throw StoreError(u"Авиакомпания не найдена: возможно, её удалили в другой копии программы"_s);
        // The cursor holds the change in edit mode until the summary rebuild stores it.
        airlines.edit();
        airlines.setValue(column, value);
    });
}

// Returns false after showing the StoreError message; any other exception passes through to the
// caller.
bool AirlineEditor::tryStoreChange(const std::function<void()>& change) {
    try {
        change();
        return true;
    } catch (const StoreError& error) {
        m_prompts.showError(this, error.message());
        return false;
    }
}

bool AirlineEditor::rebuildSummary() {
    return tryStoreChange([this] {
        const BusyCursor busy;
        // The rebuild returns the airline's id, which changes from 0 to the stored id for a new
        // airline and is what later condition calls use.
        m_airlineId = rebuildCommissionSummary(m_store, m_airlineId);
    });
}

void AirlineEditor::save() {
    // Storing the summary stores the airline row with every field typed since it was last stored.
    try {
        const BusyCursor busy;
        m_airlineId = rebuildCommissionSummary(m_store, m_airlineId);
    } catch (const RowChangedElsewhere& error) {
        m_prompts.showError(this, error.message());
        showAirline(); // the stored row, for the user to type the change again
        return;
    } catch (const StoreError& error) {
        m_prompts.showError(this, failedSaveMessage(error.message()));
        return;
    }
    QDialog::accept();
}

void AirlineEditor::reject() {
    // Only what changed since the airline row was last stored is dropped; conditions
    // stored meanwhile stay.
    m_store.airlines().cancel();
    m_store.conditions().cancel();
    m_store.fees().cancel();
    QDialog::reject();
}

void AirlineEditor::openConditionEditor() {
    // The editor needs the id to attach new conditions to this airline.
    m_conditionEditor.setAirlineId(m_airlineId);
    m_prompts.runDialog(m_conditionEditor);
    // Whatever the editor did, the list is set back to the cursor's current row.
    followCurrentCondition();
}

void AirlineEditor::addCondition() {
    // The check also guards calls from double-click and Enter, which ignore the button's state.
    if (!m_ui->btnAdd->isEnabled())
        return;
    if (tryStoreChange([this] {
            // The wait runs inside tryStoreChange, so its failure is shown too; the editor opens
            // only on success.
            waitUntilRegisterIsFree(m_store);
            m_store.conditions().insert();
        }))
        openConditionEditor();
}

void AirlineEditor::editCondition() {
    if (!m_ui->btnEdit->isEnabled())
        return;
    if (tryStoreChange([this] {
            waitUntilRegisterIsFree(m_store);
            m_store.conditions().edit();
        }))
        openConditionEditor();
}

void AirlineEditor::duplicateCondition() {
    if (!m_ui->btnDuplicate->isEnabled())
        return;
    if (!tryStoreChange([this] {
            const BusyCursor busy;
            // The copy becomes the current row and is put in edit mode for the editor.
            duplicateCurrentCondition(m_store.conditions());
            m_store.conditions().edit();
        }))
        return;
    openConditionEditor();
    rebuildSummary(); // the copy is stored whether the rule editor saved or not
}

void AirlineEditor::deleteCondition() {
    if (!m_ui->btnDelete->isEnabled())
        return;
    // Any answer but Yes keeps the condition.
    if (m_prompts.askYesNo(this, u"Удаление условия"_s, u"Удалить строку условия?"_s) != UserPrompts::Answer::Yes)
        return;
    // The summary follows at once, so the list of airlines never shows a deleted condition.
    if (tryStoreChange([this] {
            const BusyCursor busy;
            m_store.conditions().remove();
        }))
        rebuildSummary();
}

void AirlineEditor::growNote() {
    // Hiding the conditions group frees the room the note grows into; shrinkNote shows it again.
    m_ui->gbConditions->hide();
    QRect group = m_ui->gbAirline->geometry();
    // Window 500 gives a group of 460 and, at 855, a note of 385.
    group.setHeight(height() - kGrownGroupMargin);
    m_ui->gbAirline->setGeometry(group);
    QRect note = m_ui->eComment->geometry();
    note.setHeight(group.height() - kGrownNoteMargin);
    m_ui->eComment->setGeometry(note);
    m_ui->eComment->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void AirlineEditor::shrinkNote() {
    // Shown first, so showWhetherTheNoteHoldsMore below does not take the grown note's early
    // return.
    m_ui->gbConditions->show();
    QRect note = m_ui->eComment->geometry();
    note.setHeight(kNoteHeight);
    m_ui->eComment->setGeometry(note);
    showWhetherTheNoteHoldsMore();
    QRect group = m_ui->gbAirline->geometry();
    group.setHeight(kAirlineGroupHeight);
    m_ui->gbAirline->setGeometry(group);
}

// The one-line note shows one line; a scroll bar says it holds more and steps through them.
void AirlineEditor::showWhetherTheNoteHoldsMore() {
    if (m_ui->gbConditions->isHidden())
        return; // grown: the bar is always there
    // More than one line shows the bar; one line hides it, so the bar itself signals more text.
    const bool more = m_ui->eComment->document()->lineCount() > 1;
    m_ui->eComment->setVerticalScrollBarPolicy(more ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

bool AirlineEditor::eventFilter(QObject* watched, QEvent* event) {
    // Enter in the list edits the current condition and is consumed, so the dialog never sees it.
    if (watched == m_ui->grComm && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            editCondition();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tarvex
