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

/// "score 12, flags 2=1 5=3" (or "flags none"): how an event left the record.
QString authorEventResult(qint16 score, const Module1::EventFlags &flags);

/// Shows the game window, plays the event from the given score and flags, and
/// ends the program when it is over, printing the result. The game window's
/// close box ends it too. Reads and writes nothing of the store.
void playAuthorEvent(const AuthorEvent &start);
