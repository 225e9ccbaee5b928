// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

#pragma once

#include <QByteArray>
#include <QString>

// Turns an event source as authors keep it in the repository (UTF-8, one
// statement a line, LF or CR LF) into the event file the game reads: code page
// 932 with CR LF after every line.

namespace EventSource {

struct Encoded
{
    QByteArray bytes; ///< the event file; only meaningful when `error` is empty
    QString error;    ///< "FILE:LINE: error: ..." for the first line that cannot be encoded
};

/// Encodes `source`; `fileName` is only used in the error message.
Encoded encode(const QByteArray &source, const QString &fileName);

} // namespace EventSource
