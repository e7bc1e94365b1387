/*
 * Checks the about dialog through its named child widgets: its fixed size and white background,
 * the texts and fonts of its labels, where the logo sits, that the version line is filled in each
 * time the window becomes active, how the data-folder line shortens a long path, and that the
 * close button accepts the dialog. init builds a new dialog before each test function and cleanup
 * destroys it, so nothing from one case reaches the next. appFolderInUseIsShown builds its own
 * dialog from each data row instead. The label helper stops the whole run when a name is missing,
 * so no comparison runs on a null pointer.
 */
#include "ui/aboutdialog.h"
#include "ui/accessibility.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace tarvex;
using namespace Qt::StringLiterals;

class TestAboutDialog : public QObject {
    Q_OBJECT
private slots:
    // The dialog gets the data folder with a trailing slash, the same form the first row of
    // appFolderInUseIsShown_data uses.
    void init() { m_dialog = std::make_unique<AboutDialog>(u"/home/agent/.local/share/tarvex/"_s); }
    void cleanup() { m_dialog.reset(); }

    void layoutAndTexts() {
        QCOMPARE(m_dialog->windowTitle(), u"О программе Tarvex"_s);
        // 415 by 288 at the least; as large as the texts need in a wider font.
        QVERIFY(m_dialog->width() >= 415 && m_dialog->height() >= 288);
        // Equal minimum and maximum sizes leave the user no way to resize the window.
        QCOMPARE(m_dialog->minimumSize(), m_dialog->maximumSize());
        QCOMPARE(m_dialog->palette().color(QPalette::Window), QColor(Qt::white));
        QCOMPARE(label("lbProgramName")->text(), u"Tarvex"_s);
        QCOMPARE(label("lbProgramName")->font().pixelSize(), 40);
        QCOMPARE(label("lbPurpose")->text(), u"Программа для туристических фирм"_s);
        QCOMPARE(label("lbPurpose")->font().pixelSize(), 17);
        // The logo keeps an 8-pixel margin from the top and right edges. In a 415-wide dialog its
        // rectangle starts at x = 415 - 8 - 94 = 313.
        QCOMPARE(label("lbLogo")->geometry(), QRect(m_dialog->width() - 8 - 94, 8, 94, 85));
        QCOMPARE(label("lbLogo")->pixmap().size(), QSize(94, 85));
        QCOMPARE(label("lbContracts")->text(), u"Учет договоров с авиакомпаниями, единый реестр договоров и\n"
                                               u"комиссий, выгрузка этих данных в системы учета посредством\n"
                                               u"экспорта в формат MS Excel."_s);
        QCOMPARE(label("lbAutomation")->text(), u"Автоматизация работы с комиссиями при оформлении билетов\n"
                                                u"в GDS Amadeus."_s);
        for (const char* name : {"lbContracts", "lbAutomation"}) {
            QVERIFY(label(name)->font().bold());
            QCOMPARE(label(name)->font().pointSize(), 8);
        }
        auto* close = m_dialog->findChild<QPushButton*>(u"btClose"_s);
        QCOMPARE(close->text(), u"Закрыть"_s);
        QVERIFY(qAbs(close->geometry().center().x() - m_dialog->width() / 2) <= 1); // centred, to the pixel
        // The button must sit in the bottom 40 pixels of the dialog.
        QVERIFY(close->geometry().bottom() > m_dialog->height() - 40);
        // Every child widget, not only labels and buttons, must give assistive technology a
        // non-empty name. On failure the object name is printed, so the test shows which widget
        // has none.
        for (QWidget* widget : m_dialog->findChildren<QWidget*>())
            QVERIFY2(!tarvex::testing::spokenName(widget).isEmpty(), qPrintable(widget->objectName()));
    }

    void versionIsShownWhenTheWindowBecomesActive() {
        QLabel* version = label("lbVersion");
        m_dialog->show();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        QCOMPARE(version->text(), u"версия - 2.6"_s);

        // The text is cleared by hand, and the window loses and then regains activation. A filled
        // label at the end therefore proves the second activation wrote it again, not that it
        // stayed from the first show.
        version->clear();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Losing activation to another window must not fill the label.
        QVERIFY(version->text().isEmpty());
        m_dialog->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_dialog.get()));
        QCOMPARE(version->text(), u"версия - 2.6"_s);
    }

    // The whole folder when it fits, otherwise shortened in the middle; the tooltip and the
    // accessible name always carry it whole.
    void appFolderInUseIsShown_data() {
        QTest::addColumn<QString>("appDir");
        QTest::addColumn<bool>("fits");
        QTest::newRow("user's data folder") << u"/home/agent/.local/share/tarvex/"_s << true;
        QTest::newRow("long folder") << u"/srv/"_s + u"очень-длинное-имя-папки/"_s.repeated(8) << false;
    }
    void appFolderInUseIsShown() {
        QFETCH(QString, appDir);
        QFETCH(bool, fits);
        const AboutDialog dialog(appDir);
        QLabel* shown = dialog.findChild<QLabel*>(u"lbAppFolder"_s);
        QVERIFY(shown);
        // chopped(1) drops the trailing slash. The tooltip and the accessible name show the folder
        // without it.
        const QString folder = appDir.chopped(1);
        QCOMPARE(shown->toolTip(), folder);
        QCOMPARE(shown->accessibleName(), u"Папка данных: "_s + folder);
        QVERIFY(shown->text().startsWith(u"Папка данных: /"_s));
        // The shown text equals the full accessible name only when the folder fits. A shortened
        // text differs from it and carries an ellipsis.
        QCOMPARE(shown->text() == shown->accessibleName(), fits);
        if (!fits)
            QVERIFY(shown->text().contains(u'…'));
        // However the text is shortened, it must fit within the label's width in the label's own
        // font.
        QVERIFY(shown->fontMetrics().horizontalAdvance(shown->text()) <= shown->width());
        // The folder line must end above the close button, so the two never overlap.
        QVERIFY(shown->geometry().bottom() < dialog.findChild<QPushButton*>(u"btClose"_s)->geometry().top());
    }

    void closeButtonCloses() {
        m_dialog->show();
        QTest::mouseClick(m_dialog->findChild<QPushButton*>(u"btClose"_s), Qt::LeftButton);
        QVERIFY(!m_dialog->isVisible());
        // Leaving through the close button accepts the dialog rather than rejecting it.
        QCOMPARE(m_dialog->result(), int(QDialog::Accepted));
    }

private:
    QLabel* label(const char* name) const {
        auto* found = m_dialog->findChild<QLabel*>(QString::fromLatin1(name));
        // qFatal ends the run at once. The callers can then use the pointer without checking it.
        if (!found)
            qFatal("no label %s", name);
        return found;
    }

    std::unique_ptr<AboutDialog> m_dialog;
};

QTEST_MAIN(TestAboutDialog)
#include "tst_aboutdialog.moc"
