// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// The sound player, built as a module of its own and opened by engine/sound at
// the first sound a story plays. Qt Multimedia and the audio libraries under it
// are a third of what the game would otherwise load at start, for no sound
// before the first E.

#include <QCoreApplication>
#include <QPointer>
#include <QSoundEffect>
#include <QString>
#include <QUrl>

namespace {
// Owned by the application object, so the effect and its audio backend go
// before the application does; a static would be destroyed after it.
QPointer<QSoundEffect> g_effect;
int g_volume = 100;
} // namespace

extern "C" {

Q_DECL_EXPORT void rufunariSoundPlay(const char *utf8Path)
{
    if (!g_effect)
        g_effect = new QSoundEffect(QCoreApplication::instance());
    g_effect->setVolume(float(g_volume) / 100);
    g_effect->stop();
    // Never wait for the effect's signals: without an audio device they may not come.
    g_effect->setSource(QUrl::fromLocalFile(QString::fromUtf8(utf8Path)));
    g_effect->play();
}

Q_DECL_EXPORT void rufunariSoundStop()
{
    if (g_effect)
        g_effect->stop();
}

Q_DECL_EXPORT void rufunariSoundSetVolume(int volume)
{
    g_volume = volume;
    if (g_effect)
        g_effect->setVolume(float(g_volume) / 100);
}

} // extern "C"
