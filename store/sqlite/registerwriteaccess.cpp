/*
 * Decides, before the register is opened, whether this process may write it: the program's own
 * write protection first, then the effective user's write access to the file, then access to its
 * folder, returning the first refusal in the user's words.
 */
#include "registerwriteaccess.h"

#include "common/writeprotection.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace tarvex {

namespace {

// Whether the effective user may do `mode` on the path; errno tells why not.
bool effectiveAccess(const QString& path, int mode) {
    return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0;
}

} // namespace

std::optional<QString> registerWriteRefusal(const QString& path) {
    if (isWriteProtected(path))
        return u"файл %1 защищён от записи"_s.arg(path);
    if (!effectiveAccess(path, W_OK)) {
        // EROFS means the mount itself is read-only, whatever the file's permission bits say.
        if (errno == EROFS)
            return u"диск с файлом %1 подключён только для чтения"_s.arg(path);
        return u"нет права записи в файл %1"_s.arg(path);
    }
    const QString folder = QFileInfo(path).absolutePath();
    // Making the journal needs write access to add an entry to the folder and search access to
    // reach it.
    if (!effectiveAccess(folder, W_OK | X_OK))
        return u"нет права записи в папку %1, где при каждом изменении создаётся журнал реестра"_s.arg(folder);
    return std::nullopt;
}

} // namespace tarvex
