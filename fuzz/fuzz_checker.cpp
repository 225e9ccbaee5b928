// SPDX-FileCopyrightText: 2026 The Rufunari developers
// SPDX-License-Identifier: MIT

// Any bytes through the story checker. A form feed separates event files: the
// first part is ibent/00, the next ibent/01 and so on up to ibent/10, so one
// input can hold a whole story and the ending analysis sees several days. The
// story's pictures and sounds lie beside it, so the named-file findings are
// reached both ways.

#include "fuzz_support.h"

#include "checker/event_checker.h"

#include <QDir>
#include <QFile>

namespace {
QString g_folder;
} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    Fuzz::startApplication();
    g_folder = Fuzz::scratchFolder();
    QDir(g_folder).mkpath(QStringLiteral("ibent"));
    for (const char *sub : {"img", "snd"}) {
        const QString name = QString::fromLatin1(sub);
        if (!QFile::link(QStringLiteral(RUFUNARI_APP_DIR "/") + name, g_folder + u'/' + name))
            Fuzz::fail("cannot link the story's pictures and sounds");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QList<QByteArray> parts = Fuzz::bytesOf(data, size).split('\f');
    for (int number = 0; number < Checker::EventCount; ++number) {
        const QString file = g_folder + QStringLiteral("/ibent/%1").arg(number, 2, 10, QChar(u'0'));
        if (number < parts.size())
            Fuzz::writeFile(file, parts[number]);
        else
            QFile::remove(file);
    }
    Checker::CheckOptions options;
    // Enough states for a few days of choices; the limit's own finding is
    // reached too, and no input takes seconds.
    options.stateLimit = 20000;
    const std::optional<Checker::CheckReport> report = Checker::checkAppFolder(g_folder, options);
    if (!report)
        Fuzz::fail("an existing folder was not checked");
    const QStringList printed = Checker::formatReport(*report, false, false);
    if (report->errors() > 0 && printed.isEmpty())
        Fuzz::fail("errors found but nothing printed");
    return 0;
}
