/*
 * Tests a progress window that shows a gauge while a generation run works and then turns into a
 * completion dialog with open-file, open-folder and OK buttons. ObservedProgressDialog wraps the
 * real dialog and takes a snapshot at each progressChanged call, so a real GenerationRun driving
 * it can be checked step by step. Before each test, init builds a temporary app folder, a shown
 * main window, cleared ScriptedPrompts and a fresh RecordingOpener, and hands all of them to a new
 * dialog. The completion dialog appears through showWritten. Checks on it live in a callback
 * registered with m_prompts.whenDialog, which receives the shown dialog.
 */
#include "generation/generationrun.h"
#include "settings/options.h"
#include "support/registerfixture.h"
#include "ui/progressdialog.h"
#include "ui/scriptedprompts.h"

#include <QDir>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace tarvex;
using namespace tarvex::testing;
using namespace Qt::StringLiterals;

namespace {

// Notes the window's state at each step of the gauge.
class ObservedProgressDialog : public ProgressDialog {
public:
    using ProgressDialog::ProgressDialog;

    // One snapshot per progressChanged call: the gauge value after the base class handled the
    // percent, whether the window was visible, and whether OK was enabled.
    struct Step {
        int gauge;
        bool visible;
        bool buttonsEnabled;
    };
    QList<Step> steps;

    // The base class runs first so the snapshot holds the value it just set, not the one before.
    void progressChanged(int percent) override {
        ProgressDialog::progressChanged(percent);
        steps << Step{gauge()->value(), isVisible(), button("btOK")->isEnabled()};
    }

    // Each lookup goes by object name, and findChild returns nullptr when no child has that name,
    // so these names must match the dialog's own.
    QProgressBar* gauge() const { return findChild<QProgressBar*>(u"PrBar"_s); }
    QLabel* completionLabel() const { return findChild<QLabel*>(u"Label1"_s); }
    QPushButton* button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }
    // This and buttonsDisabled are not negations of each other: with a mix of enabled and disabled
    // buttons both are false, so each one checks all three buttons.
    bool buttonsEnabled() const {
        return button("btOpenFile")->isEnabled() && button("btOpenFolder")->isEnabled() && button("btOK")->isEnabled();
    }
    bool buttonsDisabled() const {
        return !button("btOpenFile")->isEnabled() && !button("btOpenFolder")->isEnabled() &&
               !button("btOK")->isEnabled();
    }
};

} // namespace

class TestProgressDialog : public QObject {
    Q_OBJECT
private slots:
    // Runs before every test function. The main window gets a fixed geometry so
    // centredOnMainWindow has a known target, and reassigning a fresh RecordingOpener undoes
    // anything a test set, such as succeeds = false.
    void init() {
        m_folder = std::make_unique<TempAppFolder>();
        m_mainWindow = std::make_unique<QWidget>();
        m_mainWindow->setGeometry(100, 80, 742, 516);
        m_mainWindow->show();
        m_prompts.clear();
        m_opener = RecordingOpener();
        m_dialog =
            std::make_unique<ObservedProgressDialog>(m_folder->appDir(), m_opener, m_prompts, m_mainWindow.get());
    }
    // The dialog is a child of the main window, so it is reset first: deleting the window first
    // would let Qt delete the dialog under the unique_ptr that still owns it.
    void cleanup() {
        m_dialog.reset();
        m_mainWindow.reset();
        m_folder.reset();
    }

    // 352 by 101 is the window's size with no findings list; listsFindings relies on this height
    // when it checks whether the window grew.
    void layoutAndNames() {
        QCOMPARE(m_dialog->size(), QSize(352, 101));
        QVERIFY(m_dialog->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(m_dialog->windowTitle(), u"Генерируем файлы"_s);
        QCOMPARE(m_dialog->completionLabel()->text(), u"Процесс завершён. Выберите действие -"_s);
        QVERIFY(m_dialog->completionLabel()->font().bold());
        QCOMPARE(m_dialog->gauge()->geometry(), QRect(8, 35, 334, 17));
        QCOMPARE(m_dialog->button("btOpenFile")->text(), u"Открыть файл"_s);
        QCOMPARE(m_dialog->button("btOpenFolder")->text(), u"Открыть папку"_s);
        QCOMPARE(m_dialog->button("btOK")->text(), u"OK"_s);
        // Every button needs an icon, and an accessible name equal to its visible text.
        for (const char* name : {"btOpenFile", "btOpenFolder", "btOK"}) {
            QPushButton* button = m_dialog->button(name);
            QVERIFY2(!button->icon().isNull(), name);
            QCOMPARE(button->accessibleName(), button->text());
        }
    }

    // runStarted alone must show a non-modal, centred window at 0 with the completion label hidden
    // and all buttons off. A later progressChanged(37) sets both the value and the "37%" text.
    void runningShowsTheGaugeWithButtonsDisabled() {
        m_dialog->runStarted();
        QVERIFY(m_dialog->isVisible());
        QVERIFY(!m_dialog->isModal());
        QVERIFY(m_dialog->buttonsDisabled());
        QVERIFY(m_dialog->completionLabel()->isHidden());
        QCOMPARE(m_dialog->gauge()->value(), 0);
        QVERIFY(centredOnMainWindow());

        m_dialog->progressChanged(37);
        QCOMPARE(m_dialog->gauge()->value(), 37);
        QCOMPARE(m_dialog->gauge()->text(), u"37%"_s);
    }

    // The run ends at 50, yet the completion dialog must show 100 and the written path. It must
    // also recentre on where the main window now is, not where it was when the run started.
    void writtenFileShowsTheCompletionDialog() {
        const QString path = writeOutput(u"Tarvex-SmartFlow.txt"_s);
        m_dialog->runStarted();
        m_dialog->progressChanged(50);
        m_dialog->runEnded();
        QVERIFY(!m_dialog->isVisible());
        m_mainWindow->move(300, 200); // the completion dialog follows the main window
        bool shown = false;
        m_prompts.whenDialog([&](QDialog& dialog) {
            // True only when the dialog passed to the callback is this very dialog, not some other
            // one.
            shown = &dialog == m_dialog.get();
            QVERIFY(m_dialog->isVisible());
            QVERIFY(centredOnMainWindow());
            QVERIFY(m_dialog->buttonsEnabled());
            QVERIFY(m_dialog->completionLabel()->isVisible());
            QCOMPARE(m_dialog->gauge()->value(), 100);
            QCOMPARE(m_dialog->filePath(), path);
        });
        m_dialog->showWritten(written(OutputKind::SmartFlow, path));
        QVERIFY(shown);
    }

    void endedRunHidesTheWindow() {
        m_dialog->runStarted();
        m_dialog->progressChanged(20);
        m_dialog->runEnded();
        QVERIFY(!m_dialog->isVisible());
    }

    // Twenty-five airlines give the run enough work to report at least two steps. Every step must
    // come while the window is visible with OK disabled, with the gauge strictly rising and ending
    // at 100.
    void gaugeFollowsARealRun() {
        RegisterStore& data = m_folder->openStore();
        // Codes are zero-padded to two digits: index 3 gives "03", index 24 gives "24".
        for (int index = 0; index < 25; ++index)
            addAirline(data, airline(u"%1"_s.arg(index, 2, 10, QChar(u'0')), u"Airline %1"_s.arg(index)));
        const Options options(m_folder->appDir());
        GenerationRun run(data, options, *m_dialog);

        const RunResult result = run.run({OutputKind::AirlineList});
        QCOMPARE(result.status, RunResult::Status::Written);
        QVERIFY(m_dialog->steps.size() >= 2);
        // Starting at -1 lets a first step of 0 pass the strictly-greater check.
        int previous = -1;
        for (const auto& step : m_dialog->steps) {
            QVERIFY(step.visible);
            QVERIFY(!step.buttonsEnabled);
            QVERIFY(step.gauge > previous);
            previous = step.gauge;
        }
        QCOMPARE(m_dialog->steps.last().gauge, 100);
        QVERIFY(!m_dialog->isVisible()); // the main window shows the completion dialog once the run has returned
    }

    // The [group] section of the options names two outputs, so createAll writes two results. After
    // a run of all outputs the dialog stays hidden and no completion dialog is shown.
    void createAllRunShowsNoCompletionDialog() {
        RegisterStore& data = m_folder->openStore();
        addAirline(data, airline(u"SU"_s, u"Аэрофлот"_s));
        m_folder->writeOptions("[group]\r\n1=cbSF\r\n2=cbSFrmk\r\n");
        const Options options(m_folder->appDir());
        GenerationRun run(data, options, *m_dialog);

        const QList<RunResult> results = run.createAll();
        QCOMPARE(results.size(), 2);
        QVERIFY(!m_dialog->isVisible());
    }

    // The completion dialog of a script lists what the check found; other outputs list nothing.
    void completionDialogListsTheScriptsFindings_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("listed"); // pieces of the one finding line; empty: none listed
        QTest::addColumn<bool>("saysNone");
        // The expected start of the single finding line; its end is checked separately against the
        // finding's effect.
        const QStringList evil{u"Предупреждение · SU · Название (AirName) «Evil<XE ALL<SEND>>»: "_s};
        QTest::newRow("Smart Flow with a finding")
            << int(OutputKind::SmartFlow) << u"Evil<XE ALL<SEND>>"_s << evil << false;
        QTest::newRow("Smart Key with a finding")
            << int(OutputKind::SmartKey) << u"Evil<XE ALL<SEND>>"_s << evil << false;
        // No finding for this name, so the list stays hidden and the "none" label shows instead.
        QTest::newRow("clean Smart Flow") << int(OutputKind::SmartFlow) << u"Аэрофлот"_s << QStringList() << true;
        // An airline list never runs the check, so even a name that gives script findings shows
        // neither the list nor the "none" label.
        QTest::newRow("list of airlines")
            << int(OutputKind::AirlineList) << u"Evil<XE ALL<SEND>>"_s << QStringList() << false;
    }
    // The airline gets two percent conditions and the row's name, then a one-output run of the
    // row's kind. A pending count of 0 afterwards shows the registered callback was used up by
    // showWritten.
    void completionDialogListsTheScriptsFindings() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QStringList, listed);
        QFETCH(bool, saysNone);
        RegisterStore& data = m_folder->openStore();
        addAirline(data, airline(u"SU"_s, name),
                   {percentCondition(u"Эконом"_s, "5"), percentCondition(u"Бизнес"_s, "7")});
        const Options options(m_folder->appDir());
        GenerationRun run(data, options, *m_dialog);
        m_dialog->setFindings({}); // what an earlier script listed must not stay

        const RunResult result = run.run({OutputKind(kind)});
        QCOMPARE(result.status, RunResult::Status::Written);
        m_prompts.whenDialog([&](QDialog&) { listsFindings(result, listed, saysNone); });
        m_dialog->showWritten(result);
        QCOMPARE(m_prompts.pendingDialogs(), 0);
    }
    // The list is visible only when a finding is expected, and the label only when the row says
    // so. With findings, there is one line per finding in result.findings, and the first line
    // starts with the expected text and ends with the finding's effect.
    void listsFindings(const RunResult& result, const QStringList& listed, bool saysNone) {
        auto* list = m_dialog->findChild<QPlainTextEdit*>(u"mFindings"_s);
        auto* none = m_dialog->findChild<QLabel*>(u"lbNoFindings"_s);
        // On failure QVERIFY returns from this helper only; the caller's lambda and test go on.
        QVERIFY(list && none);
        QCOMPARE(list->isVisible(), !listed.isEmpty());
        QCOMPARE(none->isVisible(), saysNone);
        QCOMPARE(none->text(), u"Замечаний нет"_s);
        QCOMPARE(list->accessibleName(), u"Замечания к скрипту"_s);
        if (listed.isEmpty()) {
            // For "clean Smart Flow" the label shows, so the window must grow past 101. For "list
            // of airlines" nothing is added, so the height must stay at 101.
            QCOMPARE(m_dialog->height() > 101, saysNone);
            return;
        }
        QVERIFY(list->isReadOnly());
        const QStringList lines = list->toPlainText().split(u'\n');
        QCOMPARE(lines.size(), result.findings.size());
        QVERIFY2(lines.first().startsWith(listed.first()), qPrintable(lines.first()));
        QVERIFY(lines.first().endsWith(result.findings.first().effect));
        // An empty effect would make the endsWith check above pass for any line, so it is ruled
        // out here.
        QVERIFY(!result.findings.first().effect.isEmpty());
        // The list sits below the buttons, inside the grown window.
        QVERIFY(list->geometry().top() > m_dialog->findChild<QPushButton*>(u"btOK"_s)->geometry().bottom());
        // The grown window must hold the whole list, not clip it.
        QVERIFY(m_dialog->rect().contains(list->geometry()));
    }

    // A text cut to fit a workbook cell is told in the completion dialog.
    void completionDialogListsTheWorkbooksWarnings() {
        // A 40000-character comment is too long for a workbook cell, so the run cuts it and
        // reports exactly one warning. The same list widget shows that warning under its own
        // accessible name.
        RegisterStore& data = m_folder->openStore();
        addAirline(data, withComment(airline(u"SU"_s, u"Аэрофлот"_s), QString(40000, u'к')));
        const Options options(m_folder->appDir());
        GenerationRun run(data, options, *m_dialog);

        const RunResult result = run.run({OutputKind::Workbook});
        QCOMPARE(result.status, RunResult::Status::Written);
        QCOMPARE(result.warnings.size(), 1);
        bool listed = false;
        m_prompts.whenDialog([&](QDialog&) {
            auto* list = m_dialog->findChild<QPlainTextEdit*>(u"mFindings"_s);
            QVERIFY(list && list->isVisible());
            QCOMPARE(list->toPlainText(), result.warnings.first());
            QCOMPARE(list->accessibleName(), u"Предупреждения к файлу"_s);
            QVERIFY(m_dialog->rect().contains(list->geometry()));
            listed = true;
        });
        m_dialog->showWritten(result);
        QVERIFY(listed);
    }

    // Clicking open-file hands the absolute path to the opener, raises no prompt and closes the
    // dialog.
    void openFileOpensTheWrittenFile() {
        const QString path = writeOutput(u"Tarvex-SmartFlow.txt"_s);
        finish(path, [&] { QTest::mouseClick(m_dialog->button("btOpenFile"), Qt::LeftButton); });
        QCOMPARE(m_opener.opened, QStringList{path});
        QVERIFY(m_prompts.shown().isEmpty());
        QVERIFY(!m_dialog->isVisible());
    }

    // The file is removed inside the completion dialog, after it was shown, so the click finds it
    // gone. The opener is not called; one message names the file and, after a CRLF, its folder in
    // native separators.
    void openFileNamesTheMissingFileAndFolder() {
        const QString folder = m_folder->appDir() + u"scripts"_s;
        QDir().mkpath(folder);
        const QString path = writeOutput(u"scripts/Tarvex-SmartFlow-with-remarks.txt"_s);
        finish(path, [&] {
            QVERIFY(QFile::remove(path));
            QTest::mouseClick(m_dialog->button("btOpenFile"), Qt::LeftButton);
        });
        QVERIFY(m_opener.opened.isEmpty());
        QCOMPARE(m_prompts.shown().size(), 1);
        QCOMPARE(m_prompts.shown().first().kind, u"message"_s);
        QCOMPARE(m_prompts.shown().first().text, u"Файл Tarvex-SmartFlow-with-remarks.txt\r\nне найден в каталоге "_s +
                                                     QDir::toNativeSeparators(folder));
        QVERIFY(!m_dialog->isVisible());
    }

    // Open-folder passes the folder holding the written file, built here the same way as appDir
    // plus the subfolder.
    void openFolderOpensTheFolderOfTheWrittenFile() {
        const QString folder = m_folder->appDir() + u"Отчёты"_s;
        QDir().mkpath(folder);
        finish(writeOutput(u"Отчёты/Tarvex_comissions.xlsx"_s),
               [&] { QTest::mouseClick(m_dialog->button("btOpenFolder"), Qt::LeftButton); });
        QCOMPARE(m_opener.opened, QStringList{folder});
        QVERIFY(m_prompts.shown().isEmpty());
        QVERIFY(!m_dialog->isVisible());
    }

    // Enter presses the focused button, as Space does, not the dialog's default OK.
    void enterPressesTheFocusedButton() {
        const QString folder = m_folder->appDir() + u"Files"_s;
        QDir().mkpath(folder);
        // Focus goes to open-folder before Return is sent. An opened folder proves the focused
        // button handled the key rather than the default OK.
        finish(writeOutput(u"Files/Tarvex-SmartFlow.txt"_s), [&] {
            m_dialog->button("btOpenFolder")->setFocus();
            QTest::keyClick(m_dialog->button("btOpenFolder"), Qt::Key_Return);
        });
        QCOMPARE(m_opener.opened, QStringList{folder});
        QVERIFY(!m_dialog->isVisible());
    }

    // OK opens nothing, asks nothing and ends the dialog as accepted.
    void okClosesWithoutOpening() {
        finish(writeOutput(u"Tarvex-SmartFlow.txt"_s),
               [&] { QTest::mouseClick(m_dialog->button("btOK"), Qt::LeftButton); });
        QVERIFY(m_opener.opened.isEmpty());
        QVERIFY(m_prompts.shown().isEmpty());
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    }

    void desktopThatCannotOpenIsReported_data() {
        QTest::addColumn<QString>("buttonName");
        QTest::addColumn<QString>("text");
        // %1 is filled with the app folder's absolute path in native separators.
        QTest::newRow("file") << u"btOpenFile"_s << u"Не удалось открыть файл\r\n%1/Files/Tarvex-Rules.txt"_s;
        QTest::newRow("folder") << u"btOpenFolder"_s << u"Не удалось открыть папку\r\n%1/Files"_s;
    }
    void desktopThatCannotOpenIsReported() {
        QFETCH(QString, buttonName);
        QFETCH(QString, text);
        // With the opener set to fail, either button must report an error naming the file or the
        // folder it tried.
        m_opener.succeeds = false;
        finish(writeOutput(u"Files/Tarvex-Rules.txt"_s),
               [&] { QTest::mouseClick(m_dialog->button(buttonName.toLatin1().constData()), Qt::LeftButton); });
        QCOMPARE(m_prompts.shown().size(), 1);
        QCOMPARE(m_prompts.shown().first().kind, u"error"_s);
        const QString appFolder = QDir::toNativeSeparators(QDir(m_folder->appDir()).absolutePath());
        QCOMPARE(m_prompts.shown().first().text, text.arg(appFolder));
        QVERIFY(!m_dialog->isVisible());
    }

private:
    // Give or take a pixel of rounding.
    bool centredOnMainWindow() const {
        // Centres may differ by up to two pixels in total: an offset of (1, 1) passes, (2, 1)
        // fails.
        return (m_dialog->geometry().center() - m_mainWindow->geometry().center()).manhattanLength() <= 2;
    }
    // The absolute path is returned so it matches the path the dialog stores and reports.
    QString writeOutput(const QString& relativePath) const {
        const QString path = m_folder->appDir() + relativePath;
        writeFile(path, "content\r\n");
        return QFileInfo(path).absoluteFilePath();
    }
    // The kind is set apart from the braced initialiser.
    static RunResult written(OutputKind kind, const QString& path) {
        RunResult result{RunResult::Status::Written, path, {}};
        result.kind = kind;
        return result;
    }
    // A run that wrote the file, then the completion dialog, in which `act` runs.
    void finish(const QString& path, const std::function<void()>& act) {
        // runStarted then runEnded with no progress leaves the dialog where a finished run leaves
        // it. `act` then runs inside the completion dialog, and `shown` records that the dialog
        // was visible when it did.
        m_dialog->runStarted();
        m_dialog->runEnded();
        bool shown = false;
        m_prompts.whenDialog([&](QDialog&) {
            shown = m_dialog->isVisible();
            act();
        });
        m_dialog->showWritten(written(OutputKind::SmartFlow, path));
        QVERIFY(shown);
    }

    // Declared in creation order, so by default the dialog would also be destroyed first; cleanup
    // resets them explicitly anyway.
    std::unique_ptr<TempAppFolder> m_folder;
    std::unique_ptr<QWidget> m_mainWindow;
    ScriptedPrompts m_prompts;
    RecordingOpener m_opener;
    std::unique_ptr<ObservedProgressDialog> m_dialog;
};

QTEST_MAIN(TestProgressDialog)
#include "tst_progressdialog.moc"
