// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/sound.h"

#include "engine/app_folder.h"
#include "engine/engine_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSound, "rufunari.sound")

namespace Module1 {

namespace {

using PlayFunction = void (*)(const char *utf8Path);
using StopFunction = void (*)();

// The player module, opened at the first sound and kept until the program ends.
struct Player
{
    PlayFunction play = nullptr;
    StopFunction stop = nullptr;
};

bool g_tried = false;
Player g_player;

QStringList moduleCandidates()
{
    const QString file = QStringLiteral(RUFUNARI_SOUND_MODULE);
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(executableFolder()).filePath(file);
#ifdef RUFUNARI_SOUND_MODULE_BUILD_DIR
    // Tests and tools run from the build tree, away from the game's folder.
    candidates << QDir(QStringLiteral(RUFUNARI_SOUND_MODULE_BUILD_DIR)).filePath(file);
#endif
    return candidates;
}

// A game without its player module is silent; it says so once and plays on.
const Player *player()
{
    if (g_tried)
        return g_player.play ? &g_player : nullptr;
    g_tried = true;
    const QStringList candidates = moduleCandidates();
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // The module stays loaded once open: the QLibrary object itself can go
        // (its destructor never unloads), and a kept one would only leak.
        QLibrary library(path);
        if (!library.load()) {
            qCWarning(lcSound) << "cannot open the sound player" << library.errorString();
            continue;
        }
        auto play = reinterpret_cast<PlayFunction>(library.resolve("rufunariSoundPlay"));
        auto stop = reinterpret_cast<StopFunction>(library.resolve("rufunariSoundStop"));
        if (!play || !stop) {
            qCWarning(lcSound) << path << "is not the game's sound player";
            library.unload();
            continue;
        }
        g_player = {play, stop};
        return &g_player;
    }
    qCWarning(lcSound) << "no sound player found at" << candidates << "; the game stays silent";
    return nullptr;
}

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
    // A sound that cannot play still stops the one before it.
    if (!path || dataFileKind(*path) != DataFileKind::Regular) {
        if (!name.isEmpty()) {
            const QString place = scriptPlace();
            qCInfo(lcEngine).noquote()
                << (place.isEmpty() ? QString() : place + QStringLiteral(": ")) +
                       (path ? QStringLiteral("snd/%1 cannot be played; nothing is heard").arg(name)
                             : QStringLiteral("the sound name \"%1\" leaves snd/; nothing is "
                                              "heard")
                                   .arg(name));
        }
        stopSound();
        return;
    }
    if (const Player *p = player())
        p->play(path->toUtf8().constData());
}

void stopSound()
{
    // Nothing has played before the player is open, so nothing is opened to stop.
    if (g_player.stop)
        g_player.stop();
}

bool soundPlayerLoaded()
{
    return g_player.play != nullptr;
}

} // namespace Module1
