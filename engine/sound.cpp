#include "engine/sound.h"

#include "engine/app_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QSoundEffect>
#include <QUrl>

namespace Module1 {

namespace {
// Owned by the application object, so the effect and its audio backend go
// before the application does; a static would be destroyed after it.
QPointer<QSoundEffect> g_effect;
} // namespace

std::optional<QString> soundPath(const QString &name)
{
    QString relative = name;
    relative.replace(u'\\', u'/');
    if (relative.isEmpty() || QDir::isAbsolutePath(relative) || relative.startsWith(u'/'))
        return std::nullopt;
    const QStringList parts = relative.split(u'/');
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return std::nullopt;
    }
    return appPath(QStringLiteral("snd/") + relative);
}

void PlaySound(const QString &name)
{
    const std::optional<QString> path = soundPath(name);
    if (g_effect)
        g_effect->stop();
    if (!path || !QFileInfo(*path).isFile())
        return;
    if (!g_effect)
        g_effect = new QSoundEffect(QCoreApplication::instance());
    // Never wait for the effect's signals: without an audio device they may not come.
    g_effect->setSource(QUrl::fromLocalFile(*path));
    g_effect->play();
}

void stopSound()
{
    if (g_effect)
        g_effect->stop();
}

} // namespace Module1
