/*
 * Finds where the program keeps its data and its help page. The app folder is the executable's own
 * folder when that folder already holds DB or options.ini, otherwise tarvex under the user's data
 * folder. Each locator takes the folders as parameters, and a wrapper feeds it the running
 * executable's folder and environment.
 */
#include "appfolder.h"

#include "common/tarvexerror.h"
#include "common/userfolders.h"
#include "options.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

const QString kHelpFileName = u"Tarvex_Help.html"_s;

bool holdsProgramData(const QString& folder) {
    // The folder ends with "/", so plain concatenation yields paths inside it.
    return QFileInfo(folder + u"DB"_s).isDir() || QFileInfo::exists(folder + u"options.ini"_s);
}

} // namespace

QString appFolder(const QString& directory) {
    const QString path = QDir(directory).absolutePath();
    // absolutePath drops a trailing separator except at the root, so "/" is not doubled there.
    return path.endsWith(u'/') ? path : path + u'/';
}

AppFolder locateAppFolder(const QString& executableFolder, const QString& xdgDataHome, const QString& homeFolder) {
    const QString own = appFolder(executableFolder);
    if (holdsProgramData(own))
        return {own, AppFolderKind::Portable};
    const QString dataHome = xdgFolder(xdgDataHome, homeFolder, u".local/share"_s);
    // The empty path tells callers there is no data folder; they report it with
    // noUserDataFolderMessage().
    if (dataHome.isEmpty())
        return {{}, AppFolderKind::UserData};
    return {appFolder(dataHome + u"/tarvex"_s), AppFolderKind::UserData};
}

AppFolder locateAppFolder() {
    return locateAppFolder(QCoreApplication::applicationDirPath(), qEnvironmentVariable("XDG_DATA_HOME"),
                           qEnvironmentVariable("HOME"));
}

QString noUserDataFolderMessage() {
    return u"Не найдена папка данных Tarvex: переменная окружения HOME не задана (или задана не полным путём), и "
           u"XDG_DATA_HOME тоже. Задайте HOME — данные будут в ~/.local/share/tarvex — или укажите папку данных "
           u"явно."_s;
}

void createOutputFolder(const QString& appDir) {
    const QString folder = Options(appDir).defaultOutputFolder();
    if (!QDir().mkpath(folder))
        throw TarvexError(u"Не удалось создать папку %1"_s.arg(QDir::toNativeSeparators(folder)));
}

QString helpPagePath(const QString& executableFolder) {
    const QString beside = appFolder(executableFolder) + kHelpFileName;
    const QString installed =
        appFolder(executableFolder + u'/' + QStringLiteral(TARVEX_DATA_FROM_BINDIR)) + kHelpFileName;
    // The installed page is chosen only when nothing is beside the executable and the installed
    // file exists; otherwise the beside path is returned even if missing.
    return !QFileInfo(beside).isFile() && QFileInfo(installed).isFile() ? installed : beside;
}

QString helpPagePath() {
    return helpPagePath(QCoreApplication::applicationDirPath());
}

} // namespace tarvex
