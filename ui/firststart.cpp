#include "firststart.h"

#include "common/tarvexerror.h"
#include "settings/appfolder.h"
#include "settings/options.h"
#include "store/registerstore.h"
#include "store/sqlite/registercreation.h"
#include "userprompts.h"

#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// The register file the settings already in the folder choose; none when they choose a register on a server, which
// keeps no file here. Settings that cannot be read are the main window's to report: the folder's file then.
QString chosenRegisterFile(const QString& appDir) {
    try {
        return Options(appDir).registerChoice().filePath();
    } catch (const TarvexError&) {
        return registerFilePath(appDir);
    }
}

} // namespace

FirstStart::FirstStart(const AppFolder& folder)
    : m_appDir(folder.path) {
    if (folder.kind != AppFolderKind::UserData || QFileInfo::exists(registerFilePath(folder.path)))
        return;
    const QString database = chosenRegisterFile(folder.path);
    try {
        if (!database.isEmpty()) {
            createRegister(database);
            m_createdRegister = database;
        }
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
