#include "firststart.h"

#include "common/tarvexerror.h"
#include "settings/appfolder.h"
#include "settings/options.h"
#include "store/registeropening.h"
#include "userprompts.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// The register the settings already in the folder choose. Settings that cannot be read are the main window's to
// report: the folder's file then.
RegisterChoice chosenRegister(const QString& appDir) {
    try {
        return Options(appDir).registerChoice();
    } catch (const TarvexError&) {
        return RegisterChoice{appDir, std::nullopt};
    }
}

} // namespace

FirstStart::FirstStart(const AppFolder& folder)
    : m_appDir(folder.path) {
    if (folder.kind != AppFolderKind::UserData || QFileInfo::exists(registerFilePath(folder.path)))
        return;
    const RegisterChoice choice = chosenRegister(folder.path);
    try {
        if (!choice.server) // a register on a server keeps no file here
            m_createdRegister = createChosenRegister(choice);
        createOutputFolder(folder.path);
    } catch (const TarvexError& error) {
        m_error = error.message();
    }
}

void FirstStart::tell(UserPrompts& prompts, QWidget* parent) const {
    if (!m_error.isEmpty()) {
        prompts.showError(parent, m_error);
    } else if (!m_createdRegister.isEmpty()) {
        prompts.inform(
            parent, u"Новый реестр"_s,
            u"Создан новый пустой реестр авиакомпаний:\n%1\n\n"
            u"Папка данных программы — %2. В ней хранятся реестр (DB/Tarvex.mdb), "
            u"настройки (options.ini) и сформированные файлы (папка Files)."_s.arg(
                QDir::toNativeSeparators(m_createdRegister), QDir::toNativeSeparators(QDir::cleanPath(m_appDir))));
    }
}

} // namespace tarvex
