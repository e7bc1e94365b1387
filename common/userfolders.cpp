/*
 * Builds the user's XDG folders from environment variables, preferring an absolute variable and
 * otherwise an absolute HOME.
 */
#include "userfolders.h"

#include <QDir>

using namespace Qt::StringLiterals;

namespace tarvex {

QString xdgFolder(const QString& variable, const QString& home, const QString& underHome) {
    if (QDir::isAbsolutePath(variable))
        return QDir::cleanPath(variable);
    // With home "/home/u/" and ".cache", cleanPath() gives "/home/u/.cache".
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + u'/' + underHome);
    return {};
}

QString userCacheHome() {
    return xdgFolder(qEnvironmentVariable("XDG_CACHE_HOME"), qEnvironmentVariable("HOME"), u".cache"_s);
}

} // namespace tarvex
