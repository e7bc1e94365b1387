// Every window of the desktop program as a user meets it: its texts are shown whole; assistive technology reads
// its title as its name and its labels as they are shown; Tab and Shift+Tab walk all of its controls and leave each.

#include "accessibility.h"
#include "layoutcheck.h"
#include "scriptedprompts.h"
#include "support/registerfixture.h"

#include "generation/generationrun.h"
#include "store/rows/airlineselection.h"
#include "ui/aboutdialog.h"
#include "ui/airlineeditor.h"
#include "ui/conditioneditor.h"
#include "ui/desktopprogram.h"
#include "ui/helpwindow.h"
#include "ui/mainwindow.h"
#include "ui/progressdialog.h"
#include "ui/settingsdialog.h"

#include <QFile>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Built at compile time by joining TARVEX_TEST_DATA_DIR with a relative path into the resources
// folder. The help row opens this file where it lies, so no copy of it is placed beside the test.
const QString kShippedHelpPage = QStringLiteral(TARVEX_TEST_DATA_DIR "/../../resources/Tarvex_Help.html");

} // namespace

// Runs four checks once for each window row. init builds a fresh app folder, register and
// DesktopProgram before every row, and cleanup destroys them after it, so no window state carries
// from one row to the next.
class EveryWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppFolder> m_folder;
    // Answers dialogs that would otherwise wait in a modal loop. The title check also requires
    // that showing a window raised no prompt here, and init clears it before each row.
    ScriptedPrompts m_prompts;
    RecordingOpener m_opener;
    std::unique_ptr<DesktopProgram> m_program;
    // Owned by the test rather than by the program; cleanup resets it first.
    std::unique_ptr<HelpWindow> m_help; // the page shipped with the sources, not one beside the test
    // Id of the SU airline that init adds with two conditions. showWindow selects it for the
    // airline editor and filters conditions by it for the rule editor.
    qint64 m_airlineId = 0;

    // One row per window, and per page of the settings window.
    static void addWindowRows() {
        // The column name must match the QFETCH in each test slot. Each row name is also the key
        // showWindow dispatches on, so a new row needs its own branch there; without one,
        // showWindow returns nullptr and the test's QVERIFY fails.
        QTest::addColumn<QString>("window");
        for (const char* window :
             {"main window", "airline editor", "rule editor, percent", "rule editor, sum", "settings 0", "settings 1",
              "settings 2", "settings 3", "About", "help", "progress", "completion dialog"})
            QTest::newRow(window) << QString::fromLatin1(window);
    }

    // Shows the window in the state its command leaves it in.
    QWidget* showWindow(const QString& window) {
        DesktopProgram& program = *m_program;
        RegisterStore& store = program.store();
        if (window == u"main window"_s)
            return &program.mainWindow();
        if (window == u"airline editor"_s) {
            // If the airline cannot be selected, returning nullptr fails the caller's QVERIFY
            // instead of showing an editor over some other row.
            if (!selectAirline(store.airlines(), m_airlineId))
                return nullptr;
            // The cursor is put into edit state before the editor shows, and the condition
            // controls are enabled, so the layout, label and Tab checks also cover those controls.
            store.airlines().edit();
            program.airlineEditor().setConditionControlsEnabled(true);
            program.airlineEditor().show();
            return &program.airlineEditor();
        }
        if (window.startsWith(u"rule editor"_s)) {
            TableCursor& conditions = store.conditions();
            // Only SU's two conditions pass the filter. The row whose name ends in "sum" selects
            // row 1 and the percent row selects row 0.
            conditions.setFilter(EqualsFilter{u"ComId"_s, m_airlineId});
            conditions.setFiltered(true);
            conditions.setCurrentRow(window.endsWith(u"sum"_s) ? 1 : 0);
            conditions.edit();
            program.conditionEditor().setAirlineId(m_airlineId);
            program.conditionEditor().show();
            return &program.conditionEditor();
        }
        if (window.startsWith(u"settings "_s)) {
            program.settings().show();
            auto* pages = program.settings().findChild<QTreeWidget*>(u"tvPages"_s);
            // The last character of the row name is the page index: "settings 2" gives digitValue
            // 2, the third top-level item of tvPages. Only pages 0 to 9 can be reached this way.
            pages->setCurrentItem(pages->topLevelItem(window.back().digitValue()));
            return &program.settings();
        }
        if (window == u"About"_s) {
            program.about().show();
            return &program.about();
        }
        if (window == u"help"_s) {
            // A new window for each help row, over the resources page; openHelp gets no parent.
            m_help = std::make_unique<HelpWindow>(kShippedHelpPage, m_prompts);
            m_help->openHelp(nullptr);
            return m_help.get();
        }
        if (window == u"progress"_s) {
            // Left mid-run with progress at 40, the state the running command shows.
            program.progress().runStarted();
            program.progress().progressChanged(40);
            return &program.progress();
        }
        if (window == u"completion dialog"_s) {
            // A real file is written first, so the Written result names a file that exists in the
            // files folder.
            const QString file = m_folder->filesDir() + u"/Tarvex-SmartFlow.txt"_s;
            writeFile(file, "script");
            program.progress().runStarted();
            program.progress().runEnded();
            RunResult result{RunResult::Status::Written, file, {}};
            result.kind = OutputKind::SmartFlow;
            m_prompts.whenDialog([](QDialog&) {}); // the test looks at it below, without its modal loop
            program.progress().showWritten(result);
            program.progress().show();
            return &program.progress();
        }
        // Unknown row names return nullptr, which fails the caller's QVERIFY.
        return nullptr;
    }

private slots:
    void init() {
        m_folder = std::make_unique<TempAppFolder>();
        // The header goes into the main window's title, so the title checks also see a longer,
        // Cyrillic title.
        m_folder->writeOptions(u"[params]\r\nheader=Агентство Восток\r\n"_s.toUtf8());
        {
            // The scope closes this store before DesktopProgram opens the same register.
            RegisterStore data;
            data.open(m_folder->appDir());
            // No contract date: an empty date box is one the keyboard must get out of.
            m_airlineId = addAirline(data, airline(u"SU"_s, u"Аэрофлот"_s),
                                     {percentCondition(u"Эконом"_s, "5"), sumCondition(u"Бизнес"_s, 10, u"EUR"_s)});
            addAirline(data, airline(u"S7"_s, u"Сибирь"_s));
        }
        // Clears the prompts recorded and scripted by the previous row; m_prompts outlives the
        // program.
        m_prompts.clear();
        m_program =
            std::make_unique<DesktopProgram>(AppFolder{m_folder->appDir(), AppFolderKind::Given}, m_prompts, m_opener);
        QVERIFY(m_program->store().isOpen());
    }
    void cleanup() {
        m_help.reset();
        if (m_program) {
            // Closes the editors that the editor rows left open before the program that owns them
            // is destroyed.
            m_program->airlineEditor().reject();
            m_program->conditionEditor().reject();
        }
        m_program.reset();
        m_folder.reset();
    }

    void textsAreShownWhole_data() { addWindowRows(); }
    void textsAreShownWhole() {
        QFETCH(QString, window);
        QWidget* shown = showWindow(window);
        QVERIFY(shown);
        const QStringList cut = textsNotShownWhole(shown);
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(u"; "_s)));
    }

    void nameIsTheTitle_data() { addWindowRows(); }
    void nameIsTheTitle() {
        QFETCH(QString, window);
        QWidget* shown = showWindow(window);
        QVERIFY(shown);
        QVERIFY(!shown->windowTitle().isEmpty());
        // The name assistive technology reads must be the title itself, and the title must not be
        // empty.
        QCOMPARE(spokenName(shown), shown->windowTitle());
        QVERIFY(m_prompts.shown().isEmpty());
    }

    void labelsAreReadAsShown_data() { addWindowRows(); }
    void labelsAreReadAsShown() {
        QFETCH(QString, window);
        QWidget* shown = showWindow(window);
        QVERIFY(shown);
        const QStringList wrong = labelsNotReadAsShown(shown);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u"; "_s)));
    }

    void tabWalksEveryControl_data() { addWindowRows(); }
    void tabWalksEveryControl() {
        QFETCH(QString, window);
        QWidget* shown = showWindow(window);
        QVERIFY(shown);
        // Both directions are walked over the same shown window. The key is prefixed to the fault
        // text, so a failure says which walk broke.
        for (bool forward : {true, false}) {
            const QString fault = focusWalkFault(shown, forward);
            QVERIFY2(fault.isEmpty(), qPrintable((forward ? u"Tab: "_s : u"Shift+Tab: "_s) + fault));
        }
    }
};

QTEST_MAIN(EveryWindowTest)
#include "tst_everywindow.moc"
