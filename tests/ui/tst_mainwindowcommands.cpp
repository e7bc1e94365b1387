// The main window's commands, menus, toolbar, grid painting and accessible names.

#include "accessibility.h"
#include "store/registerstore.h"
#include "support/registerfixture.h"
#include "ui/airlinegriddelegate.h"
#include "ui/columnwidths.h"
#include "ui/mainwindow.h"
#include "ui/scriptedprompts.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;
using namespace tarvex;
using namespace tarvex::testing;

namespace {

// Flattens a menu's actions into the captions a user sees: each separator becomes "|" and is
// checked before visibility, so a hidden separator still appears, while hidden commands are
// dropped entirely.
QStringList shownTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        if (action->isSeparator())
            texts << u"|"_s;
        else if (action->isVisible())
            texts << action->text();
    }
    return texts;
}

} // namespace

// QtTest runs each private slot as a test function and wraps every one in init() and cleanup(), so
// every test starts from an empty store and a freshly shown window.
class MainWindowCommandsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<TempAppFolder> m_folder;
    // The window is built from the store and the prompts, so these members must outlive it;
    // cleanup() destroys the window first for that reason.
    std::unique_ptr<RegisterStore> m_store;
    // Records every prompt the window raises and hands back queued answers, so confirmations never
    // block a test.
    std::unique_ptr<ScriptedPrompts> m_prompts;
    std::unique_ptr<MainWindow> m_window;

    // Looks a command up by its object name; the result is null when no action has that name,
    // which is why callers check it before using it.
    QAction* action(const QString& name) { return m_window->findChild<QAction*>(name); }

private slots:
    void init() {
        m_folder = std::make_unique<TempAppFolder>();
        m_store = std::make_unique<RegisterStore>();
        m_prompts = std::make_unique<ScriptedPrompts>();
        // The window gets the app folder, store and prompts here, so each must exist before this
        // line.
        m_window = std::make_unique<MainWindow>(m_folder->appDir(), *m_store, *m_prompts);
        // Wide enough for the toolbar even where the desktop has no icons and the buttons show their captions.
        m_window->resize(1400, 516);
        m_window->show();
    }
    void cleanup() {
        // Teardown runs in reverse dependency order: the window first, then the objects it was
        // constructed from.
        m_window.reset();
        m_store.reset();
        m_prompts.reset();
        m_folder.reset();
    }

    // Each row pairs a command's object name with its expected caption, status tip, "category"
    // property and shortcut; an empty hint or category means the command must carry none.
    void commandsCarryTheirTexts_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("hint");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QKeySequence>("shortcut");
        const QString ops = u"Операции"_s;
        QTest::newRow("add") << u"acAddAirComp"_s << u"Добавить авиакомпанию"_s << u"Добавить авиакомпанию"_s << ops
                             << QKeySequence(QKeySequence::New);
        QTest::newRow("edit") << u"acEditRules"_s << u"Редактировать правила"_s << u"Редактировать правила"_s << ops
                              << QKeySequence(Qt::Key_F2);
        QTest::newRow("delete") << u"acDelAirComp"_s << u"Удалить авиакомпанию"_s << u"Удалить авиакомпанию"_s << ops
                                << QKeySequence(QKeySequence::Delete);
        QTest::newRow("smart flow") << u"acCreateSmartFlow"_s << u"Скрипт для &Amadeus SellConnect"_s
                                    << u"Сформировать правила"_s << ops << QKeySequence();
        QTest::newRow("smart key") << u"acCreateRules"_s << u"Скрипт для A&madeus Vista"_s << u"Сформировать правила"_s
                                   << ops << QKeySequence();
        QTest::newRow("excel") << u"acCreateExcell"_s << u"Сформировать &Excel"_s << u"Сформировать Excel"_s << ops
                               << QKeySequence();
        QTest::newRow("csv") << u"acExportAir"_s << u"Экспорт списка авиакомпаний"_s << u"Экспорт списка авиакомпаний"_s
                             << ops << QKeySequence();
        QTest::newRow("all") << u"acCreateAll"_s << u"Генерировать всё"_s
                             << u"Генерировать все объекты: указанные в настройках"_s << ops << QKeySequence();
        QTest::newRow("findings") << u"acShowFindings"_s << u"Только с замечаниями"_s
                                  << u"Показать только авиакомпании, тексты которых скрипты не передадут как задумано"_s
                                  << ops << QKeySequence();
        QTest::newRow("ending")
            << u"acShowEnding"_s << u"Только с истекающими сроками"_s
            << u"Показать только авиакомпании, у которых договор или условие скоро кончится или уже "
               u"кончилось"_s
            << ops << QKeySequence();
        QTest::newRow("open") << u"acCreateOpen"_s << u"Сформировать"_s << u"Сформировать"_s << ops << QKeySequence();
        QTest::newRow("settings") << u"acSettings"_s << u"Настройки"_s << u"Настройки"_s << u"Настройки"_s
                                  << QKeySequence();
        QTest::newRow("help") << u"acHelp"_s << u"Помощь"_s << QString() << u"Помощь"_s
                              << QKeySequence(QKeySequence::HelpContents);
        QTest::newRow("about") << u"acAbout"_s << u"О программе"_s << u"О программе"_s << u"Помощь"_s << QKeySequence();
        QTest::newRow("exit") << u"acExit"_s << u"Выход"_s << u"Выход"_s << QString()
                              << QKeySequence(QKeySequence::Quit);
    }
    // The tooltip is compared only when a hint is expected, because the help row has no status tip
    // and its tooltip is left unchecked.
    void commandsCarryTheirTexts() {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, hint);
        QFETCH(QString, category);
        QFETCH(QKeySequence, shortcut);
        QAction* command = action(name);
        QVERIFY(command);
        QCOMPARE(command->text(), caption);
        QCOMPARE(command->statusTip(), hint);
        if (!hint.isEmpty())
            QCOMPARE(command->toolTip(), hint);
        QCOMPARE(command->property("category").toString(), category);
        QCOMPARE(command->shortcut(), shortcut);
        // acCreateRules is the only command expected to be hidden; the "smart key" row therefore
        // expects false, and every other row expects true.
        QCOMPARE(command->isVisible(), name != u"acCreateRules"_s);
    }

    // The desktop's keys reach the commands: Delete on the grid asks to delete the airline, while Delete typed in
    // the search box only deletes a character there.
    void keysReachTheCommands() {
        addAirline(*m_store, airline(u"SU"_s, u"Аэрофлот"_s));
        m_window->activateWindow();
        // Key clicks only reach shortcuts once the window is active, so the test waits for that
        // before typing.
        QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
        auto* search = m_window->findChild<QLineEdit*>(u"eSearchBox"_s);
        QVERIFY(search);
        search->setFocus();
        // After typing "su", Home puts the cursor before "s", so Delete leaves "u"; no prompt
        // means the Delete shortcut did not fire from inside the box.
        QTest::keyClicks(search, u"su"_s);
        QTest::keyClick(search, Qt::Key_Home);
        QTest::keyClick(search, Qt::Key_Delete);
        QCOMPARE(search->text(), u"u"_s);
        QVERIFY(m_prompts->shown().isEmpty());

        search->clear();
        auto* grid = m_window->findChild<QTableView*>();
        QVERIFY(grid);
        grid->setFocus();
        // Declining the queued confirmation lets the test check that the prompt appeared while the
        // single airline stays in the store.
        m_prompts->answerNext(UserPrompts::Answer::No);
        QTest::keyClick(grid, Qt::Key_Delete);
        QCOMPARE(m_prompts->shown().size(), 1);
        QCOMPARE(m_prompts->shown().first().title, u"Удаление авиакомпании"_s);
        QCOMPARE(m_store->airlines().recordCount(), 1);
    }

    void menusListTheCommands() {
        QMenuBar* bar = m_window->findChild<QMenuBar*>(u"ActionMainMenuBar1"_s);
        QVERIFY(bar);
        QStringList entries;
        for (QAction* entry : bar->actions())
            entries << entry->text();
        // Each opens with Alt and its underlined letter; a screen reader hears the name without the mark.
        QCOMPARE(entries, QStringList({u"&Операции"_s, u"&Настройки"_s, u"&Помощь"_s, u"&Выход"_s}));
        // Only the first three entries are compared, each menu's accessible name being its caption
        // with the ampersand removed, such as "&Помощь" to "Помощь"; the fourth entry is not
        // checked here.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(bar->actions().at(i)->menu()->accessibleName(), QString(entries[i]).remove(u'&'));
        // acCreateRules is missing from the expected list because it is hidden, but the separators
        // around its place are still counted.
        QCOMPARE(shownTexts(bar->actions().at(0)->menu()->actions()),
                 QStringList({u"Добавить авиакомпанию"_s, u"Редактировать правила"_s, u"Удалить авиакомпанию"_s, u"|"_s,
                              u"Скрипт для &Amadeus SellConnect"_s, u"|"_s, u"Сформировать &Excel"_s,
                              u"Экспорт списка авиакомпаний"_s, u"|"_s, u"Генерировать всё"_s, u"|"_s,
                              u"Только с замечаниями"_s, u"Только с истекающими сроками"_s}));
        QCOMPARE(shownTexts(bar->actions().at(1)->menu()->actions()), QStringList({u"Настройки"_s}));
        QCOMPARE(shownTexts(bar->actions().at(2)->menu()->actions()), QStringList({u"Помощь"_s, u"О программе"_s}));
    }

    void toolbarHoldsTheCommandsAndTheSearchBox() {
        QToolBar* bar = m_window->findChild<QToolBar*>(u"ActionToolBar1"_s);
        QVERIFY(bar);
        // The toolbar is expected to be exactly 34 pixels high with 24-pixel icons.
        QCOMPARE(bar->height(), 34);
        QCOMPARE(bar->iconSize(), QSize(24, 24));
        QStringList names;
        // Actions with no object name, including the one that carries the search box, are left
        // out, so the list holds only named commands and separators.
        for (QAction* entry : bar->actions()) {
            if (entry->isSeparator())
                names << u"|"_s;
            else if (!entry->objectName().isEmpty())
                names << entry->objectName();
        }
        QCOMPARE(names, QStringList({u"acAddAirComp"_s, u"acEditRules"_s, u"acDelAirComp"_s, u"|"_s, u"acCreateOpen"_s,
                                     u"|"_s, u"acSettings"_s, u"acHelp"_s, u"|"_s, u"acExit"_s}));
        // The last widget of the bar is the search box.
        QWidget* last = bar->widgetForAction(bar->actions().last());
        QCOMPARE(last->objectName(), u"eSearchBox"_s);

        // InstantPopup means a click on acCreateOpen's button opens its menu at once instead of
        // triggering the action itself.
        auto* dropDown = qobject_cast<QToolButton*>(bar->widgetForAction(action(u"acCreateOpen"_s)));
        QVERIFY(dropDown);
        QCOMPARE(dropDown->popupMode(), QToolButton::InstantPopup);
        // The drop-down's first entry underlines a different letter from the menu bar's
        // SellConnect entry, so its caption differs even though it runs the same command.
        QCOMPARE(shownTexts(action(u"acCreateOpen"_s)->menu()->actions()),
                 QStringList({u"Скрипт для Amadeus &SellConnect"_s, u"|"_s, u"Сформировать &Excel"_s,
                              u"Экспорт списка авиакомпаний"_s, u"|"_s, u"Генерировать всё"_s}));
    }

    void dropDownEntriesRunTheCommands() {
        int runs = 0;
        // Counting acCreateSmartFlow's triggered signal shows that the drop-down entry leads to
        // that command.
        connect(action(u"acCreateSmartFlow"_s), &QAction::triggered, this, [&] { ++runs; });
        // Cancel answers the one prompt the command raises, so the run finishes without blocking.
        m_prompts->answerNext(UserPrompts::Answer::Cancel);
        QMenu* menu = action(u"acCreateOpen"_s)->menu();
        menu->actions().first()->trigger();
        QCOMPARE(runs, 1);
        QCOMPARE(m_prompts->shown().size(), 1);
    }

    void searchBoxIsDescribedAndFirst() {
        auto* box = m_window->findChild<QLineEdit*>(u"eSearchBox"_s);
        QCOMPARE(box->placeholderText(), u"поиск по контексту"_s);
        QCOMPARE(box->toolTip(), u"поиск во всех полях"_s);
        QVERIFY(box->width() >= 145);
        // The placeholder is shown whole beside the clear button: typed, it fits without scrolling.
        const auto cursorX = [box] {
            box->grab(); // painting scrolls the text to the cursor
            return box->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
        };
        box->setText(box->placeholderText());
        box->setCursorPosition(0);
        const int start = cursorX();
        box->end(false);
        // If the cursor moves from the start to the end by exactly the text's advance, the text
        // did not scroll, so the whole placeholder fits.
        QCOMPARE(cursorX() - start, box->fontMetrics().horizontalAdvance(box->text()));
        box->clear();
        // Focus may settle only after events are processed, so QTRY retries the comparison until
        // the box holds focus.
        QTRY_COMPARE(m_window->focusWidget(), box);
        QWidget* next = box->nextInFocusChain();
        // Skips widgets that cannot take Tab focus and those inside or around the box, such as its
        // clear button; the loop stops at the box itself if nothing else qualifies.
        while (next != box &&
               (!(next->focusPolicy() & Qt::TabFocus) || next->isAncestorOf(box) || box->isAncestorOf(next)))
            next = next->nextInFocusChain();
        QCOMPARE(next->objectName(), u"grMain"_s);
    }

    void everyControlHasAnAccessibleName() {
        QCoreApplication::processEvents(); // the window has settled after its first showing
        QStringList unnamed;
        const auto widgets = m_window->findChildren<QWidget*>();
        for (QWidget* widget : widgets) {
            // Only interactive kinds count as controls; plain containers and labels may stay
            // unnamed.
            const bool control = qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLineEdit*>(widget) ||
                                 qobject_cast<QAbstractItemView*>(widget) || qobject_cast<QMenu*>(widget) ||
                                 qobject_cast<QMenuBar*>(widget) || qobject_cast<QToolBar*>(widget);
            if (control && spokenName(widget).trimmed().isEmpty())
                unnamed << QString::fromLatin1(widget->metaObject()->className()) + u" in "_s +
                               QString::fromLatin1(widget->parent()->metaObject()->className());
        }
        QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(u", ")));
        QCOMPARE(spokenName(m_window->findChild<QLineEdit*>(u"eSearchBox"_s)), u"поиск во всех полях"_s);
    }

    void columnsShareTheWidthInProportion_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<QList<int>>("widths");
        // The design widths add up to 716, so at that total each column keeps its design width,
        // and at 1432 each width doubles.
        QTest::newRow("design width") << 716 << QList<int>({39, 39, 155, 39, 218, 226});
        QTest::newRow("twice") << 1432 << QList<int>({78, 78, 310, 78, 436, 452});
        // 700/716 of each design width, rounded; the last takes the rest.
        QTest::newRow("narrower") << 700 << QList<int>({38, 38, 152, 38, 213, 221});
        // A zero total gives every column zero and no negative remainder.
        QTest::newRow("nothing") << 0 << QList<int>({0, 0, 0, 0, 0, 0});
    }
    void columnsShareTheWidthInProportion() {
        QFETCH(int, total);
        QFETCH(QList<int>, widths);
        QCOMPARE(proportionalWidths({39, 39, 155, 39, 218, 226}, total), widths);
    }

    void markStandsInTheMiddleOfTheCell_data() {
        QTest::addColumn<QRect>("cell");
        QTest::addColumn<QPoint>("topLeft");
        // A 16×16 mark in a 39×34 cell is offset by (39−16)/2 = 11.5, which rounds to 12, and by
        // (34−16)/2 = 9.
        QTest::newRow("design cell") << QRect(0, 0, 39, 34) << QPoint(12, 9); // 11.5 rounds up
        // The offset is added to the cell's origin: 100 + 12 and 68 + 9.
        QTest::newRow("moved") << QRect(100, 68, 40, 34) << QPoint(112, 77);
    }
    void markStandsInTheMiddleOfTheCell() {
        QFETCH(QRect, cell);
        QFETCH(QPoint, topLeft);
        QCOMPARE(AirlineGridDelegate::markRect(cell), QRect(topLeft, QSize(16, 16)));
    }

    void summaryLinesShowOnLinesOfTheirOwn() {
        const QChar br = QChar::LineSeparator;
        // Each carriage return becomes a Unicode line separator, and a trailing one adds no empty
        // last line.
        QCOMPARE(linesForDisplay(u"5% все рейсы\r10 EUR бизнес\r"_s), u"5% все рейсы"_s + br + u"10 EUR бизнес"_s);
        QCOMPARE(linesForDisplay(u"одна строка"_s), u"одна строка"_s);
        // A CR LF pair counts as a single break, not two.
        QCOMPARE(linesForDisplay(u"a\r\nb"_s), u"a"_s + br + u"b"_s);
    }
};

// Because the test class is declared in this .cpp file, the generated moc file must be included
// here for Q_OBJECT to link.
QTEST_MAIN(MainWindowCommandsTest)
#include "tst_mainwindowcommands.moc"
