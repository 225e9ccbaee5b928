// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

// What the build-time picture tools share: a display-less Qt start, error lines
// named after the tool, and writing a picture so a broken build never leaves a
// half-written one behind.

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QString>

#include <cstdio>

namespace PictureTool {

/// The tools draw text and read pictures but never open a window.
inline void useOffscreenPlatform()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

/// Prints "TOOL: MESSAGE" to the error stream; returns the exit status 1.
inline int fail(const char *tool, const QString &message)
{
    std::fprintf(stderr, "%s: %s\n", tool, qPrintable(message));
    return 1;
}

/// Writes beside the target and renames, so an interrupted build never leaves a
/// half-written picture that a later build would take as up to date.
inline bool saveReplacing(const QImage &image, const QString &path, const char *format,
                          int quality = -1)
{
    const QString temporary = path + QStringLiteral(".part");
    if (!image.save(temporary, format, quality))
        return false;
    QFile::remove(path);
    return QFile::rename(temporary, path);
}

} // namespace PictureTool
