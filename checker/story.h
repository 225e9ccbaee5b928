#pragma once

#include "checker/diagnostic.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

namespace Checker {

/// The event numbers the screens play: 0 the introductions, 1 to 7 the days, 10, 9
/// and 8 the endings of rank 1, 2 and 3.
constexpr int EventCount = 11;
constexpr int FirstDay = 1;
constexpr int LastDay = 7;

/// What an event is to the player: "day 3", "the rank 2 ending", "the introductions".
QString eventRole(int number);

/// One event file, its lines decoded exactly as the runner reads them.
struct EventFile
{
    int number = 0;
    QString name; ///< "ibent/03"
    bool exists = false;
    QStringList lines;
};

struct Story
{
    QString folder;
    std::array<EventFile, EventCount> events;
};

/// What stands at `path` when it is there but is no file the game can read:
/// "a FIFO", "a device", "a folder", "a socket" or "a link that leads nowhere".
/// Empty for a regular file and for nothing at all.
QString specialFileKind(const QString &path);

/// Where `relative` leads when a link takes it out of the application folder
/// `folder` (the resolved path); empty when it stays inside or does not exist.
QString linkOutside(const QString &folder, const QString &relative);

/// Reads ibent/00 to ibent/10 of an application folder with the engine's line
/// reader. Bytes that are not code page 932, missing event files, event files
/// that are not regular files and links that leave the folder are reported.
Story readStory(const QString &folder, QList<Diagnostic> &findings);

} // namespace Checker
