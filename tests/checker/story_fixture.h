// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include "checker/story.h"
#include "support/fixtures.h"

#include <QMap>
#include <QString>

// A fixture story that the checker has nothing to say about: every event file 00
// to 10 exists, and each day offers one choice worth 4 or nothing, so the score
// after day 7 is 0 to 28 and each of the three endings can be reached.
inline const QString CleanDay = QStringLiteral("F0101\nyes\nno\nG4\nZ\n");

inline void writeCleanStory(AppFolder &folder)
{
    for (int n = 0; n <= 10; ++n)
        folder.writeEvent(n, n >= 1 && n <= 7 ? CleanDay : QStringLiteral("Z\n"));
}

/// Writes the events of `days` (any of 0 to 10) and every other one as a lone
/// Z, and reads the story back, whatever the checker says of it.
inline Checker::Story writeStory(AppFolder &folder, const QMap<int, QString> &days)
{
    for (int n = 0; n <= 10; ++n)
        folder.writeEvent(n, days.value(n, QStringLiteral("Z\n")));
    QList<Checker::Diagnostic> ignored;
    return Checker::readStory(folder.path(), ignored);
}
