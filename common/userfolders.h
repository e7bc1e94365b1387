#pragma once

#include <QString>

namespace tarvex {

// The user's folders by the XDG base directory rules: the variable's folder when it is an absolute path (an empty or
// relative one is ignored), otherwise the usual folder under an absolute `home`. Empty when neither gives one: a
// program without HOME has no folder of the user's to fall back on, and the root folder is no such folder.
QString xdgFolder(const QString& variable, const QString& home, const QString& underHome);

// $XDG_CACHE_HOME or ~/.cache for the running process; empty without either.
QString userCacheHome();

} // namespace tarvex
