// The main window with real widgets over a register in a temporary app folder.

#include "accessibility.h"
#include "generation/generationrun.h"
#include "generation/outputname.h"
#include "store/registerstore.h"
#include "support/registerfixture.h"
#include "support/registerlock.h"
#include "support/storesql.h"
#include "typing.h"
#include "ui/airlineeditor.h"
#include "ui/airlinegrid.h"
#include "ui/conditioneditor.h"
#include "ui/mainwindow.h"
#include "ui/scriptedprompts.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;
using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Records what the main window shows of its runs instead of the progress window.
class RecordingRun : public RunDisplay {
public:
    // Counts runStarted calls and keeps the path of each showWritten call. Tests expect one start
    // per single command, two when Create all writes two files, and no shown file when no
    // completion dialog follows.
    void runStarted() override { ++started; }
    void showWritten(const RunResult& result) override { shownFiles << result.filePath; }
    int started = 0;
    QStringList shownFiles; // the files of the completion dialogs, in order
};

// A main window as the program makes it, with the airline editor it opens and a test
// double for the progress window.
struct Window {
    // Members are built in declaration order: store, prompts and run exist before main uses them,
    // and conditionEditor exists before airlineEditor receives it. Reordering the declarations
    // below would hand out objects not yet built.
    explicit Window(const QString& appDir)
        : main(appDir, store, prompts)
        , conditionEditor(store, prompts, &main)
        , airlineEditor(store, conditionEditor, prompts, &main) {
        // Only the airline editor and the run display are given; the other slots are nullptr in
        // these tests.
        main.setCompanions({&airlineEditor, nullptr, &run, nullptr, nullptr});
    }

    template <class T>
    T* find(const QString& name) {
        // A missing object is named in the log before the nullptr goes back, so a renamed
        // objectName shows up there as well as in the failed check.
        T* found = main.findChild<T*>(name);
        if (!found)
            qWarning("no %s", qPrintable(name));
        return found;
    }
    QLineEdit* searchBox() { return find<QLineEdit>(u"eSearchBox"_s); }
    QTableView* grid() { return find<QTableView>(u"grMain"_s); }
    QAction* action(const QString& name) { return find<QAction>(name); }
    // Dereferences without a check: a missing label name fails here, after find's warning.
    QString panel(const QString& name) { return find<QLabel>(name)->text(); }
    int rows() { return grid()->model()->rowCount(); }
    // Reads the store's cursor, not the grid model, so it lists the airlines the current search or
    // filter keeps, in the cursor's order. For example, the search register gives KL, LH, S7, SU,
    // UT, XX.
    QStringList shownCodes() {
        QStringList codes;
        TableCursor& airlines = store.airlines();
        const int code = airlines.table().columnIndex(u"AirCode");
        for (int row = 0; row < airlines.recordCount(); ++row)
            codes << airlines.valueAt(row, code).toString();
        return codes;
    }

    RegisterStore store;
    ScriptedPrompts prompts;
    RecordingRun run;
    MainWindow main;
    ConditionEditor conditionEditor;
    AirlineEditor airlineEditor;
};

// Scans rows for the one whose column 0 equals id, then edits, sets and posts just that column. If
// no row matches, nothing changes, and the cursor is left on the last row.
void setMemo(RegisterStore& store, qint64 id, const QString& column, const QString& text) {
    TableCursor& airlines = store.airlines();
    for (int row = 0; row < airlines.recordCount(); ++row) {
        airlines.setCurrentRow(row);
        if (airlines.value(0).toLongLong() == id) {
            airlines.edit();
            airlines.setValue(column, text);
            airlines.post();
            return;
        }
    }
}

// An invalid QVariant from sqlValue becomes -1, so a failed query cannot pass for a count of 0.
int countRows(RegisterStore& store, const QString& statement, qint64 id) {
    const QVariant count = sqlValue(store, statement, {id});
    return count.isValid() ? count.toInt() : -1;
}

QStringList filesIn(const QString& folder) {
    // File names only, sorted by name, so tests can compare against an ordered list.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

// Each test fills the register in m_folder through a store of its own and then opens windows with
// openWindow. The windows live in the test's scope, so they are destroyed before cleanup removes
// the folder.
class MainWindowTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppFolder> m_folder;

    // Six airlines: four with an "s" somewhere in a searched column, two with "su".
    void addSearchRegister() {
        // The store is closed when the function returns, before any window opens the register.
        RegisterStore store;
        store.open(m_folder->appDir());
        addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s, u"555"_s), {percentCondition(u"Все рейсы"_s, "5")});
        addAirline(store, airline(u"S7"_s, u"Сибирь"_s, u"421"_s));
        addAirline(store, airline(u"LH"_s, u"Lufthansa"_s, u"220"_s));
        addAirline(store, airline(u"UT"_s, u"ЮТэйр"_s, u"298"_s));
        addAirline(store, airline(u"KL"_s, u"KLM"_s, u"074"_s));
        // The "s" comes from the name. The Comment set below is the only place the Cyrillic search
        // row finds, so that row depends on this memo.
        const qint64 susi = addAirline(store, airline(u"XX"_s, u"Susi Air"_s, u"999"_s));
        setMemo(store, susi, u"Comment"_s, u"малая авиация"_s);
    }

    // Wide enough for the toolbar even where the desktop has no icons and the buttons show their captions.
    std::unique_ptr<Window> openWindow() {
        auto window = std::make_unique<Window>(m_folder->appDir());
        // The height is the same in every test; the width is changed only by
        // gridShowsTheDescribedColumns.
        window->main.resize(1400, 516);
        window->main.show();
        return window;
    }

private slots:
    void init() {
        m_folder = std::make_unique<TempAppFolder>();
        QVERIFY(m_folder->isValid());
    }
    void cleanup() { m_folder.reset(); }

    void startUpFillsTheStatusBar() {
        addSearchRegister();
        auto window = openWindow();
        QCOMPARE(window->panel(u"statusAirlineCount"_s), u"Авиакомпаний: 6"_s);
        // The date panel holds the short date followed by six spaces.
        QCOMPARE(window->panel(u"statusDate"_s), shortDateText(QDate::currentDate()) + u"      "_s);
        QVERIFY(window->panel(u"statusHint"_s).isEmpty());
        QCOMPARE(window->rows(), 6);
        QCOMPARE(window->shownCodes(), QStringList({u"KL"_s, u"LH"_s, u"S7"_s, u"SU"_s, u"UT"_s, u"XX"_s}));
        // QTRY because focus reaches the search box only after events are processed.
        QTRY_COMPARE(window->main.focusWidget(), window->searchBox());
        QVERIFY(window->prompts.shown().isEmpty());

        // The count is the register's: a search does not change it.
        QTest::keyClicks(window->searchBox(), u"zzz"_s);
        // "zzz" matches none of the six, yet the panel still counts six.
        QCOMPARE(window->rows(), 0);
        QCOMPARE(window->panel(u"statusAirlineCount"_s), u"Авиакомпаний: 6"_s);
    }

    // Contracts and conditions that end within the days of the settings, or have ended, mark
    // their airline's code, are counted, and one command shows only those airlines.
    void endingAirlinesAreMarkedCountedAndShownAlone() {
        // EK's condition ended a year ago and S7's ends in 30 days. SU's contract date, set by SQL
        // below, is in 5 days, and UT has no dates. With the default days, EK and SU count (2).
        // With expirydays=30, S7 joins them (3). So the default lies at 5 days or more and under
        // 30.
        const QDate today = QDate::currentDate();
        {
            RegisterStore store;
            store.open(m_folder->appDir());
            addAirline(store, airline(u"EK"_s, u"Эмирейтс"_s),
                       {inForce(percentCondition(u"прошлый год"_s, "5"), {}, today.addDays(-365))});
            const qint64 su = addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"все"_s, "5")});
            addAirline(store, airline(u"S7"_s, u"Сибирь"_s),
                       {inForce(percentCondition(u"весна"_s, "5"), {}, today.addDays(30))});
            addAirline(store, airline(u"UT"_s, u"ЮТэйр"_s));
            // DogDate is written as "yyyy-MM-dd 00:00:00" straight into tbMain, because addAirline
            // sets no contract date here.
            QVERIFY(runSql(store, u"UPDATE tbMain SET DogDate = ? WHERE id = ?"_s,
                           {today.addDays(5).toString(Qt::ISODate) + u" 00:00:00"_s, su}));
        }
        auto window = openWindow();
        QCOMPARE(window->panel(u"statusEnding"_s), u"Истекают сроки: 2"_s);
        QCOMPARE(window->shownCodes(), (QStringList{u"EK"_s, u"S7"_s, u"SU"_s, u"UT"_s}));
        window->grid()->setCurrentIndex(window->grid()->model()->index(3, 0)); // UT: no highlight on the others
        const QImage cells = window->grid()->viewport()->grab().toImage();
        const auto codeColour = [&](int row) {
            const QRect cell = window->grid()->visualRect(window->grid()->model()->index(row, 0));
            // Reads one pixel near the bottom-left corner of the code cell: two pixels in from the
            // left, three up from the bottom.
            return QColor(cells.pixel(cell.topLeft() + QPoint(2, cell.height() - 3)));
        };
        // Row 0 is EK (ended) and row 2 is SU (ending soon). Row 1, S7, is outside the default
        // days, so its code is not marked.
        QCOMPARE(codeColour(0), AirlineGrid::kEndedColour);
        QCOMPARE(codeColour(2), AirlineGrid::kEndingSoonColour);
        QVERIFY(codeColour(1) != AirlineGrid::kEndingSoonColour && codeColour(1) != AirlineGrid::kEndedColour);

        // The action toggles: the first trigger shows only EK and SU, and the second turns it off
        // and brings back all four.
        window->action(u"acShowEnding"_s)->trigger();
        QCOMPARE(window->shownCodes(), (QStringList{u"EK"_s, u"SU"_s}));
        QVERIFY(window->action(u"acShowEnding"_s)->isChecked());
        window->action(u"acShowEnding"_s)->trigger();
        QCOMPARE(window->rows(), 4);

        // More days in the settings take in the condition that ends in a month.
        m_folder->writeOptions("[params]\r\nexpirydays=30\r\n");
        auto longer = openWindow();
        QCOMPARE(longer->panel(u"statusEnding"_s), u"Истекают сроки: 3"_s);
    }

    // The generation commands write as of the day in the toolbar, today unless changed.
    void outputsAreWrittenAsOfTheToolbarDay() {
        {
            RegisterStore store;
            store.open(m_folder->appDir());
            addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s),
                       {inForce(percentCondition(u"весна"_s, "5"), QDate(2027, 3, 1), QDate(2027, 5, 31))});
        }
        // Create all writes only the group's one entry. With the flow date option set, the file
        // name ends with the toolbar day in dd.MM.yyyy form.
        m_folder->writeOptions("[flow]\r\ndate=1\r\n[group]\r\n1=cbSF\r\n");
        auto window = openWindow();
        auto* day = window->find<QDateEdit>(u"eOnDate"_s);
        QCOMPARE(day->date(), QDate::currentDate());
        // Set to the first day of the condition's validity; on the current day the airline would
        // be left out, as the check below notes.
        day->setDate(QDate(2027, 3, 1));
        window->action(u"acCreateAll"_s)->trigger();
        const QString written = m_folder->filesDir() + u"/Tarvex-SmartFlow_01.03.2027.txt"_s;
        QCOMPARE(filesIn(m_folder->filesDir()), QStringList{QFileInfo(written).fileName()});
        QVERIFY(readFile(written).contains(u"Аэрофлот"_s.toUtf8())); // today the airline would be left out
    }

    void statusPanelOneShowsHints() {
        auto window = openWindow();
        // Sent straight to the main window, as hovering a control with a status tip would.
        QStatusTipEvent tip(u"Удалить авиакомпанию"_s);
        QApplication::sendEvent(&window->main, &tip);
        QCOMPARE(window->panel(u"statusHint"_s), u"Удалить авиакомпанию"_s);
    }

    void titleCarriesTheHeader_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("title");
        const QString base = u"Tarvex - агентская комиссия авиакомпаний"_s;
        QTest::newRow("no options.ini") << QByteArray() << base;
        QTest::newRow("empty header") << QByteArray("[params]\r\nheader=\r\n") << base;
        QTest::newRow("header") << u"[params]\r\nheader=Агентство Восток\r\n"_s.toUtf8()
                                << u"Агентство Восток | "_s + base;
    }
    void titleCarriesTheHeader() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, title);
        if (!ini.isEmpty())
            m_folder->writeOptions(ini);
        auto window = openWindow();
        QCOMPARE(window->main.windowTitle(), title);
    }

    void gridFontFollowsMainfont_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<int>("points");
        // With no options file the grid uses 8 points.
        QTest::newRow("default") << QByteArray() << 8;
        QTest::newRow("12") << QByteArray("[params]\r\nmainfont=12\r\n") << 12;
    }
    void gridFontFollowsMainfont() {
        QFETCH(QByteArray, ini);
        QFETCH(int, points);
        addSearchRegister();
        if (!ini.isEmpty())
            m_folder->writeOptions(ini);
        auto window = openWindow();
        QTableView* grid = window->grid();
        QCOMPARE(grid->font().pointSize(), points);
        // The header keeps 8-point bold type whatever mainfont says.
        QCOMPARE(grid->horizontalHeader()->font().pointSize(), 8);
        QVERIFY(grid->horizontalHeader()->font().bold());
        // Every row holds two lines of the data's type: the designed 34 pixels at the usual size, more for larger type.
        const int twoLines = 2 * QFontMetrics(grid->font()).lineSpacing() + 1; // and the grid line
        QVERIFY2(grid->rowHeight(0) >= twoLines, qPrintable(u"%1 < %2"_s.arg(grid->rowHeight(0)).arg(twoLines)));
        // Row 5 is the last of six: every row gets the same height, not only the first.
        QCOMPARE(grid->rowHeight(5), grid->rowHeight(0));
        if (points == 8)
            QCOMPARE(grid->rowHeight(0), 34);
    }

    void gridShowsTheDescribedColumns() {
        addSearchRegister();
        auto window = openWindow();
        QTableView* grid = window->grid();
        QHeaderView* titles = grid->horizontalHeader();
        QStringList shown;
        // Walks the header in visual order, so moved columns are listed where they are shown;
        // hidden columns are skipped.
        for (int visual = 0; visual < titles->count(); ++visual) {
            const int logical = titles->logicalIndex(visual);
            if (!grid->isColumnHidden(logical))
                shown << grid->model()->headerData(logical, Qt::Horizontal).toString();
        }
        QCOMPARE(shown,
                 QStringList({u"Код"_s, u"IATA"_s, u"Название"_s, u"BSP"_s, u"Комиссия"_s, u"Сервисный сбор"_s}));
        QCOMPARE(grid->palette().color(QPalette::AlternateBase), QColor(255, 251, 240));
        QVERIFY(grid->alternatingRowColors());
        QVERIFY(grid->wordWrap());

        // The columns fill the width, whatever it is.
        for (int width : {742, 1000, 500}) {
            window->main.resize(width, 516);
            QCoreApplication::processEvents();
            int total = 0;
            for (int logical = 0; logical < titles->count(); ++logical)
                total += grid->isColumnHidden(logical) ? 0 : grid->columnWidth(logical);
            QCOMPARE(total, grid->viewport()->width());
        }
    }

    // Assistive technology meets the grid as it is shown: six columns in their order, with their titles.
    void gridIsReadAsShown() {
        addSearchRegister();
        auto window = openWindow();
        QCOMPARE(columnTitlesRead(window->grid()),
                 QStringList({u"Код"_s, u"IATA"_s, u"Название"_s, u"BSP"_s, u"Комиссия"_s, u"Сервисный сбор"_s}));
        QAccessibleTableInterface* table = QAccessible::queryAccessibleInterface(window->grid())->tableInterface();
        QCOMPARE(table->rowCount(), 6);
        QStringList firstRow;
        for (int column = 0; column < 3; ++column)
            firstRow << table->cellAt(0, column)->text(QAccessible::Name);
        // Row 0 is KL because rows are ordered by code: code, IATA number, then name.
        QCOMPARE(firstRow, QStringList({u"KL"_s, u"074"_s, u"KLM"_s}));
    }

    // The count is the register's: it follows adding and deleting, never the search.
    void airlineCountFollowsAddingAndDeleting() {
        addSearchRegister();
        auto window = openWindow();
        const auto count = [&] { return window->panel(u"statusAirlineCount"_s); };
        QCOMPARE(count(), u"Авиакомпаний: 6"_s);

        // This lambda hides the fixture's addAirline inside the test. Its prompt handler runs when
        // the editor dialog opens: it types the code ZZ and then saves or rejects.
        const auto addAirline = [&](bool save) {
            window->prompts.whenDialog([&, save](QDialog&) {
                QTest::keyClicks(window->airlineEditor.findChild<QLineEdit*>(u"eAirCode"_s), u"ZZ"_s);
                if (save)
                    QTest::mouseClick(window->airlineEditor.findChild<QPushButton*>(u"btnSave"_s), Qt::LeftButton);
                else
                    window->airlineEditor.reject();
            });
            window->action(u"acAddAirComp"_s)->trigger();
        };
        // A rejected editor adds nothing, so the count stays at 6.
        addAirline(false);
        QCOMPARE(count(), u"Авиакомпаний: 6"_s);
        addAirline(true);
        QCOMPARE(window->rows(), 7);
        QCOMPARE(count(), u"Авиакомпаний: 7"_s);

        // "su" keeps SU and XX (Susi Air). Deleting one drops the grid from 2 rows to 1 and the
        // count from 7 to 6.
        QTest::keyClicks(window->searchBox(), u"su"_s);
        QCOMPARE(window->rows(), 2);
        // Queued before the command so the delete confirmation gets Yes.
        window->prompts.answerNext(UserPrompts::Answer::Yes);
        window->action(u"acDelAirComp"_s)->trigger();
        QCOMPARE(window->rows(), 1);
        QCOMPARE(count(), u"Авиакомпаний: 6"_s);
    }

    void searchNarrowsAndBackspaceOrClearRestores() {
        addSearchRegister();
        auto window = openWindow();
        QLineEdit* box = window->searchBox();

        // "s" matches LH (Lufthansa), S7, SU and XX; KL and UT have no "s" in a searched column.
        QTest::keyClick(box, 's');
        QCOMPARE(window->shownCodes(), QStringList({u"LH"_s, u"S7"_s, u"SU"_s, u"XX"_s}));
        QTest::keyClick(box, 'u');
        QCOMPARE(window->shownCodes(), QStringList({u"SU"_s, u"XX"_s}));
        QCOMPARE(window->rows(), 2);

        // Backspace clears the whole search, not one character.
        QTest::keyClick(box, Qt::Key_Backspace);
        QVERIFY(box->text().isEmpty());
        QCOMPARE(window->rows(), 6);

        QTest::keyClicks(box, u"su"_s);
        QCOMPARE(window->rows(), 2);
        QAction* clear = window->find<QAction>(u"eSearchBoxClear"_s);
        QCOMPARE(clear->toolTip(), u"отменить фильтр"_s);
        clear->trigger();
        QVERIFY(box->text().isEmpty());
        QCOMPARE(window->rows(), 6);
        QVERIFY(window->prompts.shown().isEmpty());
    }

    void searchFollowsTheBoxText() {
        addSearchRegister();
        auto window = openWindow();
        QLineEdit* box = window->searchBox();
        QTest::keyClicks(box, u"sux"_s);
        QCOMPARE(window->rows(), 0);
        // Deleting the last character with Delete (not Backspace) searches for what is left.
        QTest::keyClick(box, Qt::Key_Left);
        QTest::keyClick(box, Qt::Key_Delete);
        QCOMPARE(box->text(), u"su"_s);
        QCOMPARE(window->rows(), 2);
        box->selectAll();
        box->insert(u"lufT"_s); // as a paste does
        QCOMPARE(window->shownCodes(), QStringList({u"LH"_s}));
    }

    void searchTakesTextLiterally_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("codes");
        // Each row's text must find only the airline that holds it literally: "%" and "_" must not
        // act as wildcards, and the apostrophe must not end the search text.
        QTest::newRow("apostrophe") << u"'"_s << QStringList({u"OB"_s});
        QTest::newRow("per cent") << u"%"_s << QStringList({u"PC"_s});
        QTest::newRow("underscore") << u"_"_s << QStringList({u"UN"_s});
        // Capitals find the name written in mixed case. The small letters appear only in XX's
        // Comment, set by setMemo.
        QTest::newRow("Cyrillic in capitals") << u"АЭРОФЛОТ"_s << QStringList({u"SU"_s});
        QTest::newRow("Cyrillic in small letters") << u"малая"_s << QStringList({u"XX"_s});
    }
    void searchTakesTextLiterally() {
        QFETCH(QString, typed);
        QFETCH(QStringList, codes);
        addSearchRegister();
        {
            RegisterStore store;
            store.open(m_folder->appDir());
            addAirline(store, airline(u"OB"_s, u"O'Brien Air"_s));
            const qint64 percent = addAirline(store, airline(u"PC"_s, u"Percent Air"_s));
            // The only "%" in the register is in this column, so the per cent row finds PC through
            // it.
            setMemo(store, percent, u"Commision"_s, u"7.5%\r"_s);
            addAirline(store, airline(u"UN"_s, u"Under_Score"_s));
        }
        auto window = openWindow();
        typeText(window->searchBox(), typed);
        QCOMPARE(window->searchBox()->text(), typed);
        QCOMPARE(window->shownCodes(), codes);
        QVERIFY(window->prompts.shown().isEmpty());
    }

    void addingClearsTheSearchAndOpensTheEditor() {
        addSearchRegister();
        auto window = openWindow();
        QTest::keyClicks(window->searchBox(), u"su"_s);
        bool shown = false;
        QString searchText = u"not seen"_s;
        TableCursor::State state = TableCursor::State::Inactive;
        int rows = 0;
        // Records the state while the editor is open. The search is already cleared and the cursor
        // is in Insert, with seven rows (six airlines and the new one). Rejecting brings back
        // Browse and six rows.
        window->prompts.whenDialog([&](QDialog&) {
            shown = true;
            searchText = window->searchBox()->text();
            state = window->store.airlines().state();
            rows = window->rows();
            window->airlineEditor.reject();
        });
        window->action(u"acAddAirComp"_s)->trigger();
        QVERIFY(shown);
        QVERIFY(searchText.isEmpty());
        QCOMPARE(state, TableCursor::State::Insert);
        QCOMPARE(rows, 7); // every airline and the new row
        QCOMPARE(window->store.airlines().state(), TableCursor::State::Browse);
        QCOMPARE(window->rows(), 6);
    }

    void editingKeepsTheSearch() {
        addSearchRegister();
        auto window = openWindow();
        QTest::keyClicks(window->searchBox(), u"su"_s);
        bool shown = false;
        TableCursor::State state = TableCursor::State::Inactive;
        window->prompts.whenDialog([&](QDialog&) {
            shown = true;
            state = window->store.airlines().state();
            window->airlineEditor.reject();
        });
        // Return on the grid edits the current row. The cursor is in Edit while the dialog is
        // open, and afterwards the search and its two rows remain.
        QTest::keyClick(window->grid(), Qt::Key_Return);
        QVERIFY(shown);
        QCOMPARE(state, TableCursor::State::Edit);
        QCOMPARE(window->searchBox()->text(), u"su"_s);
        QCOMPARE(window->store.airlines().state(), TableCursor::State::Browse);
        QCOMPARE(window->rows(), 2);
    }

    // The editors mark what the scripts would refuse, with the settings the scripts are written with.
    void editorsCheckWithTheStoredSettings_data() {
        QTest::addColumn<QByteArray>("options");
        QTest::addColumn<QString>("mark");
        QTest::newRow("no settings file") << QByteArray() << u"error"_s;
        // The same remark "RM <SEND>" is marked as an error by default and only as a warning when
        // remarkcommands=1.
        QTest::newRow("commands allowed in remarks") << QByteArray("[script]\r\nremarkcommands=1\r\n") << u"warning"_s;
    }
    void editorsCheckWithTheStoredSettings() {
        QFETCH(QByteArray, options);
        QFETCH(QString, mark);
        if (!options.isEmpty())
            m_folder->writeOptions(options);
        {
            RegisterStore store;
            store.open(m_folder->appDir());
            addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"Все рейсы"_s, "5", u"RM <SEND>"_s)});
        }
        auto window = openWindow();
        QString shown = u"not opened"_s;
        // Handlers are queued in the order the dialogs open. The first, for the airline editor,
        // clicks btnEdit to open the condition editor. The second reads the remark field's finding
        // there.
        window->prompts.whenDialog([&](QDialog&) {
            QTest::mouseClick(window->airlineEditor.findChild<QAbstractButton*>(u"btnEdit"_s), Qt::LeftButton);
        });
        window->prompts.whenDialog([&](QDialog&) {
            shown = window->conditionEditor.findChild<QWidget*>(u"eRemarks"_s)->property("finding").toString();
        });
        window->action(u"acEditRules"_s)->trigger();
        QCOMPARE(shown, mark);
    }

    void deleteAsksAndRemovesTheAirlineWithItsRows() {
        RegisterStore seed;
        seed.open(m_folder->appDir());
        addAirline(seed, airline(u"AA"_s, u"American"_s));
        const qint64 doomed =
            addAirline(seed, airline(u"BB"_s, u"Бета Авиа"_s),
                       {percentCondition(u"Все рейсы"_s, "5"), sumCondition(u"Бизнес"_s, 10, u"EUR"_s)});
        addAirline(seed, airline(u"CC"_s, u"Charlie"_s));
        // A fee row for the same airline, so deletion is checked across tbMain, tbComm and tbFee.
        seed.fees().insert();
        seed.fees().setValue(u"FeeId", doomed);
        seed.fees().setValue(u"FeeCondition", u"сбор"_s);
        seed.fees().post();

        auto window = openWindow();
        // Row 1 is BB in code order.
        window->grid()->selectRow(1);
        QCOMPARE(window->store.airlines().text(u"AirCode"), u"BB"_s);

        // Answering No shows the question but deletes nothing: all three codes and both conditions
        // remain.
        window->prompts.answerNext(UserPrompts::Answer::No);
        window->action(u"acDelAirComp"_s)->trigger();
        QCOMPARE(window->prompts.shown().size(), 1);
        const ScriptedPrompts::Shown question = window->prompts.shown().first();
        QCOMPARE(question.kind, u"yesno"_s);
        QCOMPARE(question.title, u"Удаление авиакомпании"_s);
        QCOMPARE(question.text.split(u'\n'),
                 QStringList({u"Вы действительно хотите удалить информацию об авиакомпании?"_s,
                              u"Название - Бета Авиа"_s, u"Код - BB"_s}));
        QCOMPARE(window->shownCodes(), QStringList({u"AA"_s, u"BB"_s, u"CC"_s}));
        QCOMPARE(countRows(window->store, u"SELECT COUNT(*) FROM tbComm WHERE ComId = ?"_s, doomed), 2);

        window->prompts.answerNext(UserPrompts::Answer::Yes);
        window->action(u"acDelAirComp"_s)->trigger();
        QCOMPARE(window->shownCodes(), QStringList({u"AA"_s, u"CC"_s}));
        QCOMPARE(countRows(window->store, u"SELECT COUNT(*) FROM tbMain WHERE id = ?"_s, doomed), 0);
        QCOMPARE(countRows(window->store, u"SELECT COUNT(*) FROM tbComm WHERE ComId = ?"_s, doomed), 0);
        QCOMPARE(countRows(window->store, u"SELECT COUNT(*) FROM tbFee WHERE FeeId = ?"_s, doomed), 0);
        // After deletion the cursor moves to CC, which is now row 1 of the grid.
        QCOMPARE(window->store.airlines().text(u"AirCode"), u"CC"_s);
        // QTRY because the grid's current index follows the cursor only after events are
        // processed.
        QTRY_COMPARE(window->grid()->currentIndex().row(), 1);
    }

    void editAndDeleteNeedAnAirline() {
        addSearchRegister();
        auto window = openWindow();
        QAction* edit = window->action(u"acEditRules"_s);
        QAction* remove = window->action(u"acDelAirComp"_s);
        QVERIFY(edit->isEnabled() && remove->isEnabled());
        // No airline matches, so both commands go off. Backspace clears the whole search, which
        // turns them back on.
        QTest::keyClicks(window->searchBox(), u"nothing like it"_s);
        QVERIFY(!edit->isEnabled() && !remove->isEnabled());
        QTest::keyClick(window->searchBox(), Qt::Key_Backspace);
        QVERIFY(edit->isEnabled() && remove->isEnabled());
    }

    void emptyRegisterHasNothingToEdit() {
        auto window = openWindow();
        QCOMPARE(window->panel(u"statusAirlineCount"_s), u"Авиакомпаний: 0"_s);
        QVERIFY(!window->action(u"acEditRules"_s)->isEnabled());
        QVERIFY(!window->action(u"acDelAirComp"_s)->isEnabled());
        QVERIFY(window->action(u"acAddAirComp"_s)->isEnabled());
    }

    void everyGenerationCommandClearsTheSearch_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("asksForRemarks");
        // Only acCreateSmartFlow and acCreateRules ask about remarks. The test queues a No for
        // them alone, and pendingAnswers of 0 proves the question came exactly when expected.
        QTest::newRow("Smart Flow") << u"acCreateSmartFlow"_s << true;
        QTest::newRow("Smart Key") << u"acCreateRules"_s << true;
        QTest::newRow("Excel") << u"acCreateExcell"_s << false;
        QTest::newRow("CSV") << u"acExportAir"_s << false;
        QTest::newRow("Create all") << u"acCreateAll"_s << false;
    }
    void everyGenerationCommandClearsTheSearch() {
        QFETCH(QString, command);
        QFETCH(bool, asksForRemarks);
        addSearchRegister();
        // The group lists one entry, so Create all also starts one run, matching started == 1 for
        // every row.
        m_folder->writeOptions("[group]\r\n1=cbCSV\r\n");
        auto window = openWindow();
        QTest::keyClicks(window->searchBox(), u"su"_s);
        QCOMPARE(window->rows(), 2);
        if (asksForRemarks)
            window->prompts.answerNext(UserPrompts::Answer::No);
        window->action(command)->trigger();
        QVERIFY(window->searchBox()->text().isEmpty());
        QCOMPARE(window->rows(), 6);
        QCOMPARE(window->run.started, 1);
        QCOMPARE(window->prompts.pendingAnswers(), 0);
    }

    // Only the airlines whose texts the scripts would not carry as meant; resetting the view
    // or any generation command shows them all again.
    void findingsFilterShowsOnlyAirlinesWithFindings_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("asksForRemarks");
        QTest::newRow("untick") << u"acShowFindings"_s << false;
        QTest::newRow("Smart Flow") << u"acCreateSmartFlow"_s << true;
        QTest::newRow("CSV") << u"acExportAir"_s << false;
    }
    void findingsFilterShowsOnlyAirlinesWithFindings() {
        QFETCH(QString, command);
        QFETCH(bool, asksForRemarks);
        {
            RegisterStore store;
            store.open(m_folder->appDir());
            addAirline(store, airline(u"SU"_s, u"Аэрофлот"_s), {percentCondition(u"Все рейсы"_s, "5")});
            addAirline(store, airline(u"EV"_s, u"Evil<XE ALL<SEND>>"_s));
            addAirline(store, airline(u"AB"_s, u"Alpha, Beta"_s), {percentCondition(u"Все рейсы"_s, "5")});
            addAirline(store, airline(u"UT"_s, u"ЮТэйр"_s), {percentCondition(u"Все"_s, "5", u"<RF"_s)});
            // Of these five, the test expects AB, EV and UT to be findings. NS is left out of the
            // scripts, so its name is not shown as one.
            addAirline(store, airline(u"NS"_s, u"No<script>"_s, {}, false)); // left out of the scripts
        }
        auto window = openWindow();
        QAction* onlyWithFindings = window->action(u"acShowFindings"_s);
        QVERIFY(onlyWithFindings->isCheckable());
        QCOMPARE(onlyWithFindings->text(), u"Только с замечаниями"_s);
        // A search is typed first; turning the filter on clears it.
        QTest::keyClicks(window->searchBox(), u"s"_s);

        onlyWithFindings->trigger();
        QVERIFY(onlyWithFindings->isChecked());
        QVERIFY(window->searchBox()->text().isEmpty());
        QCOMPARE(window->shownCodes(), QStringList({u"AB"_s, u"EV"_s, u"UT"_s}));
        QCOMPARE(window->rows(), 3);
        QVERIFY(window->prompts.shown().isEmpty());

        if (asksForRemarks)
            window->prompts.answerNext(UserPrompts::Answer::No);
        // Each command turns the filter off again, and all five airlines return.
        window->action(command)->trigger();
        QVERIFY(!onlyWithFindings->isChecked());
        QCOMPARE(window->rows(), 5);
        QCOMPARE(window->prompts.pendingAnswers(), 0);
    }

    void cancelInTheRemarksQuestionWritesNothing_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("product");
        QTest::newRow("Smart Flow") << u"acCreateSmartFlow"_s << u"Smart Flow"_s;
        QTest::newRow("Smart Key") << u"acCreateRules"_s << u"Smart Key"_s;
    }
    void cancelInTheRemarksQuestionWritesNothing() {
        QFETCH(QString, command);
        QFETCH(QString, product);
        addSearchRegister();
        auto window = openWindow();
        QTest::keyClicks(window->searchBox(), u"su"_s);
        // With Cancel, the question is shown once, no file is written and no run starts. The
        // search is still cleared, because the reset comes before the question.
        window->prompts.answerNext(UserPrompts::Answer::Cancel);
        window->action(command)->trigger();

        QCOMPARE(window->prompts.shown().size(), 1);
        const ScriptedPrompts::Shown question = window->prompts.shown().first();
        QCOMPARE(question.kind, u"yesnocancel"_s);
        QCOMPARE(question.title, u"Включать ремарки?"_s);
        QCOMPARE(question.text, u"Включать ремарки в результат работы "_s + product +
                                    u"?\n\nЕсли выбрать НЕТ - клавиша будет вставлять в бронь только комиссию.\n"
                                    u"Если выбрать ДА - в имя файла будет добавлено \"with-remarks\"."_s);
        QVERIFY(filesIn(m_folder->filesDir()).isEmpty());
        QCOMPARE(window->run.started, 0);
        QVERIFY(window->searchBox()->text().isEmpty()); // the reset came first
    }

    void remarksAnswerNamesTheScript_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("file");
        // The answer is stored as int in the test data and cast back to UserPrompts::Answer in the
        // test.
        QTest::newRow("Smart Flow, yes") << u"acCreateSmartFlow"_s << int(UserPrompts::Answer::Yes)
                                         << u"Tarvex-SmartFlow-with-remarks.txt"_s;
        QTest::newRow("Smart Flow, no") << u"acCreateSmartFlow"_s << int(UserPrompts::Answer::No)
                                        << u"Tarvex-SmartFlow.txt"_s;
        QTest::newRow("Smart Key, yes") << u"acCreateRules"_s << int(UserPrompts::Answer::Yes)
                                        << u"Tarvex-Rules-with-remarks.txt"_s;
    }
    void remarksAnswerNamesTheScript() {
        QFETCH(QString, command);
        QFETCH(int, answer);
        QFETCH(QString, file);
        addSearchRegister();
        auto window = openWindow();
        window->prompts.answerNext(UserPrompts::Answer(answer));
        window->action(command)->trigger();
        QCOMPARE(filesIn(m_folder->filesDir()), QStringList({file}));
        // The completion dialog shows the file once the run is over.
        QCOMPARE(window->run.shownFiles, QStringList{m_folder->filesDir() + u'/' + file});
    }

    void createAllWritesEveryListedFileWithoutQuestions() {
        addSearchRegister();
        // Two entries give two files, with and without remarks. No question is asked, and there
        // are two runs.
        m_folder->writeOptions("[group]\r\n1=cbSF\r\n2=cbSFrmk\r\n");
        auto window = openWindow();
        window->action(u"acCreateAll"_s)->trigger();
        QCOMPARE(filesIn(m_folder->filesDir()),
                 QStringList({u"Tarvex-SmartFlow-with-remarks.txt"_s, u"Tarvex-SmartFlow.txt"_s}));
        QVERIFY(window->prompts.shown().isEmpty());
        QCOMPARE(window->run.started, 2);
        QVERIFY(window->run.shownFiles.isEmpty()); // Create all shows no completion dialog
    }

    // What the completion dialog of a single command lists, Create all shows after its run: the
    // warnings of each script and the texts cut to fit the workbook, each under its file.
    void createAllShowsTheFindingsOfTheWrittenFiles() {
        {
            RegisterStore store;
            store.open(m_folder->appDir());
            // A 40000-character comment is more than a workbook cell holds, which gives the cut
            // note. Two conditions with the same wording give the duplicate warning.
            addAirline(store, withComment(airline(u"SU"_s, u"Аэрофлот"_s), QString(40000, u'к')),
                       {percentCondition(u"все"_s, "5"), percentCondition(u"все"_s, "7")});
        }
        m_folder->writeOptions("[group]\r\n1=cbSK\r\n2=cbXL\r\n3=cbCSV\r\n");
        auto window = openWindow();
        window->action(u"acCreateAll"_s)->trigger();
        QCOMPARE(filesIn(m_folder->filesDir()).size(), 3);
        QCOMPARE(window->prompts.shown().size(), 1);
        const ScriptedPrompts::Shown& notice = window->prompts.shown().first();
        QCOMPARE(notice.kind, u"inform"_s);
        QCOMPARE(notice.title, u"Генерировать всё"_s);
        const QStringList paragraphs = notice.text.split(u"\n\n"_s);
        // The CSV file is written but adds no paragraph. The Smart Key file gives paragraphs 0 and
        // 1 and the Excel file gives paragraphs 2 and 3.
        QCOMPARE(paragraphs.size(), 4); // each file's heading, then its lines
        QCOMPARE(paragraphs[0],
                 u"Файл Smart Key записан, но скрипт передаст не всё так, как набрано: %1/Tarvex-Rules.txt"_s.arg(
                     m_folder->filesDir()));
        QCOMPARE(paragraphs[1], u"Предупреждение · SU · Правило (ComCondition) «все»: такая же формулировка уже есть: "
                                u"два пункта меню читаются одинаково"_s);
        QVERIFY2(paragraphs[2].startsWith(
                     u"Файл Excel записан с предупреждениями: %1/Tarvex_comissions.xlsx"_s.arg(m_folder->filesDir())),
                 qPrintable(paragraphs[2]));
        QVERIFY2(paragraphs[3].startsWith(u"Книга Excel: в ячейку помещается"_s), qPrintable(paragraphs[3]));
    }

    void readOnlyTargetIsRefused() {
        addSearchRegister();
        const QString list = m_folder->filesDir() + u"/Tarvex_AviaList.csv"_s;
        writeFile(list, "old");
        // The existing list is made read-only: the export must refuse with one inform prompt and
        // leave "old" in the file.
        QFile::setPermissions(list, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        auto window = openWindow();
        window->action(u"acExportAir"_s)->trigger();
        QCOMPARE(window->prompts.shown().size(), 1);
        QCOMPARE(window->prompts.shown().first().kind, u"inform"_s);
        QCOMPARE(window->prompts.shown().first().title, u"Ошибка сохранения"_s);
        QCOMPARE(window->prompts.shown().first().text, u"Файл защищен от записи: %1."_s.arg(list));
        QCOMPARE(readFile(list), QByteArray("old"));
        QVERIFY(window->run.shownFiles.isEmpty());
    }

    void failedRunIsShownInTheErrorBox() {
        addSearchRegister();
        // The workbook is aimed at a folder that does not exist; the error prompt must name that
        // path.
        m_folder->writeOptions("[xls]\r\npath=/nonexistent-tarvex-folder\r\n");
        auto window = openWindow();
        window->action(u"acCreateExcell"_s)->trigger();
        QCOMPARE(window->prompts.shown().size(), 1);
        QCOMPARE(window->prompts.shown().first().kind, u"error"_s);
        QVERIFY2(window->prompts.shown().first().text.contains(u"/nonexistent-tarvex-folder"_s),
                 qPrintable(window->prompts.shown().first().text));
        QVERIFY(window->run.shownFiles.isEmpty());
    }

    void unusableRegisterLeavesAnEmptyWorkingWindow_data() {
        QTest::addColumn<QByteArray>("content"); // empty: no file at all
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not a database") << QByteArray("This is not an SQLite file, just some text.\n");
    }
    void unusableRegisterLeavesAnEmptyWorkingWindow() {
        QFETCH(QByteArray, content);
        m_folder->writeOptions("[params]\r\nheader=Агентство\r\nmainfont=12\r\n[group]\r\n1=cbCSV\r\n");
        const QString path = m_folder->databasePath();
        // Removes the database the temporary folder made. The "not a database" row then writes
        // text in its place.
        QVERIFY(QFile::remove(path));
        if (!content.isEmpty())
            writeFile(path, content);

        auto window = openWindow();
        QCOMPARE(window->prompts.shown().size(), 1);
        QCOMPARE(window->prompts.shown().first().kind, u"error"_s);
        const QString error = window->prompts.shown().first().text;
        QVERIFY2(error.contains(path), qPrintable(error));
        QCOMPARE(window->rows(), 0);
        QVERIFY(window->panel(u"statusAirlineCount"_s).isEmpty());
        QVERIFY(window->panel(u"statusDate"_s).isEmpty());
        // With no usable register, the header and mainfont from the options are not applied: the
        // base title and 8 points remain.
        QCOMPARE(window->main.windowTitle(), MainWindow::baseTitle());
        QCOMPARE(window->grid()->font().pointSize(), 8);
        QVERIFY(!window->action(u"acEditRules"_s)->isEnabled());

        // Searching does nothing; every command that needs the register says why it cannot run and offers to
        // open it again; tried again, it fails the same way.
        QTest::keyClicks(window->searchBox(), u"su"_s);
        // Each command gets a fresh prompt record and a queued No. It must ask exactly once, with
        // the open error followed by the reopen question.
        for (const QString& command : {u"acCreateSmartFlow"_s, u"acCreateRules"_s, u"acCreateExcell"_s,
                                       u"acExportAir"_s, u"acCreateAll"_s, u"acAddAirComp"_s}) {
            window->prompts.clear();
            window->prompts.answerNext(UserPrompts::Answer::No);
            window->action(command)->trigger();
            QCOMPARE(window->prompts.shown().size(), 1);
            QCOMPARE(window->prompts.shown().first().kind, u"yesno"_s);
            QCOMPARE(window->prompts.shown().first().text, error + u"\n\nОткрыть реестр снова?"_s);
        }
        window->prompts.clear();
        // Answering Yes reopens the register and fails the same way: a second prompt, an error
        // with the same text, and no files written.
        window->prompts.answerNext(UserPrompts::Answer::Yes);
        window->action(u"acExportAir"_s)->trigger();
        QCOMPARE(window->prompts.shown().size(), 2);
        QCOMPARE(window->prompts.shown().last().kind, u"error"_s);
        QCOMPARE(window->prompts.shown().last().text, error);
        QVERIFY(filesIn(m_folder->filesDir()).isEmpty());
    }

    void changesWhileAnotherProgramWritesSayTheRegisterIsBusy_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("add") << u"acAddAirComp"_s << u"изменение не начато"_s;
        QTest::newRow("edit") << u"acEditRules"_s << u"изменение не начато"_s;
        QTest::newRow("delete") << u"acDelAirComp"_s << u"ничего не удалено"_s;
    }
    void changesWhileAnotherProgramWritesSayTheRegisterIsBusy() {
        QFETCH(QString, command);
        QFETCH(QString, outcome);
        addSearchRegister();
        auto window = openWindow();
        // Shortens the wait for the lock to 100 ms so the busy error comes quickly.
        window->store.setBusyTimeout(std::chrono::milliseconds(100));
        window->grid()->selectRow(0);
        // A write lock held on the database file from outside the window's store, for the rest of
        // the test.
        RegisterLock other(m_folder->databasePath(), RegisterLock::Kind::Write);
        QVERIFY(other.isHeld());
        if (command == u"acDelAirComp"_s)
            window->prompts.answerNext(UserPrompts::Answer::Yes);
        // No editor may open: the scripted prompts fail the test if one does.
        window->action(command)->trigger();
        // For delete, the bool converts to 1, which skips the Yes/No question; other commands
        // convert to 0 and keep every prompt.
        const QList<ScriptedPrompts::Shown> errors = window->prompts.shown().mid(command == u"acDelAirComp"_s);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().kind, u"error"_s);
        QCOMPARE(errors.first().text, u"Реестр занят другой программой, которая сейчас в него записывает; %1, "
                                      u"повторите через минуту."_s.arg(outcome));
        // The wait cursor must be gone after the failure.
        QVERIFY(QGuiApplication::overrideCursor() == nullptr);
        QCOMPARE(window->rows(), 6);
        QCOMPARE(window->store.airlines().state(), TableCursor::State::Browse);
    }

    // A register this user may not change: the window says so in its title, keeps the commands that would change it
    // off with the reason as their hint, and still writes every file.
    void readOnlyRegisterIsShownAndStillGenerates() {
        addSearchRegister();
        m_folder->writeOptions("[params]\r\nheader=Агентство\r\n");
        // Owner and group may only read; the register opens read-only with no prompt.
        QVERIFY(QFile::setPermissions(m_folder->databasePath(), QFile::ReadOwner | QFile::ReadGroup));
        auto window = openWindow();
        QVERIFY2(window->prompts.shown().isEmpty(), qPrintable(window->prompts.shown().value(0).text));
        QCOMPARE(window->main.windowTitle(), u"Агентство | Tarvex - агентская комиссия авиакомпаний (только чтение)"_s);
        QCOMPARE(window->rows(), 6);
        const QString why = u"Реестр открыт только для чтения: файл %1 защищён от записи. Добавлять, изменять и "
                            u"удалять авиакомпании нельзя; формировать файлы можно."_s.arg(m_folder->databasePath());
        for (const QString& command : {u"acAddAirComp"_s, u"acEditRules"_s, u"acDelAirComp"_s}) {
            QVERIFY2(!window->action(command)->isEnabled(), qPrintable(command));
            QCOMPARE(window->action(command)->toolTip(), why);
            QCOMPARE(window->action(command)->statusTip(), why);
        }
        // Enter in the grid, as a double click, runs the editing command, which stays off.
        window->grid()->setFocus();
        // Return on the grid runs the editing command, which is off, so the cursor stays in
        // Browse.
        QTest::keyClick(window->grid(), Qt::Key_Return);
        QCOMPARE(window->store.airlines().state(), TableCursor::State::Browse);

        window->action(u"acExportAir"_s)->trigger();
        QVERIFY2(window->prompts.shown().isEmpty(), qPrintable(window->prompts.shown().value(0).text));
        QCOMPARE(filesIn(m_folder->filesDir()), QStringList{u"Tarvex_AviaList.csv"_s});
        QVERIFY(window->action(u"acCreateExcell"_s)->isEnabled());
    }

    void twoCopiesWorkSideBySide() {
        addSearchRegister();
        // Both windows open the same register in the same folder.
        auto first = openWindow();
        auto second = openWindow();
        QCOMPARE(first->rows(), 6);
        QCOMPARE(second->rows(), 6);
        first->grid()->selectRow(0);
        first->prompts.answerNext(UserPrompts::Answer::Yes);
        first->action(u"acDelAirComp"_s)->trigger();
        QVERIFY(first->prompts.shown().size() == 1);
        QCOMPARE(first->rows(), 5);
        // The deletion prompts only in the first window; the second window's prompts stay empty.
        QVERIFY(second->prompts.shown().isEmpty());
    }
};

QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
