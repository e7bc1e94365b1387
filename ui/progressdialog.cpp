/*
 * A frameless dialog shows a generation run's progress bar and then its result. The result is
 * either script findings or file warnings, with buttons to open the written file or its folder.
 * Call runStarted, then progressChanged as the run goes, then runEnded; showWritten then reopens
 * the dialog with the result. The height captured from the form in m_plainSize is the base for
 * every resize: growBy adds 130 pixels for the findings list or 16 for the no-findings label.
 */
#include "progressdialog.h"

#include "desktopopener.h"
#include "generation/findingtext.h"
#include "generation/generationrun.h"
#include "generation/outputtable.h"
#include "icons.h"
#include "ui_progressdialog.h"
#include "userprompts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// kMargin is the inset on each side of the findings list and label.
constexpr int kMargin = 8;
constexpr int kNoFindingsHeight = 16;
constexpr int kFindingsListHeight = 130;

} // namespace

ProgressDialog::ProgressDialog(QString appDir, DesktopOpener& opener, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_ui(std::make_unique<Ui::ProgressDialog>())
    , m_appDir(std::move(appDir))
    , m_opener(opener)
    , m_prompts(prompts) {
    m_ui->setupUi(this);
    // Captured before any growth; every later size is the designer size plus one extra height,
    // never cumulative.
    m_plainSize = size();
    setFixedSize(m_plainSize);
    m_ui->PrBar->setStyleSheet(u"QProgressBar { border: none; background: #e6e6e6; text-align: center; }"
                               u"QProgressBar::chunk { background: #1e64c8; }"_s);
    m_ui->btOpenFile->setIcon(tarvexIcon("document-open"));
    m_ui->btOpenFolder->setIcon(tarvexIcon("folder-open"));
    m_ui->btOK->setIcon(tarvexIcon("dialog-ok"));
    m_ui->Label1->hide();
    setUpFindings();
    connect(m_ui->btOpenFile, &QPushButton::clicked, this, &ProgressDialog::openFile);
    connect(m_ui->btOpenFolder, &QPushButton::clicked, this, &ProgressDialog::openFolder);
    connect(m_ui->btOK, &QPushButton::clicked, this, &QDialog::accept);
}

ProgressDialog::~ProgressDialog() = default;

void ProgressDialog::setUpFindings() {
    // Both widgets sit below the form's original bottom edge, so they are seen only after growBy
    // enlarges the panel and dialog.
    m_findingsList = new QPlainTextEdit(m_ui->panel);
    m_findingsList->setObjectName(u"mFindings"_s);
    m_findingsList->setReadOnly(true);
    // Example: with kFindingsListHeight 130 the list is 122 pixels high, starts at the plain
    // bottom, and leaves an 8-pixel margin under it once the dialog grows by 130.
    m_findingsList->setGeometry(kMargin, m_plainSize.height(), m_plainSize.width() - 2 * kMargin,
                                kFindingsListHeight - kMargin);
    m_noFindings = new QLabel(u"Замечаний нет"_s, m_ui->panel);
    m_noFindings->setObjectName(u"lbNoFindings"_s);
    m_noFindings->setAlignment(Qt::AlignCenter);
    // Starts 4 pixels above the plain bottom and is 16 high. With the 16-pixel growth, 4 pixels
    // stay free below it.
    m_noFindings->setGeometry(kMargin, m_plainSize.height() - kMargin / 2, m_plainSize.width() - 2 * kMargin,
                              kNoFindingsHeight);
    // Starts with both hidden and the dialog at its plain size.
    clearFindings();
}

void ProgressDialog::setFindings(const ScriptFindings& findings) {
    QStringList lines;
    for (const ScriptFinding& finding : findings)
        lines << findingText(finding);
    m_findingsList->setPlainText(lines.join(u'\n'));
    // Exactly one of the list and the no-findings label is shown, depending on whether there are
    // findings.
    m_findingsList->setVisible(!findings.isEmpty());
    m_noFindings->setVisible(findings.isEmpty());
    growBy(findings.isEmpty() ? kNoFindingsHeight : kFindingsListHeight);
}

void ProgressDialog::setWarnings(const QStringList& warnings) {
    // Reuses the findings list for warnings under a different accessible name; clearFindings
    // restores the findings name.
    m_findingsList->setAccessibleName(u"Предупреждения к файлу"_s);
    m_findingsList->setPlainText(warnings.join(u'\n'));
    m_findingsList->show();
    growBy(kFindingsListHeight);
}

void ProgressDialog::clearFindings() {
    m_findingsList->setAccessibleName(u"Замечания к скрипту"_s);
    m_findingsList->clear();
    m_findingsList->hide();
    m_noFindings->hide();
    growBy(0);
}

void ProgressDialog::growBy(int height) {
    // Width never changes. Example: a 400×120 form with findings becomes 400×250.
    const QSize grown(m_plainSize.width(), m_plainSize.height() + height);
    // The panel is resized too, because the list and label are its children placed past its
    // original height.
    m_ui->panel->resize(grown);
    setFixedSize(grown);
}

void ProgressDialog::runStarted() {
    clearFindings();
    m_ui->Label1->hide();
    setButtonsEnabled(false);
    m_ui->PrBar->setValue(0);
    centreOnMainWindow();
    show();
    paintNow();
}

void ProgressDialog::progressChanged(int percent) {
    m_ui->PrBar->setValue(percent);
    paintNow();
}

void ProgressDialog::runEnded() {
    hide();
}

void ProgressDialog::showWritten(const RunResult& result) {
    clearFindings();
    // Findings are shown only when the result kind's output entry is checked. Otherwise warnings
    // are shown if there are any; with neither, the dialog stays at its plain size.
    if (outputEntry(result.kind).checked)
        setFindings(result.findings);
    else if (!result.warnings.isEmpty())
        setWarnings(result.warnings);
    setButtonsEnabled(true);
    m_ui->Label1->show();
    // Kept for openFile and openFolder after the dialog closes.
    m_filePath = result.filePath;
    // Filled to the maximum whatever the last reported percent was.
    m_ui->PrBar->setValue(m_ui->PrBar->maximum());
    centreOnMainWindow();
    m_prompts.runDialog(*this);
}

// Placed explicitly each time: a borderless window shown again would otherwise be left
// wherever the window manager puts it.
void ProgressDialog::centreOnMainWindow() {
    if (const QWidget* mainWindow = parentWidget() ? parentWidget()->window() : nullptr)
        move(mainWindow->frameGeometry().center() - rect().center());
}

void ProgressDialog::setButtonsEnabled(bool enabled) {
    m_ui->btOpenFile->setEnabled(enabled);
    m_ui->btOpenFolder->setEnabled(enabled);
    m_ui->btOK->setEnabled(enabled);
}

// A run keeps the event loop busy until it ends: the gauge is painted at once, and the
// window system may map and expose the window, while the user's input waits in the queue.
void ProgressDialog::paintNow() {
    m_ui->PrBar->repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ProgressDialog::openFile() {
    const QFileInfo file(m_filePath);
    if (file.isFile()) {
        // The absolute path is both what gets opened and what the failure message names.
        openOrReport(file.absoluteFilePath(), u"Не удалось открыть файл\r\n%1"_s);
    } else {
        m_prompts.showMessage(this, u"Файл %1\r\nне найден в каталоге %2"_s.arg(
                                        file.fileName(), QDir::toNativeSeparators(file.absolutePath())));
    }
    // Closes the dialog whether or not opening succeeded.
    accept();
}

void ProgressDialog::openFolder() {
    // Before any run has written a file the default output folder stands in.
    const QString folder = m_filePath.isEmpty() ? m_appDir + u"Files"_s : QFileInfo(m_filePath).absolutePath();
    openOrReport(folder, u"Не удалось открыть папку\r\n%1"_s);
    accept();
}

void ProgressDialog::openOrReport(const QString& path, const QString& failureText) {
    // Only a false return from the opener produces a message; the path is shown with native
    // separators.
    if (!m_opener.openPath(path))
        m_prompts.showError(this, failureText.arg(QDir::toNativeSeparators(path)));
}

} // namespace tarvex
