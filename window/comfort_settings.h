// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "progress/player_preferences.h"

#include <QObject>

class QMenu;
class QWidget;

/// The player's comforts for this session: the preferences kept between plays
/// (sound, window size), what has been read, and the two modes of the game
/// window (auto and skip), which last as long as the program. Everything starts
/// as the game plays with no comfort asked for.
class ComfortSettings : public QObject
{
    Q_OBJECT

public:
    static ComfortSettings &instance();

    const Module1::Preferences &preferences() const { return m_preferences; }
    /// Reads the preferences and the read state from their files again (at
    /// start, and for tests that point the store at a folder of their own).
    void reload();

    void setVolume(int volume);
    void setMuted(bool muted);
    /// Every window takes the size at once, `front` (the window it was chosen
    /// in) on top, and it is kept for the next start.
    void setWindowSize(Module1::WindowSize size, QWidget *front = nullptr);
    /// The game window fills the screen from now on (or no longer), kept for
    /// the next start; the game window follows fullScreenChanged.
    void setFullScreen(bool on);
    void setAutoSpeed(Module1::AutoSpeed speed);

    bool autoMode() const { return m_auto; }
    void setAutoMode(bool on);
    /// Skip as a toggle (holding Ctrl skips too, without it).
    bool skipMode() const { return m_skip; }
    void setSkipMode(bool on);

    Module1::ReadMessages &readMessages() { return m_read; }
    /// Notes a message as read and has the file follow.
    bool markRead(const QString &eventFile, const QString &text);

    /// The menu the right mouse button (or the Menu key) opens on every window:
    /// sound, auto speed, fullscreen, size, and in the game window the modes and
    /// the log, each with its key. A size the screen cannot hold is not offered.
    /// `openLog` is empty outside the game window.
    QMenu *menu(QWidget *parent, const std::function<void()> &openLog);

signals:
    void modesChanged();
    void fullScreenChanged(bool on);

private:
    ComfortSettings();
    void applySound();

    Module1::Preferences m_preferences;
    Module1::ReadMessages m_read;
    bool m_auto = false;
    bool m_skip = false;
};
