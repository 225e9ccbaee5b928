#include "engine/app_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace Module1 {

namespace {
QString g_folder;
bool g_overridden = false;
} // namespace

QString appFolder()
{
    if (!g_overridden)
        return QCoreApplication::applicationDirPath();
    return g_folder;
}

void setAppFolder(const QString &folder)
{
    g_folder = folder;
    g_overridden = true;
}

QString appPath(const QString &relative)
{
    return QDir(appFolder()).filePath(relative);
}

} // namespace Module1
