// tarvex: the desktop program over the register of its app folder (see locateAppFolder()).

#include "settings/appfolder.h"
#include "ui/desktopopener.h"
#include "ui/desktopprogram.h"
#include "ui/greydisabledicons.h"
#include "ui/icons.h"
#include "ui/qttranslations.h"
#include "ui/userprompts.h"

#include <QApplication>
#include <QLibraryInfo>

using namespace Qt::StringLiterals;

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(u"Tarvex"_s);
    QApplication::setApplicationVersion(QStringLiteral(TARVEX_VERSION));
    QApplication::setWindowIcon(tarvex::programIcon());
    // QApplication takes ownership of the style object, so it is not deleted here.
    QApplication::setStyle(new tarvex::GreyDisabledIconsStyle);
    // A missing Qt translation only logs a warning; the program still starts.
    if (!tarvex::installQtRussian(application))
        qWarning("%s", qPrintable(u"Перевод Qt (qtbase_ru.qm) не найден в %1: стандартные окна Qt будут на английском. "
                                  u"В Debian его ставит пакет qt6-translations-l10n."_s.arg(
                                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))));

    tarvex::MessageBoxPrompts prompts;
    const tarvex::AppFolder folder = tarvex::locateAppFolder();
    // Without an app folder nothing can be opened, so the error is shown with no parent window and
    // the program exits with code 1 before the event loop.
    if (folder.path.isEmpty()) {
        prompts.showError(nullptr, tarvex::noUserDataFolderMessage());
        return 1;
    }
    tarvex::SystemDesktopOpener opener;
    // prompts and opener are declared first, so they outlive the program object that uses them.
    tarvex::DesktopProgram program(folder, prompts, opener);
    return application.exec();
}
