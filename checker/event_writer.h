// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QString>
#include <QStringList>

#include <functional>

// rufunari-check --write-events: the event files the game reads, written from
// the sources ibent/NN.rfn all at once or not at all. The game reads each event
// file when its day starts, so a run cut short (an error, a full disk, a kill)
// must never leave some files new and the others old: the new files are made
// in a folder beside the target, which is then exchanged with the target in one
// step. Whatever else the target folder holds (the sources themselves, an
// editor's files, folders of the author's) is carried over to the new one.
namespace Checker {

/// What --write-events did.
struct WrittenEvents
{
    QStringList written;  ///< the paths of the event files written
    QStringList problems; ///< "ibent/03.rfn:7:12: error: ...", nothing written when any
    /// Why nothing was written: a folder that cannot be read or made, or the
    /// file that could not be written and why ("ibent/05: ...").
    QString error;
};

/// Encodes every source ibent/NN.rfn of the story folder `folder` into the
/// event file NN of the folder `out`, made when missing. When a source holds a
/// character that code page 932 cannot hold as itself, every such place is
/// reported and nothing is written. Any other failure names the file and why,
/// and leaves `out` as it was. After a kill at any point, `out` holds either
/// every old event file or every new one; the next write tidies what the kill
/// left beside it (a hidden folder ".OUT.writing-XXXXXX").
WrittenEvents writeEventFiles(const QString &folder, const QString &out);

/// For tests: called at each step of a write once it is on the disk ("05"
/// for an event file, "exchanged", "tidied" ...), so a test can end the
/// process there. Empty to stop.
void setEventWriteStepHook(std::function<void(const QString &step)> hook);

/// For tests: writes as on a file system that cannot exchange two folders in
/// one step (some network and FUSE ones), by two renames; a kill between them
/// leaves no folder at all (never a mix) until the next write puts the old one
/// back.
void setEventWriteWithoutExchange(bool without);

} // namespace Checker
