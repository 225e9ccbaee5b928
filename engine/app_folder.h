#pragma once

#include <QString>

namespace Module1 {

/// The application folder: the folder that holds the executable. The data folders
/// ibent/, img/ and snd/ lie in it.
QString appFolder();

/// Points the game at another application folder (tests, the checker).
void setAppFolder(const QString &folder);

/// The application folder joined with a path inside it, such as "ibent/07".
QString appPath(const QString &relative);

} // namespace Module1
