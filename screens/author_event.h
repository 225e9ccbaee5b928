// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "progress/progress_record.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

// For story authors: one event file played straight in the game window, from a
// score and flags given on the command line, without the title screen and
// without the store. A player never comes this way.

struct AuthorEvent
{
    qint16 event = 0;
    qint16 score = 0;
    Module1::EventFlags flags{};
    /// Plays the event again from its start whenever its file, or a picture or
    /// sound it names, changes on disk; the program then ends only by the close box.
    bool watch = false;
    /// Each play starts with the stage as it stands at this line of the event
    /// file: the statements before it run without waiting. 0 plays from line 1.
    int line = 0;
};

/// The author's options read into an AuthorEvent, or the reason they cannot be:
/// the event number 0 to 10, the score a 16-bit number, each flag "F=V" with F
/// and V from 0 to 9.
struct AuthorEventOptions
{
    std::optional<AuthorEvent> start;
    QString error;
};
AuthorEventOptions readAuthorEvent(const QString &event, const QString &score,
                                   const QStringList &flags);

/// The line of --line: a whole number from 1 up, or nothing.
std::optional<int> readStartLine(const QString &text);

/// "score 12, flags 2=1 5=3" (or "flags none"): how an event left the record.
QString authorEventResult(qint16 score, const Module1::EventFlags &flags);

/// Shows the game window, plays the event from the given score and flags, and
/// ends the program when it is over, printing the result. The game window's
/// close box ends it too. Reads and writes nothing of the store. With `watch`
/// every play prints its result and the window stays for the next one.
void playAuthorEvent(const AuthorEvent &start);

/// The files an event file names, relative to the application folder: the
/// event file itself, its scenes, views, view masks, sprites and sounds.
QStringList filesOfEvent(qint16 event);

// ---- a story folder of the author's own (--story) ---------------------------

/// The folder that --story names, as the game reaches it: `given` as the
/// command line spelt it, `native` its bytes (a folder named in code page 932
/// has no faithful QString). Empty `error` when it holds an ibent/ folder.
struct StoryFolderOption
{
    QString folder;
    QString error;
};
StoryFolderOption readStoryFolder(const QString &given, const QByteArray &native);

/// Where a story played with --story keeps its progress: a configuration folder
/// of its own, <config>/Rufunari/stories/<folder name>-<8 hex digits of its full
/// path>, so that the store of the story beside the game is never read or
/// written, and two stories of the same name stay apart.
QString storyConfigFolder(const QString &storyFolder);

/// For a story played from its title screen (--story): the game window shows
/// the author's panel for every event it plays, with what the game skipped and
/// the checker's findings for that event.
void showStoryFindings();

/// Plays the story in `folder` from here on: its ibent/, img/ and snd/, with its
/// progress in storyConfigFolder.
void useStoryFolder(const QString &folder);
