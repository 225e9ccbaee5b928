// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

#include <chrono>

// The player's own comforts, kept apart from the progress store: the sound and
// window size they chose, and which messages they have read. Each lives in a
// file of its own beside Rufunari.ini (the store keeps its keys and nothing
// else), written the safe way the store is: under a lock, into a temporary
// file renamed over the old one. A file that is missing or damaged reads as
// the defaults, which are the game as it plays with no comfort asked for.
namespace Module1 {

/// The window size the player chose, in tenths of the design's size.
enum class WindowSize { Normal = 10, OneAndHalf = 15, Double = 20 };

/// How long auto mode lets a message stand before it goes on.
enum class AutoSpeed { Slow, Normal, Fast };

struct Preferences
{
    /// 0 to 100; 100 plays every sound as the sound file has it.
    int volume = 100;
    bool muted = false;
    WindowSize size = WindowSize::Normal;
    /// The game window fills the screen (F11, Alt+Enter).
    bool fullScreen = false;
    AutoSpeed autoSpeed = AutoSpeed::Normal;

    /// The factor the windows are drawn at: 1, 1.5 or 2.
    qreal scale() const { return int(size) / 10.0; }
    bool operator==(const Preferences &) const = default;
};

/// The preferences file: "preferences.ini" beside the progress store.
QString preferencesFile();

/// The file's text for `preferences`, and back. A line that does not read
/// (an unknown key, a value out of range) is ignored: that setting keeps its
/// default.
QByteArray preferencesText(const Preferences &preferences);
Preferences preferencesFromText(const QByteArray &text);

/// The player's preferences as the file holds them (the defaults without it).
Preferences loadPreferences();
/// Writes them to the file at once; false when the write did not reach the disk.
bool savePreferences(const Preferences &preferences);

/// Which messages the player has seen, in any play. A message is known by its
/// event file and its text, so a message keeps counting as read wherever an
/// edit of the story moves it, and counts as unread once its words change.
class ReadMessages
{
public:
    /// The set as the read-state file holds it (empty without it).
    static ReadMessages load();

    bool isRead(const QString &eventFile, const QString &text) const;
    /// Notes the message as read; true when it was not before.
    bool markRead(const QString &eventFile, const QString &text);
    int count() const { return int(m_keys.size()); }

    /// One line per message, "ibent/03 <16 hex digits>", sorted.
    QByteArray text() const;
    static ReadMessages fromText(const QByteArray &text);

    /// The message's line in the file, without its end.
    static QByteArray key(const QString &eventFile, const QString &text);

private:
    QSet<QByteArray> m_keys;
};

/// The read-state file: "read-messages" beside the progress store.
QString readMessagesFile();
/// The marks read since the last flush: "read-messages-recent" beside it, there
/// only between two flushes (or after a run that ended without one). Loading
/// reads both.
QString recentReadMarksFile();

/// How long a read-state write gathers the marks that follow its first.
inline constexpr std::chrono::milliseconds ReadMarksGathered{3000};

/// Writes `messages` from a writer thread of its own, so the player never waits
/// for the disk. The write is made ReadMarksGathered after it is asked for, or
/// at the next flush if that comes first; writes asked for meanwhile are folded
/// into it. Between flushes it goes to the recent file, renamed in place and
/// never synced (a kill keeps it; a power cut may lose it, never the read-state
/// file). At a flush (the day's end, quitting) the read-state file gets it,
/// synced before it replaces the old one (its folder left to the system), and
/// the recent file goes: a day costs the disk one sync for its read marks.
void saveReadMessages(const ReadMessages &messages);

/// For tests: the read-state writes' gathering time from now on.
void setReadMarksGathering(std::chrono::milliseconds gathering);

/// Returns once every preferences or read-state write asked for is done.
void flushComfortWrites();

} // namespace Module1
