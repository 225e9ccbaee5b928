// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Encodes one story source into the event file the game reads.
//
//   encode_events SOURCE.rfn OUTPUT
//
// For each character that code page 932 cannot hold it prints
// "SOURCE:LINE:COLUMN: error: ..." and exits with 1, leaving no OUTPUT behind: a stale event file
// from an earlier build would otherwise play as if nothing had happened.

#include "tools/encode_events/event_source.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cstdio>

namespace {

int fail(const QString &message)
{
    std::fprintf(stderr, "%s\n", qPrintable(message));
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3)
        return fail(QStringLiteral("usage: encode_events SOURCE OUTPUT"));
    const QString &sourcePath = args[1];
    const QString &outputPath = args[2];

    QFile source(sourcePath);
    if (!source.open(QIODevice::ReadOnly))
        return fail(
            QStringLiteral("%1: error: cannot read: %2").arg(sourcePath, source.errorString()));
    const EventSource::Encoded encoded = EventSource::encode(source.readAll(), sourcePath);
    if (!encoded.problems.isEmpty()) {
        QFile::remove(outputPath);
        for (const EventSource::Problem &problem : encoded.problems)
            std::fprintf(stderr, "%s\n", qPrintable(EventSource::problemText(sourcePath, problem)));
        return 1;
    }

    QDir().mkpath(QFileInfo(outputPath).absolutePath());
    QSaveFile output(outputPath);
    if (!output.open(QIODevice::WriteOnly) || output.write(encoded.bytes) != encoded.bytes.size() ||
        !output.commit())
        return fail(
            QStringLiteral("%1: error: cannot write: %2").arg(outputPath, output.errorString()));
    return 0;
}
