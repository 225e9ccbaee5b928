// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#include "engine/sound.h"

#include "engine/app_folder.h"
#include "engine/engine_log.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLibrary>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>
#include <functional>
#include <utility>

// Only a player module that is not the game's own is worth a warning; a missing
// one is the package installed without its recommendations (QT_LOGGING_RULES
// rufunari.sound.info=true says why it stays silent).
Q_LOGGING_CATEGORY(lcSound, "rufunari.sound", QtWarningMsg)

namespace Module1 {

namespace {

QStringList &extraModuleFolders()
{
    static QStringList folders;
    return folders;
}

QStringList moduleCandidates()
{
    const QString file = QStringLiteral(RUFUNARI_SOUND_MODULE);
    QStringList candidates;
    if (QCoreApplication::instance())
        candidates << QDir(executableFolder()).filePath(file);
    for (const QString &folder : std::as_const(extraModuleFolders()))
        candidates << QDir(folder).filePath(file);
    return candidates;
}

} // namespace

void addSoundModuleFolder(const QString &folder)
{
    extraModuleFolders() << folder;
}

// Runs on a thread of its own. A game without its player module is silent; it
// says so once and plays on.
void SoundPlayer::open(const QStringList &candidates)
{
    {
        std::unique_lock lock(m_mutex);
        m_gate.wait_for(lock, m_openingHold, [this] { return m_gateOpen; });
    }
    for (const QString &path : candidates) {
        if (!QFileInfo::exists(path))
            continue;
        // The module stays loaded once open: the QLibrary object itself can go
        // (its destructor never unloads), and a kept one would only leak.
        QLibrary library(path);
        if (!library.load()) {
            qCInfo(lcSound) << "cannot open the sound player" << library.errorString();
            continue;
        }
        auto play = reinterpret_cast<PlayFunction>(library.resolve("rufunariSoundPlay"));
        auto stop = reinterpret_cast<StopFunction>(library.resolve("rufunariSoundStop"));
        auto volume = reinterpret_cast<VolumeFunction>(library.resolve("rufunariSoundSetVolume"));
        if (!play || !stop || !volume) {
            qCWarning(lcSound) << path << "is not the game's sound player";
            library.unload();
            continue;
        }
        const std::lock_guard lock(m_mutex);
        m_play = play;
        m_stop = stop;
        m_setVolume = volume;
        m_setVolume(m_volume);
        if (m_pending)
            m_play(m_pending->constData());
        m_pending.reset();
        m_module = Module::Open;
        return;
    }
    qCInfo(lcSound) << "no sound player found at" << candidates << "; the game stays silent";
    const std::lock_guard lock(m_mutex);
    m_pending.reset();
    m_module = Module::Missing;
}

SoundPlayer::~SoundPlayer()
{
    if (m_opener.joinable())
        m_opener.join();
}

void SoundPlayer::play(const QString &path)
{
    const std::lock_guard lock(m_mutex);
    // Muted, a sound is not worth opening the audio libraries for.
    if (m_volume == 0) {
        stopLocked();
        return;
    }
    switch (m_module) {
    case Module::Open:
        m_play(path.toUtf8().constData());
        break;
    case Module::Opening:
        m_pending = path.toUtf8();
        break;
    case Module::Unopened:
        m_module = Module::Opening;
        m_pending = path.toUtf8();
        if (m_opener.joinable())
            m_opener.join(); // one that found nothing, before a reset
        holdOpeningForTheFrame();
        m_opener = std::thread(&SoundPlayer::open, this, moduleCandidates());
        break;
    case Module::Missing:
        break;
    }
}

namespace {

// Sees the next frame of any window drawn: a widget's paint event comes while
// the main thread draws a window (on its expose or an update), and the call
// it leaves then runs once the whole window is drawn and sent.
class NextFrame : public QObject
{
public:
    explicit NextFrame(std::function<void()> drawn) : m_drawn(std::move(drawn)) {}

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (!m_seen && event->type() == QEvent::Paint) {
            m_seen = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_drawn();
                    deleteLater();
                },
                Qt::QueuedConnection);
        }
        return false;
    }

private:
    std::function<void()> m_drawn;
    bool m_seen = false;
};

} // namespace

// Loading the audio libraries maps a dozen files, and while it does the main
// thread's own page faults and library loads wait: the frame the first sound
// came with (a new window, as often as not) would be late by as much. So the
// opening waits for that frame to be drawn, or the opening hold, whichever
// comes first. Asked for from another thread, or without an application, it
// opens at once.
void SoundPlayer::holdOpeningForTheFrame()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || app->thread() != QThread::currentThread()) {
        m_gateOpen = true;
        return;
    }
    m_gateOpen = false;
    auto *watch = new NextFrame([this] {
        const std::lock_guard lock(m_mutex);
        m_gateOpen = true;
        m_gate.notify_all();
    });
    watch->setParent(app);
    app->installEventFilter(watch);
}

void SoundPlayer::stopLocked()
{
    // Nothing has played before the player is open, so nothing is opened to
    // stop; a sound still waiting for it is dropped.
    m_pending.reset();
    if (m_stop)
        m_stop();
}

void SoundPlayer::stop()
{
    const std::lock_guard lock(m_mutex);
    stopLocked();
}

void SoundPlayer::setVolume(int volume)
{
    const std::lock_guard lock(m_mutex);
    m_volume = std::clamp(volume, 0, FullVolume);
    if (m_setVolume)
        m_setVolume(m_volume);
}

int SoundPlayer::volume() const
{
    const std::lock_guard lock(m_mutex);
    return m_volume;
}

bool SoundPlayer::loaded() const
{
    const std::lock_guard lock(m_mutex);
    return m_module == Module::Open;
}

void SoundPlayer::setOpeningHold(std::chrono::milliseconds most)
{
    const std::lock_guard lock(m_mutex);
    m_openingHold = most;
}

void SoundPlayer::reset()
{
    if (m_opener.joinable())
        m_opener.join();
    const std::lock_guard lock(m_mutex);
    stopLocked();
    m_volume = FullVolume;
    if (m_setVolume)
        m_setVolume(m_volume);
    if (m_module == Module::Missing)
        m_module = Module::Unopened;
}

SoundPlayer &soundPlayer()
{
    static SoundPlayer player;
    return player;
}

std::optional<QString> soundPath(const QString &name)
{
    const std::optional<QString> file = soundFile(name);
    return file ? std::optional<QString>(appPath(*file)) : std::nullopt;
}

std::optional<QString> soundFile(const QString &name)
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
    return QStringLiteral("snd/") + relative;
}

namespace {

// The sound's file when it can be played; said when it cannot.
std::optional<QString> playablePath(const QString &name)
{
    std::optional<QString> path = soundPath(name);
    if (!path || dataFileKind(*path) != DataFileKind::Regular) {
        if (!name.isEmpty()) {
            const QString place = scriptPlace();
            qCInfo(lcEngine).noquote()
                << (place.isEmpty() ? QString() : place + QStringLiteral(": ")) +
                       (path ? QCoreApplication::translate(
                                   "Play", "snd/%1 cannot be played; nothing is heard")
                                   .arg(name)
                             : QCoreApplication::translate(
                                   "Play", "the sound name \"%1\" leaves snd/; nothing is "
                                           "heard")
                                   .arg(name));
        }
        return std::nullopt;
    }
    return path;
}

} // namespace

bool soundCanPlay(const QString &name)
{
    return playablePath(name).has_value();
}

void PlaySound(const QString &name)
{
    const std::optional<QString> path = playablePath(name);
    // A sound that cannot play still stops the one before it.
    if (!path) {
        stopSound();
        return;
    }
    soundPlayer().play(*path);
}

void stopSound()
{
    soundPlayer().stop();
}

void setSoundVolume(int volume)
{
    soundPlayer().setVolume(volume);
}

bool soundPlayerLoaded()
{
    return soundPlayer().loaded();
}

void resetSound()
{
    soundPlayer().reset();
}

} // namespace Module1
