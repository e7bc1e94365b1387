/*
 * Drives the settings dialog through its widgets, looked up by object name, and checks what it
 * shows, what it writes to options.ini in a temporary app folder, which prompts it raises and when
 * it emits settingsSaved. init builds a fresh folder and dialog before every case and swaps in
 * scripted prompts, a scripted folder chooser and a fixed clock; cleanup drops the dialog first,
 * makes options.ini owner-writable again and then releases the folder. Saved files are read back
 * both as raw bytes and through Options, so the file layout and the values the rest of the program
 * reads are checked together. One case starts a local PostgreSQL server the first time it runs and
 * keeps it for later rows.
 */
#include "generation/generationrun.h"
#include "generation/runobserver.h"
#include "settings/options.h"
#include "store/schema.h"
#include "support/postgresserver.h"
#include "support/registerfixture.h"
#include "ui/accessibility.h"
#include "ui/folderchooser.h"
#include "ui/requirechild.h"
#include "ui/scriptedprompts.h"
#include "ui/settingsdialog.h"
#include "ui/windowtitle.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <csignal>
#include <memory>

#include <sys/resource.h>

using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// Fixed day returned by the dialog's clock and by the generation run's clock, so date suffixes in
// previews and file names are predictable.
const QDate kToday(2024, 12, 9);
// Main-window title used by the title rows; a saved header is expected in front of it, joined by "
// | ".
const QString kOwnTitle = u"Tarvex - агентская комиссия авиакомпаний"_s;

// Answers the browse buttons with a folder set in advance and records where each dialog started.
class ScriptedFolderChooser : public FolderChooser {
public:
    // Records the folder the dialog proposes and hands back answer as it is; an empty answer acts
    // as a cancelled dialog, which the browse case expects to leave the box unchanged.
    QString chooseFolder(QWidget*, const QString& startFolder) override {
        startFolders << startFolder;
        return answer;
    }
    // Empty until a case sets it, so the first browse click in each case behaves as a cancel.
    QString answer;
    // One entry per browse click, in click order.
    QStringList startFolders;
};

// Files may not grow past a size while it lives; a write beyond it fails instead of stopping the process.
class FileSizeLimit {
public:
    // Saves the current limit first so the destructor can restore it; only the soft limit changes
    // and the hard maximum stays as it was.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_previous);
        // Must be ignored before the lower limit takes effect, because the default action for this
        // signal ends the process.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{bytes, m_previous.rlim_max};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            qFatal("cannot limit the file size");
    }
    // Puts back the saved limit and the default signal action when the scope ends, so later writes
    // in the run are not capped.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_previous);
        std::signal(SIGXFSZ, SIG_DFL);
    }

private:
    // Limit that was in force before construction; the destructor restores it.
    rlimit m_previous{};
};

// The settings file as a save writes it into a new file: Windows line ends.
QByteArray expectedFile(const QByteArray& lines) {
    // Copies first because replace edits in place; every \n becomes \r\n, e.g. "a=1\nb=2\n"
    // becomes "a=1\r\nb=2\r\n".
    QByteArray bytes = lines;
    return bytes.replace("\n", "\r\n");
}

} // namespace

// QTest runs each private slot as a case, calling init before it and cleanup after it; each _data
// slot supplies rows to the slot of the same name without the suffix.
class TestSettingsDialog : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void firstOpeningShowsTheDefaults();
    void describedTexts_data();
    void describedTexts();
    void everyControlHasAnAccessibleName();
    void pageTreeChoosesThePage();
    void tickingADateBoxUpdatesItsPreview_data();
    void tickingADateBoxUpdatesItsPreview();
    void savingAtOnceWritesEveryKey();
    void fontSizeHeldWithinRange_data();
    void fontSizeHeldWithinRange();
    void roughRatesAreShownAndSaved();
    void remarkCommandsBoxIsShownAndSaved();
    void titleAfterSave_data();
    void titleAfterSave();
    void heldValuesSurviveEverySave();
    void noTaskTickedLeavesNoGroupSection();
    void failedWriteChangesNothing_data();
    void failedWriteChangesNothing();
    void failedWriteKeepsTheKeysWrittenBefore();
    void closeWritesNothingAndReopeningShowsTheStoredState();
    void enteringTheExcelPageKeepsWhatWasTyped();
    void relativeFolderIsKeptAsTyped();
    void browseButtonsPickAFolder_data();
    void browseButtonsPickAFolder();
    void nextGenerationRunUsesTheSavedValues();
    void registerPageShowsAndSavesTheServerKeys();
    void serverFieldsOnlyForTheServer();
    void checkButtonSaysWhatHappened_data();
    void checkButtonSaysWhatHappened();

private:
    // Every widget access goes through requireChild on the dialog by object name and type, so the
    // cases depend only on object names, not on pointers the dialog exposes.
    template <typename T>
    T* control(const QString& name) const {
        return testing::requireChild<T>(m_dialog.get(), name);
    }
    // appDir is joined with no separator, so it must already end in one; the default folders
    // checked below are built the same way.
    QString optionsPath() const { return m_folder->appDir() + u"options.ini"_s; }
    QByteArray optionsBytes() const { return readFile(optionsPath()); }
    void openDialog();
    // Used for every text entry below, including empty text that clears a box.
    void typeInto(const QString& lineEdit, const QString& text);
    void click(const QString& button) { QTest::mouseClick(control<QAbstractButton>(button), Qt::LeftButton); }
    void save() { click(u"btnSave"_s); }
    // A radio button takes a click on its circle or its text, not on the blank rest of its row.
    void chooseEngine(const QString& button) {
        QRadioButton* radio = control<QRadioButton>(button);
        // Clicks half the button's height in from its left and top edges, which lands on the
        // indicator; e.g. a 20-pixel-high button is clicked at (10, 10).
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->height() / 2, radio->height() / 2));
        QVERIFY(radio->isChecked());
    }

    // Replaced in init for every case, so each case starts with no options file unless it writes
    // one.
    std::unique_ptr<TempAppFolder> m_folder;
    // Records messages and errors instead of showing modal boxes; cases read them back through
    // shown() and clear() them between steps.
    ScriptedPrompts m_prompts;
    ScriptedFolderChooser m_chooser;
    // Reset before the folder in cleanup, because the dialog was built on the folder's path.
    std::unique_ptr<SettingsDialog> m_dialog;
    // init and cleanup never touch it, so it stays alive across cases and data rows and its setup
    // runs once.
    std::unique_ptr<PostgresServer> m_server; // started by the first test that needs it
};

// Replaces every outside dependency of the dialog: prompts are recorded, folder choices come from
// m_chooser, and the clock always returns kToday.
void TestSettingsDialog::init() {
    m_folder = std::make_unique<TempAppFolder>();
    // Ends the case early when the temporary folder could not be created.
    QVERIFY(m_folder->isValid());
    m_prompts.clear();
    // The chooser is a member that outlives each case, so its answer and recorded start folders
    // are cleared here.
    m_chooser = {};
    m_dialog = std::make_unique<SettingsDialog>(m_folder->appDir(), m_prompts);
    // Installed before any case shows the dialog, so a browse click never opens a real folder
    // dialog.
    m_dialog->setFolderChooser(m_chooser);
    m_dialog->setClock([] { return kToday; });
}

void TestSettingsDialog::cleanup() {
    m_dialog.reset();
    // A case may leave options.ini read-only; owner read and write are restored before the folder
    // is released.
    if (QFileInfo::exists(optionsPath()))
        QFile::setPermissions(optionsPath(), QFile::ReadOwner | QFile::WriteOwner);
    m_folder.reset();
}

void TestSettingsDialog::openDialog() {
    m_dialog->show();
    // Waiting for exposure means size, visibility and focus checks run against a shown, laid-out
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(m_dialog.get()));
}

// Clears the box with a real Delete key press after selecting everything, inserts the text
// directly, then checks that the box holds exactly that text.
void TestSettingsDialog::typeInto(const QString& lineEdit, const QString& text) {
    QLineEdit* box = control<QLineEdit>(lineEdit);
    box->setFocus();
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    box->insert(text); // as typed: key clicks carry Latin-1 letters only
    QCOMPARE(box->text(), text);
}

void TestSettingsDialog::firstOpeningShowsTheDefaults() {
    openDialog();
    const QString files = m_folder->appDir() + u"Files"_s;
    QCOMPARE(m_dialog->windowTitle(), u"Настройки"_s);
    // The starting size grows only where the layout needs more room, e.g. a minimumSizeHint of
    // 600×300 would give 600×352.
    QCOMPARE(m_dialog->size(), QSize(554, 352).expandedTo(m_dialog->minimumSizeHint()));
    // Equal minimum and maximum sizes mean the window cannot be resized.
    QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
    QCOMPARE(control<QStackedWidget>(u"pcPages"_s)->currentWidget()->objectName(), u"tsExcel"_s);
    // Default folders are the Files folder under the app folder, shown as an absolute path even
    // though a save writes path=Files.
    QCOMPARE(control<QLineEdit>(u"eXLSpath"_s)->text(), files);
    QCOMPARE(control<QLineEdit>(u"eXLSname"_s)->text(), u"Tarvex_comissions"_s);
    QCOMPARE(control<QLineEdit>(u"eScriptPath"_s)->text(), files);
    QCOMPARE(control<QLineEdit>(u"eFlowName"_s)->text(), u"Tarvex-SmartFlow"_s);
    QVERIFY(!control<QCheckBox>(u"cbXLSdate"_s)->isChecked());
    QVERIFY(!control<QCheckBox>(u"cbFlowDate"_s)->isChecked());
    QCOMPARE(control<QLabel>(u"lbXLSnameEnding"_s)->text(), u".xlsx"_s);
    QCOMPARE(control<QLabel>(u"lbFlowNameEnding"_s)->text(), u".txt"_s);
    QCOMPARE(control<QSpinBox>(u"seMainFont"_s)->value(), 8);
    QCOMPARE(control<QLineEdit>(u"eHeader"_s)->text(), QString());
    // With no group section in the file, every task box starts unticked.
    for (const QString& task : createAllTaskBoxNames())
        QVERIFY2(!control<QCheckBox>(task)->isChecked(), qPrintable(task));
    // Opening the dialog alone must not create the file.
    QVERIFY(!QFileInfo::exists(optionsPath()));
    // No prompt on a clean start, unlike the folder-in-place case, which reports a read error as
    // soon as the dialog opens.
    QVERIFY(m_prompts.shown().isEmpty());
}

void TestSettingsDialog::describedTexts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Each row's tag doubles as the widget's object name.
    const auto row = [](const char* name, const QString& text) {
        QTest::newRow(name) << QString::fromUtf8(name) << text;
    };
    row("gbXLSpath", u"Путь сохранения файла экспорта"_s);
    row("gbXLSname", u"Имя файла экспорта"_s);
    row("cbXLSdate", u"добавлять текущую дату в конце имени"_s);
    row("gbScriptPath", u"Путь сохранения файлов скрипта"_s);
    row("gbFlowName", u"Имя файла скрипта (Smart Flow) для терминалов Selling Connect"_s);
    row("cbFlowDate", u"добавлять текущую дату в конце имени"_s);
    row("gbSmartKey", u"Smart Key для Amadeus Vista"_s);
    row("cbRemarkCommands", u"разрешить &команды в скобках < > в ремарках"_s);
    row("gbTasks", u"Выберите задачи для групповой обработки"_s);
    row("lbTasksHint", u"Эти задачи будут запускаться по выбору пункта меню \"Генерировать всё\""_s);
    row("lbCreate", u"Создать:"_s);
    row("gbSF", u"Smart Flow для Amadeus Selling Connect"_s);
    row("cbSFrmk", u"с ремарками"_s);
    row("cbSF", u"без ремарок"_s);
    row("gbSK", u"Smart Key для Amadeus Vista"_s);
    row("cbSKrmk", u"с ремарками"_s);
    row("cbSK", u"без ремарок"_s);
    // Some expected texts end in a space; the comparison is exact, so the trailing space matters.
    row("gbXL", u"Таблицу в формате XLS (эксель) "_s);
    row("cbXLrmk", u"со сборами"_s);
    row("cbXL", u"без сборов"_s);
    row("gbCSV", u"Список авиакомпаний в формате CSV "_s);
    row("cbCSV", u"создать список"_s);
    row("gbHeader", u"Добавить текст в заголовок окна программы "_s);
    row("gbFontSize", u"Размер шрифта"_s);
    row("lbMainFont", u"Основная таблица"_s);
    row("gbRegisterEngine", u"Где хранится реестр"_s);
    row("rbSqlite", u"Файл SQLite в папке программы"_s);
    row("rbPostgres", u"Сервер PostgreSQL"_s);
    row("gbServer", u"Подключение к серверу"_s);
    row("lbDbName", u"База данных"_s);
    row("lbDbPassword", u"Пароль"_s);
    row("btnCheckConnection", u"Проверить подключение"_s);
    row("btnSave", u"Сохранить"_s);
    row("btnClose", u"Закрыть"_s);
}

void TestSettingsDialog::describedTexts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    // The widget's type decides which text is compared: a group box's title, a label's text, and
    // otherwise a button's text.
    QWidget* widget = control<QWidget>(name);
    if (auto* group = qobject_cast<QGroupBox*>(widget))
        QCOMPARE(group->title(), text);
    else if (auto* label = qobject_cast<QLabel*>(widget))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<QAbstractButton*>(widget)->text(), text);
    QCOMPARE(spokenName(widget), QString(text).remove(u'&')); // the mnemonic's mark is not read
}

void TestSettingsDialog::everyControlHasAnAccessibleName() {
    openDialog();
    // The first workbook options frame must be the custom frame class, checked through its
    // meta-object class name.
    QCOMPARE(control<QWidget>(u"frXLSopt1"_s)->metaObject()->className(), "tarvex::WorkbookOptionsFrame");
    for (const char* browse : {"btnXLSpath", "btnScriptPath"})
        QCOMPARE(control<QToolButton>(QString::fromUtf8(browse))->toolTip(), u"Нажмите для выбора папки"_s);
    QLineEdit* header = control<QLineEdit>(u"eHeader"_s);
    QCOMPARE(header->placeholderText(), u"Например: СуперФирма"_s);
    QCOMPARE(header->toolTip(), u"Удобно, если используется несколько экземпляров программы на одном компьютере"_s);
    QSpinBox* size = control<QSpinBox>(u"seMainFont"_s);
    QCOMPARE(size->minimum(), 8);
    QCOMPARE(size->maximum(), 24);
    const QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    // The tree has a minimum width so the page names below can fit.
    QVERIFY(tree->width() >= 139);
    QStringList pages;
    // Each page title must fit inside the viewport, checked both by the item's visual rectangle
    // and by the font's measured text width, so no title is cut off.
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* page = tree->topLevelItem(i);
        pages << page->text(0);
        QVERIFY2(tree->visualItemRect(page).right() < tree->viewport()->width(), qPrintable(page->text(0)));
        QVERIFY2(tree->fontMetrics().horizontalAdvance(page->text(0)) < tree->viewport()->width(),
                 qPrintable(page->text(0)));
    }
    // Tree order must match the stacked pages, because pageTreeChoosesThePage maps tree row i to
    // page i.
    QCOMPARE(pages, (QStringList{u"Экспорт в Excel"_s, u"Скрипт Амадеуса"_s, u"Групповая обработка"_s, u"Прочее"_s,
                                 u"Реестр"_s}));

    // Counting the named widgets proves the loop really saw the dialog's controls; an empty widget
    // list would otherwise pass the name check with nothing checked.
    int controls = 0;
    for (QWidget* widget : m_dialog->findChildren<QWidget*>()) {
        const QString name = widget->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"_s))
            continue; // parts Qt builds inside its own widgets
        ++controls;
        QVERIFY2(!spokenName(widget).isEmpty(), qPrintable(name));
    }
    QVERIFY(controls > 30);
}

void TestSettingsDialog::pageTreeChoosesThePage() {
    openDialog();
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    const QStringList pages{u"tsExcel"_s, u"tsScript"_s, u"tsGroup"_s, u"tsOther"_s, u"tsRegister"_s};
    // Walks from the last page to the first so each selection moves away from the page shown at
    // the start, which shows the tree really switches the stack.
    for (int i = pages.size() - 1; i >= 0; --i) {
        tree->setCurrentItem(tree->topLevelItem(i));
        QCOMPARE(control<QStackedWidget>(u"pcPages"_s)->currentWidget()->objectName(), pages[i]);
    }
    // Task boxes the user cannot change stay out of sight.
    tree->setCurrentItem(tree->topLevelItem(2));
    // Boxes the user may change stay visible on the group page.
    QVERIFY(control<QCheckBox>(u"cbSFrmk"_s)->isVisible());
    QVERIFY(control<QCheckBox>(u"cbCSV"_s)->isVisible());
    for (const char* hidden : {"cbSKrmk", "cbSK", "cbXL"})
        QVERIFY2(!control<QCheckBox>(QString::fromUtf8(hidden))->isVisible(), hidden);
}

void TestSettingsDialog::tickingADateBoxUpdatesItsPreview_data() {
    QTest::addColumn<QString>("dateBox");
    QTest::addColumn<QString>("preview");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("extension");
    QTest::newRow("Excel") << u"cbXLSdate"_s << u"lbXLSnameEnding"_s << 0 << u".xlsx"_s;
    QTest::newRow("Smart Flow") << u"cbFlowDate"_s << u"lbFlowNameEnding"_s << 1 << u".txt"_s;
}

void TestSettingsDialog::tickingADateBoxUpdatesItsPreview() {
    QFETCH(QString, dateBox);
    QFETCH(QString, preview);
    QFETCH(int, page);
    QFETCH(QString, extension);
    openDialog();
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    // The box's page is shown first so the click lands on a visible box.
    tree->setCurrentItem(tree->topLevelItem(page));
    click(dateBox);
    // Ticking inserts an underscore and the clock's day in front of the extension in the preview.
    QCOMPARE(control<QLabel>(preview)->text(), u"_09.12.2024"_s + extension);
    QCOMPARE(spokenName(control<QLabel>(preview)), u"_09.12.2024"_s + extension);
    // Unticking brings back the bare extension.
    click(dateBox);
    QCOMPARE(control<QLabel>(preview)->text(), extension);
}

void TestSettingsDialog::savingAtOnceWritesEveryKey() {
    openDialog();
    // Counts settingsSaved emissions; a successful save emits it exactly once.
    QSignalSpy saved(m_dialog.get(), &SettingsDialog::settingsSaved);
    save();
    // The folders inside the app folder are written relative to it: a copy of the folder writes into its own.
    QCOMPARE(optionsBytes(), expectedFile("[params]\nheader=\nmainfont=8\nrateEUR=100\nrateUSD=90\nexpirydays=14\n"
                                          "[script]\nprefix=\nremarkcommands=0\npath=Files\nname=Tarvex-Rules\n"
                                          "date=0\n"
                                          "[flow]\npath=Files\nname=Tarvex-SmartFlow\ndate=0\n"
                                          "[xls]\npath=Files\nname=Tarvex_comissions\ndate=0\n"
                                          "[db]\ndriver=sqlite\nhost=\nport=\nname=\nuser=\nsslmode=\n"));
    QCOMPARE(saved.count(), 1);
    // Success is reported with one message prompt rather than with an error.
    QCOMPARE(m_prompts.shown().size(), 1);
    QCOMPARE(m_prompts.shown().first().kind, u"message"_s);
    QCOMPARE(m_prompts.shown().first().text, u"Настройки сохранены."_s);
    QVERIFY(m_dialog->isVisible()); // the window stays open
    // The workbook writer and the window agree on the name.
    QCOMPARE(Options(m_folder->appDir()).workbookNaming().name, u"Tarvex_comissions"_s);
}

void TestSettingsDialog::fontSizeHeldWithinRange_data() {
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("30") << QByteArray("30") << 24;
    // Values below the spin box minimum and text that is not a number both come out as 8; values
    // above 24 are held at 24.
    QTest::newRow("3") << QByteArray("3") << 8;
    QTest::newRow("letters") << QByteArray("abc") << 8;
    QTest::newRow("12") << QByteArray("12") << 12;
}

void TestSettingsDialog::fontSizeHeldWithinRange() {
    QFETCH(QByteArray, stored);
    QFETCH(int, shown);
    m_folder->writeOptions("[params]\nmainfont=" + stored + "\n");
    openDialog();
    QCOMPARE(control<QSpinBox>(u"seMainFont"_s)->value(), shown);
    // The save writes the held value back, so an out-of-range file is corrected on the first save,
    // e.g. a stored 30 is written as 24.
    save();
    QCOMPARE(Options(m_folder->appDir()).mainFont(), shown);
    QVERIFY(optionsBytes().contains("mainfont=" + QByteArray::number(shown) + "\n"));
}

void TestSettingsDialog::roughRatesAreShownAndSaved() {
    m_folder->writeOptions("[params]\nrateUSD=95\n");
    openDialog();
    QCOMPARE(control<QSpinBox>(u"seRateEUR"_s)->value(), 100); // the default
    QCOMPARE(control<QSpinBox>(u"seRateUSD"_s)->value(), 95);
    control<QSpinBox>(u"seRateEUR"_s)->setValue(105);
    // Changing only EUR must leave the USD value read from the file unchanged after the save.
    save();
    const RoughRates rates = Options(m_folder->appDir()).roughRates();
    QCOMPARE(rates.rubPerEur, 105);
    QCOMPARE(rates.rubPerUsd, 95);
}

// Alt and the underlined letter tick or untick the box from anywhere in the window.
void TestSettingsDialog::remarkCommandsBoxIsShownAndSaved() {
    m_folder->writeOptions("[script]\nremarkcommands=1\n");
    openDialog();
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(1));
    QCheckBox* box = control<QCheckBox>(u"cbRemarkCommands"_s);
    QVERIFY(box->isVisible());
    QVERIFY(box->isChecked());
    QVERIFY(!box->toolTip().isEmpty());
    // An Alt shortcut only reaches an active window, so the case waits for activation and not just
    // for exposure.
    m_dialog->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
    // Sends the uppercase Cyrillic letter as the key code with its lowercase form as text,
    // matching the letter marked with & in the box's text.
    QTest::sendKeyEvent(QTest::Click, m_dialog.get(), Qt::Key(QChar(u'К').unicode()), u"к"_s, Qt::AltModifier);
    // QTRY_VERIFY keeps checking for a while because the shortcut may be handled through the event
    // loop.
    QTRY_VERIFY(!box->isChecked());
    // The shortcut also moves keyboard focus onto the box.
    QCOMPARE(m_dialog->focusWidget(), box);
    save();
    QVERIFY(!Options(m_folder->appDir()).remarkCommandsAllowed());

    // A mouse click ticks the box again, and the second save stores the allowed state.
    click(u"cbRemarkCommands"_s);
    save();
    QVERIFY(Options(m_folder->appDir()).remarkCommandsAllowed());
}

void TestSettingsDialog::titleAfterSave_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");
    // e.g. the title "Офис 1 | " plus kOwnTitle with "Офис 2" typed becomes "Офис 2 | " plus
    // kOwnTitle.
    QTest::newRow("addition replaced") << u"Офис 1 | "_s + kOwnTitle << u"Офис 2"_s << u"Офис 2 | "_s + kOwnTitle;
    QTest::newRow("plain title gets one") << kOwnTitle << u"Офис 2"_s << u"Офис 2 | "_s + kOwnTitle;
    QTest::newRow("emptied box keeps the title")
        << u"Офис 1 | "_s + kOwnTitle << QString() << u"Офис 1 | "_s + kOwnTitle;
}

// The main window applies the title and the grid font when the dialog says it saved; a stand-in does the same here.
void TestSettingsDialog::titleAfterSave() {
    QFETCH(QString, title);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    m_folder->writeOptions("[params]\nheader=Офис 1\n");
    QWidget mainWindow;
    mainWindow.setWindowTitle(title);
    connect(m_dialog.get(), &SettingsDialog::settingsSaved, &mainWindow, [&] {
        const Options options(m_folder->appDir());
        mainWindow.setWindowTitle(titleWithAddition(mainWindow.windowTitle(), options.header()));
        QFont font = mainWindow.font();
        font.setPointSize(options.mainFont());
        mainWindow.setFont(font);
    });
    openDialog();
    QCOMPARE(control<QLineEdit>(u"eHeader"_s)->text(), u"Офис 1"_s);
    typeInto(u"eHeader"_s, typed);
    control<QSpinBox>(u"seMainFont"_s)->setValue(14);
    save();
    // An emptied box is stored as an empty header, yet titleWithAddition leaves the title as it
    // was, as the third row expects.
    QCOMPARE(Options(m_folder->appDir()).header(), typed);
    QCOMPARE(mainWindow.windowTitle(), expected);
    QCOMPARE(mainWindow.font().pointSize(), 14);
}

void TestSettingsDialog::heldValuesSurviveEverySave() {
    // The file sets script values no case here edits, names one task with no matching box and uses
    // \n line ends; the script values must come through every save unchanged.
    m_folder->writeOptions("[script]\nprefix=RT;TTP\nname=Agency-Rules\ndate=1\n"
                           "[group]\n1=cbSK\n2=cbSFrmk\n3=cbXL\n4=zzSFrmk\n");
    openDialog();
    QVERIFY(control<QCheckBox>(u"cbSK"_s)->isChecked());
    QVERIFY(control<QCheckBox>(u"cbXL"_s)->isChecked());
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(2));
    // The tasks the file names are in sight, also those the page otherwise keeps out of it.
    for (const char* named : {"cbSK", "cbXL", "cbSFrmk"})
        QVERIFY2(control<QCheckBox>(QString::fromUtf8(named))->isVisible(), named);
    // cbSKrmk is not named in the file, so it stays unticked.
    QVERIFY(!control<QCheckBox>(u"cbSKrmk"_s)->isChecked());
    click(u"cbSFrmk"_s); // untick
    click(u"cbCSV"_s);
    // Saving twice shows that the result does not change from one save to the next.
    for (int round = 0; round < 2; ++round) {
        save();
        const QByteArray bytes = optionsBytes();
        const Options options(m_folder->appDir());
        QCOMPARE(options.scriptPrefix(), u"RT;TTP"_s);
        QCOMPARE(options.smartKeyNaming().name, u"Agency-Rules"_s);
        QVERIFY(options.smartKeyNaming().date);
        // The group is written numbered from 1 with no gaps, without the unticked task or the
        // unknown name: cbSK, cbXL, then the newly ticked cbCSV.
        QVERIFY2(bytes.contains("[group]\n1=cbSK\n2=cbXL\n3=cbCSV\n"), bytes.constData());
    }
}

void TestSettingsDialog::noTaskTickedLeavesNoGroupSection() {
    // The file has \n line ends and a section the dialog knows nothing about.
    m_folder->writeOptions("[group]\n1=cbSF\n2=cbCSV\n[other]\nkept=1\n");
    openDialog();
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(2));
    // Unticking both stored tasks leaves no task ticked.
    click(u"cbSF"_s);
    click(u"cbCSV"_s);
    save();
    const QByteArray bytes = optionsBytes(); // lines end as the hand-written file's do
    // The group section is dropped entirely rather than left empty, while the unknown section
    // stays as it was.
    QVERIFY2(!bytes.contains("[group]"), bytes.constData());
    QVERIFY2(bytes.contains("[other]\nkept=1"), bytes.constData());
    QVERIFY(Options(m_folder->appDir()).groupTasks().isEmpty());
}

void TestSettingsDialog::failedWriteChangesNothing_data() {
    QTest::addColumn<bool>("fileIsFolder");
    // The program treats a file without the owner's write permission as read-only, also for root.
    QTest::newRow("read-only options.ini") << false;
    // A folder in the file's place cannot be replaced, whoever runs the program.
    QTest::newRow("folder in the file's place") << true;
}

void TestSettingsDialog::failedWriteChangesNothing() {
    QFETCH(bool, fileIsFolder);
    // Written with \r\n line ends so the bytes can be compared unchanged after the failed save.
    const QByteArray before = "[params]\r\nheader=Офис 1\r\nmainfont=10\r\n";
    if (fileIsFolder) {
        // A directory named options.ini makes both the read on opening and the write on saving
        // fail.
        QVERIFY(QDir(m_folder->appDir()).mkdir(u"options.ini"_s));
    } else {
        m_folder->writeOptions(before);
        // Clearing every write bit makes the file read-only for the owner as well.
        QVERIFY(QFile::setPermissions(optionsPath(), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    }
    QSignalSpy saved(m_dialog.get(), &SettingsDialog::settingsSaved);
    openDialog();
    if (fileIsFolder) { // the window says at once that it cannot read the file
        QCOMPARE(m_prompts.shown().size(), 1);
        QCOMPARE(m_prompts.shown().first().kind, u"error"_s);
        QVERIFY(m_prompts.shown().first().text.startsWith(u"Не удалось прочитать файл настроек "_s + optionsPath()));
        m_prompts.clear();
    }
    typeInto(u"eHeader"_s, u"Офис 2"_s);
    save();
    // Only the write error is left to see, because the read error was cleared above.
    QCOMPARE(m_prompts.shown().size(), 1);
    QCOMPARE(m_prompts.shown().first().kind, u"error"_s);
    QVERIFY(
        m_prompts.shown().first().text.startsWith(u"Не удалось записать файл настроек "_s + optionsPath() + u": "_s));
    // No settingsSaved was emitted, so a main window listening to it applies nothing.
    QCOMPARE(saved.count(), 0);
    if (fileIsFolder)
        QVERIFY(QFileInfo(optionsPath()).isDir());
    else
        QCOMPARE(optionsBytes(), before);
    QCOMPARE(control<QLineEdit>(u"eHeader"_s)->text(), u"Офис 2"_s); // what the user typed is still there
}

// The operating system refuses the write part-way through the save, also for root: no file may grow past the
// size limit, so the keys of section params fit and the next key does not.
void TestSettingsDialog::failedWriteKeepsTheKeysWrittenBefore() {
    // Exactly the bytes of the first section, \r\n included: 10 for the section line, 19 for the
    // header line (the four Cyrillic letters take 2 bytes each) and 12 for mainfont, 41 bytes in
    // all, which becomes the size limit.
    const QByteArray params = "[params]\r\nheader=Офис 2\r\nmainfont=8\r\n";
    QSignalSpy saved(m_dialog.get(), &SettingsDialog::settingsSaved);
    openDialog();
    typeInto(u"eHeader"_s, u"Офис 2"_s);
    {
        // The scope ends the limit right after the save, before the case reads the file back.
        const FileSizeLimit limit(params.size());
        save();
    }
    // The section written before the refused write stays in the file, so a failed save does not
    // roll back what was already written.
    QCOMPARE(optionsBytes(), params);
    QCOMPARE(m_prompts.shown().size(), 1);
    QCOMPARE(m_prompts.shown().first().kind, u"error"_s);
    QVERIFY(
        m_prompts.shown().first().text.startsWith(u"Не удалось записать файл настроек "_s + optionsPath() + u": "_s));
    QCOMPARE(saved.count(), 0);
}

void TestSettingsDialog::closeWritesNothingAndReopeningShowsTheStoredState() {
    // \r\n line ends, so the bytes after closing can be compared unchanged.
    const QByteArray stored = "[xls]\r\nname=Book\r\ndate=1\r\n[group]\r\n1=cbSF\r\n";
    m_folder->writeOptions(stored);
    openDialog();
    typeInto(u"eXLSname"_s, u"Other"_s);
    click(u"cbXLSdate"_s);
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(2));
    click(u"cbSF"_s);  // untick a stored task
    click(u"cbCSV"_s); // tick one not stored
    // Closing hides the window and discards every change made since opening.
    click(u"btnClose"_s);
    QVERIFY(!m_dialog->isVisible());
    QCOMPARE(optionsBytes(), stored);

    // Reopening reloads from the file: the stored name, the ticked date box with its preview and
    // the stored task, with the task ticked only in memory now unticked.
    openDialog();
    QCOMPARE(control<QLineEdit>(u"eXLSname"_s)->text(), u"Book"_s);
    QVERIFY(control<QCheckBox>(u"cbXLSdate"_s)->isChecked());
    QCOMPARE(control<QLabel>(u"lbXLSnameEnding"_s)->text(), u"_09.12.2024.xlsx"_s);
    QVERIFY(control<QCheckBox>(u"cbSF"_s)->isChecked());
    QVERIFY(!control<QCheckBox>(u"cbCSV"_s)->isChecked());
    QVERIFY(m_prompts.shown().isEmpty());
}

void TestSettingsDialog::enteringTheExcelPageKeepsWhatWasTyped() {
    m_folder->writeOptions("[xls]\nname=Book\n");
    openDialog();
    // Typed text not yet saved must survive moving to another page and back.
    typeInto(u"eXLSname"_s, u"Typed"_s);
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(1));
    control<QLineEdit>(u"eFlowName"_s)->setFocus();
    tree->setCurrentItem(tree->topLevelItem(0));
    QLineEdit* name = control<QLineEdit>(u"eXLSname"_s);
    // Clicking into and focusing the name box must not put the stored name back.
    QTest::mouseClick(name, Qt::LeftButton);
    name->setFocus();
    QCOMPARE(name->text(), u"Typed"_s);
}

void TestSettingsDialog::relativeFolderIsKeptAsTyped() {
    openDialog();
    typeInto(u"eXLSpath"_s, u"Книги"_s);
    typeInto(u"eScriptPath"_s, u"out/scripts"_s);
    save();
    const Options options(m_folder->appDir());
    // Relative folders are stored as typed, not made absolute.
    QCOMPARE(options.configuredFolder(u"xls"), u"Книги"_s);
    QCOMPARE(options.configuredFolder(u"script"), u"out/scripts"_s);
    // The script folder is written under both the script and the flow keys.
    QCOMPARE(options.configuredFolder(u"flow"), u"out/scripts"_s);
    // The outputs take it from the app folder.
    QCOMPARE(options.workbookNaming().path, m_folder->appDir() + u"Книги"_s);
    // Hiding and showing again reloads the boxes, which must still show the relative form.
    m_dialog->hide();
    openDialog();
    QCOMPARE(control<QLineEdit>(u"eXLSpath"_s)->text(), u"Книги"_s);
    QCOMPARE(control<QLineEdit>(u"eScriptPath"_s)->text(), u"out/scripts"_s);
}

void TestSettingsDialog::browseButtonsPickAFolder_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("folderBox");
    QTest::addColumn<int>("page");
    QTest::newRow("Excel") << u"btnXLSpath"_s << u"eXLSpath"_s << 0;
    QTest::newRow("scripts") << u"btnScriptPath"_s << u"eScriptPath"_s << 1;
}

void TestSettingsDialog::browseButtonsPickAFolder() {
    QFETCH(QString, button);
    QFETCH(QString, folderBox);
    QFETCH(int, page);
    openDialog();
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(page));
    typeInto(folderBox, u"out"_s);
    click(button); // cancelled
    // The start folder is the typed relative folder resolved against the app folder.
    QCOMPARE(m_chooser.startFolders, QStringList{m_folder->appDir() + u"out"_s});
    QCOMPARE(control<QLineEdit>(folderBox)->text(), u"out"_s);
    // A non-empty answer replaces the box's text exactly as returned.
    m_chooser.answer = u"/srv/agency/Выгрузка"_s;
    click(button);
    QCOMPARE(control<QLineEdit>(folderBox)->text(), u"/srv/agency/Выгрузка"_s);
    typeInto(folderBox, QString());
    click(button); // an empty folder is the app folder
    QCOMPARE(m_chooser.startFolders.last(), m_folder->appDir());
}

void TestSettingsDialog::nextGenerationRunUsesTheSavedValues() {
    // One airline in the store gives the runs a row of data to write.
    RegisterStore& data = m_folder->openStore();
    addAirline(data, airline(u"SU"_s, u"Аэрофлот"_s));
    const QString workbookFolder = m_folder->appDir() + u"Книги"_s;
    const QString scriptFolder = m_folder->appDir() + u"Скрипты"_s;
    QVERIFY(QDir().mkpath(workbookFolder));
    QVERIFY(QDir().mkpath(scriptFolder));

    openDialog();
    // Absolute folders are typed here, and the generation run must write into them.
    typeInto(u"eXLSpath"_s, workbookFolder);
    typeInto(u"eXLSname"_s, u"Комиссии"_s);
    click(u"cbXLSdate"_s);
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(1));
    typeInto(u"eScriptPath"_s, scriptFolder);
    typeInto(u"eFlowName"_s, u"Поток"_s);
    tree->setCurrentItem(tree->topLevelItem(2));
    // Ticking one task means createAll runs only that task.
    click(u"cbSFrmk"_s);
    save();

    // A fresh Options read from disk, so the run sees only what the save wrote.
    const Options options(m_folder->appDir());
    RunObserver observer;
    GenerationRun run(data, options, observer);
    // The run's own clock returns the same day as the dialog's, so the date suffix in the file
    // name is predictable.
    run.setClock([] { return kToday; });
    GenerationRequest workbook;
    workbook.kind = OutputKind::Workbook;
    const RunResult written = run.run(workbook);
    QCOMPARE(written.status, RunResult::Status::Written);
    // The file name joins the saved folder, "/", the saved name, an underscore with the day
    // because the date box was ticked, and .xlsx.
    QCOMPARE(written.filePath, workbookFolder + u"/Комиссии_09.12.2024.xlsx"_s);
    QVERIFY(QFileInfo(written.filePath).isFile());

    const QList<RunResult> all = run.createAll();
    QCOMPARE(all.size(), 1);
    // The flow task with remarks writes the flow name with a -with-remarks suffix and .txt into
    // the script folder.
    QCOMPARE(all.first().filePath, scriptFolder + u"/Поток-with-remarks.txt"_s);
    QVERIFY(QFileInfo(all.first().filePath).isFile());
}

void TestSettingsDialog::registerPageShowsAndSavesTheServerKeys() {
    m_folder->writeOptions("[db]\ndriver=postgresql\nhost=db.office\nport=5433\nname=реестр\nuser=agent\n"
                           "sslmode=require\n");
    openDialog();
    QVERIFY(control<QRadioButton>(u"rbPostgres"_s)->isChecked());
    QCOMPARE(control<QLineEdit>(u"eDbHost"_s)->text(), u"db.office"_s);
    QCOMPARE(control<QSpinBox>(u"seDbPort"_s)->value(), 5433);
    QCOMPARE(control<QLineEdit>(u"eDbName"_s)->text(), u"реестр"_s);
    QCOMPARE(control<QLineEdit>(u"eDbUser"_s)->text(), u"agent"_s);
    QCOMPARE(control<QComboBox>(u"cbDbSslMode"_s)->currentText(), u"require"_s);

    typeInto(u"eDbHost"_s, u"/run/postgresql"_s);
    // Port 0 is what gets saved, while the box displays 5432 in its place.
    control<QSpinBox>(u"seDbPort"_s)->setValue(0); // shown as libpq's default
    QCOMPARE(control<QSpinBox>(u"seDbPort"_s)->text(), u"5432"_s);
    // Index 0 is the default entry, which is saved as an empty sslmode.
    control<QComboBox>(u"cbDbSslMode"_s)->setCurrentIndex(0);
    typeInto(u"eDbPassword"_s, u"секрет-1"_s);
    save();
    const Options options(m_folder->appDir());
    QVERIFY(options.registerEngine() == RegisterEngine::Postgres);
    QCOMPARE(options.serverAddress(), (ServerAddress{u"/run/postgresql"_s, 0, u"реестр"_s, u"agent"_s, QString()}));
    // The typed password does not appear anywhere in the saved bytes.
    QVERIFY(!optionsBytes().contains("секрет"));
    QVERIFY(control<QLineEdit>(u"eDbPassword"_s)->toolTip().startsWith(u"Пароль не записывается в файл настроек"_s));

    // The password stays for the session, and reopening shows what was saved.
    m_dialog->hide();
    openDialog();
    // The dialog keeps the typed password in memory across hiding and reopening.
    QCOMPARE(m_dialog->serverPassword(), u"секрет-1"_s);
    QCOMPARE(control<QLineEdit>(u"eDbHost"_s)->text(), u"/run/postgresql"_s);
    QCOMPARE(control<QComboBox>(u"cbDbSslMode"_s)->currentText(), u"по умолчанию"_s);
}

void TestSettingsDialog::serverFieldsOnlyForTheServer() {
    openDialog();
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(4));
    // With no options file the SQLite engine is chosen.
    QVERIFY(control<QRadioButton>(u"rbSqlite"_s)->isChecked());
    const QStringList serverControls{u"eDbHost"_s,     u"seDbPort"_s,    u"eDbName"_s,           u"eDbUser"_s,
                                     u"cbDbSslMode"_s, u"eDbPassword"_s, u"btnCheckConnection"_s};
    // Every server control, the check button included, is disabled while SQLite is chosen and
    // enabled once PostgreSQL is chosen.
    for (const QString& name : serverControls)
        QVERIFY2(!control<QWidget>(name)->isEnabled(), qPrintable(name));
    chooseEngine(u"rbPostgres"_s);
    for (const QString& name : serverControls)
        QVERIFY2(control<QWidget>(name)->isEnabled(), qPrintable(name));
    typeInto(u"eDbName"_s, u"реестр"_s);
    chooseEngine(u"rbSqlite"_s);
    QVERIFY(!control<QWidget>(u"eDbName"_s)->isEnabled());
    save(); // what was typed for the server is kept for a later change of mind
    const Options options(m_folder->appDir());
    QVERIFY(options.registerEngine() == RegisterEngine::Sqlite);
    // The server's database name is saved even though the saved engine is SQLite.
    QCOMPARE(options.serverAddress().name, u"реестр"_s);
}

void TestSettingsDialog::checkButtonSaysWhatHappened_data() {
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("answer"); // how the answer starts
    QTest::addColumn<bool>("passwordBoxFocused");
    // The right password connects; a wrong one gives an answer beginning with the server's product
    // name and puts focus in the password box.
    QTest::newRow("connected") << u"пароль"_s << u"Подключение установлено"_s << false;
    QTest::newRow("wrong password") << u"не тот"_s << u"Сервер PostgreSQL"_s << true;
}

void TestSettingsDialog::checkButtonSaysWhatHappened() {
    QFETCH(QString, password);
    QFETCH(QString, answer);
    QFETCH(bool, passwordBoxFocused);
    // The server is started once and kept for both rows; the database, role and tables are created
    // only when it is actually running.
    if (!m_server) {
        m_server = std::make_unique<PostgresServer>();
        if (m_server->isRunning()) {
            QString tables;
            // Creates a one-column table under each schema table name in the register database and
            // lets the role read all of them.
            for (const TableDef* table : schema::allTables())
                tables += u"CREATE TABLE %1 (id bigint);"_s.arg(table->name);
            QVERIFY(m_server->execute(u"CREATE DATABASE register"_s));
            QVERIFY(m_server->execute(u"CREATE ROLE agent LOGIN PASSWORD 'пароль'"_s));
            QVERIFY(
                m_server->execute(tables + u"GRANT SELECT ON ALL TABLES IN SCHEMA public TO agent"_s, u"register"_s));
        }
    }
    // Every row passes through this check, whether or not that row started the server.
    TARVEX_REQUIRE_POSTGRESQL(*m_server);
    const ServerAddress address = m_server->address(u"register"_s, u"agent"_s);
    // The options point the dialog at the running server by host, port, database and user; the
    // password only ever comes from the box.
    m_folder->writeOptions("[db]\ndriver=postgresql\nhost=" + address.host.toUtf8() +
                           "\nport=" + QByteArray::number(address.port) + "\nname=register\nuser=agent\n");
    openDialog();
    QTreeWidget* tree = control<QTreeWidget>(u"tvPages"_s);
    tree->setCurrentItem(tree->topLevelItem(4));
    QLabel* result = control<QLabel>(u"lbConnectionResult"_s);
    // Before any check, the result label shows a not-yet-checked text.
    QCOMPARE(result->text(), u"Подключение ещё не проверялось."_s);
    typeInto(u"eDbPassword"_s, password);
    click(u"btnCheckConnection"_s);
    QVERIFY2(result->text().startsWith(answer), qPrintable(result->text()));
    // The label's accessible name follows its text, so the result is read out as shown.
    QCOMPARE(spokenName(result), result->text());
    QCOMPARE(control<QLineEdit>(u"eDbPassword"_s)->hasFocus(), passwordBoxFocused);
    // The outcome appears only in the label, with no prompt raised.
    QVERIFY(m_prompts.shown().isEmpty());
}

QTEST_MAIN(TestSettingsDialog)
#include "tst_settingsdialog.moc"
